#pragma once

#include "Monitor.h"

#include <QWidget>

class Badge;
class BusyIndicator;
class MarqueeText;
class MonitorMetricsPanel;
class MonitorRowController;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class StatusPageAPI;

// One row of the Monitors tab: the monitor's status, name and type, the latency button that opens
// the metrics panel, the details button, the compact badges of a loaded window while the panel is
// closed, and Pause or Resume and Check Now. The row only draws its controller's state and passes
// its three actions on; the tab carries them out and hands the busy flag back.
class MonitorRowView : public QWidget
{
    Q_OBJECT

public:
    MonitorRowView(const Monitor& monitor, StatusPageAPI* api, QWidget* parent = nullptr);

    MonitorRowController* controller() const { return m_controller; }
    const Monitor& monitor() const;
    void setMonitor(const Monitor& monitor);
    void setPerformingAction(bool performing);

    QLabel* statusSymbol() const { return m_statusSymbol; }
    QLabel* statusWord() const { return m_statusWord; }
    MarqueeText* title() const { return m_name; }
    Badge* typeBadge() const { return m_typeBadge; }
    QToolButton* latencyButton() const { return m_latencyButton; }
    BusyIndicator* latencySpinner() const { return m_latencySpinner; }
    QToolButton* detailsButton() const { return m_detailsButton; }
    QPushButton* pauseResumeButton() const { return m_pauseResume; }
    QPushButton* checkButton() const { return m_check; }
    // Null until first needed.
    QWidget* badgeLine() const { return m_badgeLine; }
    MonitorMetricsPanel* metricsPanel() const { return m_panel; }

Q_SIGNALS:
    void showDetailsRequested();
    void pauseResumeRequested();
    void checkRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void renderMonitor();
    void renderDetailsIcon();
    void renderBusy();
    void renderMetricsState();
    void renderBadges();

    MonitorRowController* m_controller;
    QVBoxLayout* m_layout;
    QLabel* m_statusSymbol;
    MarqueeText* m_name;
    QLabel* m_statusWord;
    Badge* m_typeBadge;
    QToolButton* m_latencyButton;
    BusyIndicator* m_latencySpinner;
    QToolButton* m_detailsButton;
    QPushButton* m_pauseResume;
    QPushButton* m_check;
    QWidget* m_badgeLine = nullptr;
    MonitorMetricsPanel* m_panel = nullptr;
};
