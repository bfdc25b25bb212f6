#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class BusyIndicator;
class QLabel;

// A dimmed layer with a spinner (and an optional text) over one widget while an action runs. It
// covers only that widget: a toolbar outside it stays usable. The covered widget's children are
// disabled while it shows, so neither the pointer nor Tab and Space reach them, and get their
// previous state back afterwards.
class BusyOverlay : public QWidget
{
    Q_OBJECT

public:
    explicit BusyOverlay(QWidget* covered);

    void setBusy(bool busy, const QString& text = {});
    bool isBusy() const { return m_busy; }
    QString text() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void disableCovered();
    void restoreCovered();

    bool m_busy = false;
    QWidget* m_box;
    BusyIndicator* m_spinner;
    QLabel* m_label;
    QList<QPointer<QWidget>> m_disabled;
};
