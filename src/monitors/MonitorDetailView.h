#pragma once

#include "Monitor.h"
#include "MonitorDetailController.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class Badge;
class BusyOverlay;
class MarqueeText;
class QFormLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class StatusPageAPI;
class SymbolBadge;

// The screen of one monitor, pushed by the Monitors tab: its name with status and type badges,
// the "Details" box, and Pause or Resume and Run Check with a busy overlay over the screen.
// It keeps its own copy of the monitor; after each successful action the fresh record replaces it
// and goes to `onUpdate`. "Close" pops only this screen, also when pressed late.
class MonitorDetailView : public QWidget
{
    Q_OBJECT

public:
    using UpdateHandler = std::function<void(const Monitor&)>;

    MonitorDetailView(const Monitor& monitor, StatusPageAPI* api, UpdateHandler onUpdate, QWidget* parent = nullptr);
    ~MonitorDetailView() override;

    const Monitor& monitor() const { return m_monitor; }
    MonitorDetailController* controller() const { return m_controller; }
    void performAction(MonitorDetailController::DetailAction action);

    QPushButton* closeButton() const { return m_close; }
    QPushButton* pauseResumeButton() const { return m_pauseResume; }
    QPushButton* runCheckButton() const { return m_runCheck; }
    BusyOverlay* busyOverlay() const { return m_overlay; }
    SymbolBadge* statusBadge() const { return m_statusBadge; }
    Badge* typeBadge() const { return m_typeBadge; }
    MarqueeText* title() const { return m_name; }
    QGroupBox* detailsBox() const { return m_details; }
    // The value shown in a "Details" row ("URL", "Interval", "Config Updated"); null without one.
    QLabel* detailValue(const QString& rowName) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void dismiss();
    void render();
    void renderBusy();
    void renderAlert();

    const Monitor m_monitor;
    MonitorDetailController* m_controller;
    QVBoxLayout* m_sections;
    MarqueeText* m_name;
    SymbolBadge* m_statusBadge;
    Badge* m_typeBadge;
    QGroupBox* m_details;
    QFormLayout* m_detailRows;
    QPushButton* m_pauseResume;
    QPushButton* m_runCheck;
    QPushButton* m_close;
    BusyOverlay* m_overlay;
};
