/*
 * Makes a scroll area a Tab stop only while its content overflows and holds no visible widget that
 * takes Tab focus. The filter object is parented to the area, so it lives as long as the area.
 * update() reruns on scroll bar range changes, the area's Show and the content's LayoutRequest,
 * and moves the filter to a new content widget.
 */
#include "ScrollStop.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// isVisibleTo(content) also counts a widget hidden only because the content is not shown yet.
bool holdsStop(const QWidget* content)
{
    const QList<QWidget*> inside = content->findChildren<QWidget*>();
    for (const QWidget* widget : inside) {
        if ((widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget->isVisibleTo(content))
            return true;
    }
    return false;
}

} // namespace

ScrollStop::ScrollStop(QScrollArea* area)
    : QObject(area)
    , m_area(area)
{
}

void ScrollStop::install(QScrollArea* area, const QString& name)
{
    area->setAccessibleName(name);
    auto* stop = new ScrollStop(area);
    area->installEventFilter(stop);
    for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
        connect(bar, &QScrollBar::rangeChanged, stop, &ScrollStop::update);
    stop->update();
}

bool ScrollStop::eventFilter(QObject* watched, QEvent* event)
{
    // The area shows; its content changed what it holds (a control shown or hidden, a section
    // built anew): its layout asks to be laid out again.
    if ((watched == m_area && event->type() == QEvent::Show)
        || (watched == m_content && event->type() == QEvent::LayoutRequest))
        update();
    return QObject::eventFilter(watched, event);
}

void ScrollStop::update()
{
    QWidget* content = m_area->widget();
    if (content != m_content) {
        if (m_content)
            m_content->removeEventFilter(this);
        m_content = content;
        if (content)
            content->installEventFilter(this);
    }
    // A scroll bar maximum above 0 means the content is larger than the viewport in that
    // direction.
    const bool overflows = m_area->verticalScrollBar()->maximum() > 0 || m_area->horizontalScrollBar()->maximum() > 0;
    const bool onlyWay = overflows && !(content && holdsStop(content));
    m_area->setFocusPolicy(onlyWay ? Qt::StrongFocus : Qt::NoFocus);
}
