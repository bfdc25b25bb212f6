#include "NavigationStack.h"

NavigationStack::NavigationStack(QWidget* root, QWidget* parent)
    : QStackedWidget(parent)
{
    addWidget(root);
    watchTitle(root);
}

NavigationStack* NavigationStack::of(const QWidget* widget)
{
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* stack = qobject_cast<NavigationStack*>(w))
            return stack;
    }
    return nullptr;
}

QWidget* NavigationStack::root() const
{
    return widget(0);
}

QWidget* NavigationStack::top() const
{
    return widget(count() - 1);
}

QString NavigationStack::title() const
{
    return top()->windowTitle();
}

void NavigationStack::push(QWidget* screen)
{
    addWidget(screen);
    watchTitle(screen);
    setCurrentWidget(screen);
    emitTop();
}

bool NavigationStack::pop(QWidget* screen)
{
    const int index = indexOf(screen);
    if (index < 1)
        return false;
    // The screen below shows before the others go: the stack then hands a focus that was on the
    // top screen back to the widget that had it below (the row that opened the screen). Removing
    // the top screen first would hide it with the focus in it, which sends the focus on to the
    // next widget of the window's Tab order, a toolbar's button.
    setCurrentIndex(index - 1);
    while (count() > index) {
        QWidget* leaving = top();
        removeWidget(leaving);
        disconnect(leaving, nullptr, this, nullptr);
        Q_EMIT popped(leaving);
        leaving->hide();
        leaving->deleteLater();
    }
    setCurrentIndex(count() - 1);
    emitTop();
    return true;
}

void NavigationStack::back()
{
    if (count() > 1)
        pop(top());
}

void NavigationStack::watchTitle(QWidget* screen)
{
    connect(screen, &QWidget::windowTitleChanged, this, [this, screen] {
        if (screen == top())
            Q_EMIT titleChanged(title());
    });
}

void NavigationStack::emitTop()
{
    Q_EMIT topChanged(top());
    Q_EMIT titleChanged(title());
}
