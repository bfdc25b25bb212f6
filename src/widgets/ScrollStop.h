#pragma once

#include <QObject>
#include <QPointer>

class QScrollArea;
class QWidget;

// Keeps a scrolling area out of the Tab order unless it is the only way to move through what it
// shows: its content does not fit, and nothing inside it takes the focus (Tab scrolls a control
// it reaches into view, and the keys of a control inside scroll the area too). Then the area is a
// stop that the arrow and page keys scroll, read by the name the screen gives it.
class ScrollStop : public QObject
{
    Q_OBJECT

public:
    // Watches `area` for as long as it lives; `name` is what a screen reader reads for it.
    static void install(QScrollArea* area, const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ScrollStop(QScrollArea* area);
    void update();

    QScrollArea* m_area;
    QPointer<QWidget> m_content;
};
