/*
 * Lays a child widget over the covered widget. It paints an optional dimming fill and a
 * translucent rounded box holding a spinner and a label, and it swallows presses, releases and
 * wheel turns. Going busy, setBusy remembers the focused control inside the covered widget, raises
 * and shows the layer, takes that focus, then disables the covered widget's enabled direct
 * children. Going idle, it re-enables them, passes the focus on by focusAfterBusy and hides. An
 * event filter on the covered widget keeps the layer sized to it and above children added while
 * busy.
 */
#include "BusyOverlay.h"

#include "BusyIndicator.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

BusyOverlay::Look BusyOverlay::actionLook()
{
    Look look;
    look.spinnerScale = 1.5;
    return look;
}

BusyOverlay::Look BusyOverlay::creatingLook()
{
    return Look{};
}

BusyOverlay::Look BusyOverlay::processingLook()
{
    Look look;
    look.dims = false;
    look.padding = 16;
    look.cornerRadius = 10;
    look.materialOpacity = 0.8;
    return look;
}

BusyOverlay::BusyOverlay(QWidget* covered, const Look& look)
    : QWidget(covered)
    , m_look(look)
    , m_box(new QWidget(this))
    , m_spinner(new BusyIndicator(qRound(plainSpinnerSize * look.spinnerScale), m_box))
    , m_label(new QLabel(m_box))
{
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignCenter);
    // The box is painted by the layer, rounded; its own background stays unpainted.
    auto* boxLayout = new QVBoxLayout(m_box);
    boxLayout->setContentsMargins(look.padding, look.padding, look.padding, look.padding);
    boxLayout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    boxLayout->addWidget(m_label);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(m_box, 0, Qt::AlignCenter);
    layout->addStretch(1);
    setAccessibleName(QStringLiteral("Busy"));
    covered->installEventFilter(this);
    setGeometry(covered->rect());
    hide();
}

void BusyOverlay::setBusy(bool busy, const QString& text)
{
    // Text and accessible name are updated even when the busy state does not change, so
    // setBusy(true, newText) while busy only swaps the text.
    m_label->setText(text);
    m_label->setVisible(!text.isEmpty());
    m_spinner->setAccessibleName(text.isEmpty() ? QStringLiteral("Busy") : text);
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy) {
        QWidget* focused = window()->focusWidget();
        // Only a focus inside the covered widget is remembered; a focus elsewhere in the window is
        // left where it is.
        m_focusBefore = focused && parentWidget()->isAncestorOf(focused) ? focused : nullptr;
        setGeometry(parentWidget()->rect());
        raise();
        show();
        // Before the controls are disabled: a disabled control with the focus drops it.
        if (m_focusBefore)
            setFocus(Qt::OtherFocusReason);
        disableCovered();
    } else {
        // Re-enabling comes first so the remembered control is enabled again and can pass
        // focusAfterBusy's test.
        restoreCovered();
        // The focus is moved only if the layer still holds it; a focus that moved elsewhere
        // meanwhile stays there.
        if (window()->focusWidget() == this) {
            if (QWidget* next = focusAfterBusy())
                next->setFocus(Qt::OtherFocusReason);
        }
        hide();
        m_focusBefore.clear();
    }
}

QWidget* BusyOverlay::focusAfterBusy() const
{
    QWidget* covered = parentWidget();
    const auto takesFocus = [covered, this](QWidget* widget) {
        return widget != this && covered->isAncestorOf(widget) && widget->isVisible() && widget->isEnabled()
            && (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
    };
    if (m_focusBefore && takesFocus(m_focusBefore))
        return m_focusBefore;
    // With no remembered control, the search walks the focus chain from the layer itself; it stops
    // at a null link or on coming back round to its start.
    QWidget* start = m_focusBefore ? m_focusBefore.data() : const_cast<BusyOverlay*>(this);
    for (QWidget* widget = start->nextInFocusChain(); widget && widget != start; widget = widget->nextInFocusChain()) {
        if (takesFocus(widget))
            return widget;
    }
    return covered->focusPolicy() & Qt::TabFocus ? covered : nullptr;
}

QString BusyOverlay::text() const
{
    return m_label->text();
}

bool BusyOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        else if (event->type() == QEvent::ChildAdded && m_busy)
            raise(); // a child added later must not end up above the layer
    }
    return QWidget::eventFilter(watched, event);
}

QRect BusyOverlay::boxGeometry() const
{
    return m_box->geometry();
}

void BusyOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_look.dims)
        painter.fillRect(rect(), QColor(0, 0, 0, 51)); // black at 20 %
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor material = palette().color(QPalette::Window);
    material.setAlphaF(float(m_look.materialOpacity));
    painter.setBrush(material);
    painter.drawRoundedRect(QRectF(m_box->geometry()), m_look.cornerRadius, m_look.cornerRadius);
}

// The layer takes the pointer, so nothing beneath it can be clicked or scrolled.
void BusyOverlay::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void BusyOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void BusyOverlay::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

void BusyOverlay::disableCovered()
{
    m_disabled.clear();
    // Only direct children are disabled: their descendants follow them in Qt's enabled state and
    // come back with them.
    const auto children = parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        // Children that were disabled already are skipped, so restoring enables none of them;
        // child windows are left alone.
        if (child == this || child->isWindow() || !child->isEnabled())
            continue;
        child->setEnabled(false);
        m_disabled.append(child);
    }
}

void BusyOverlay::restoreCovered()
{
    // A child deleted while the layer showed leaves a null QPointer, which is skipped.
    for (const QPointer<QWidget>& child : std::as_const(m_disabled)) {
        if (child)
            child->setEnabled(true);
    }
    m_disabled.clear();
}
