#pragma once

#include <QStackedWidget>

// A stack of screens of which only the top one shows. The root stays for good; every pushed
// screen is owned by the stack and deleted (later) when it is popped. A screen's window title is
// the stack's title while it is on top.
class NavigationStack : public QStackedWidget
{
    Q_OBJECT

public:
    explicit NavigationStack(QWidget* root, QWidget* parent = nullptr);

    // The stack that `widget` is shown in (the nearest one among its ancestors), or null. Screens
    // push their follow-up screens and pop themselves through it without being handed the stack.
    static NavigationStack* of(const QWidget* widget);

    QWidget* root() const;
    QWidget* top() const;
    int depth() const { return count(); }
    QString title() const;

    // Shows `screen` above the current top and takes ownership of it.
    void push(QWidget* screen);

    // Pops `screen` and every screen above it. A screen that is no longer on the stack (it was
    // popped already) pops nothing: a late request never takes another screen with it. The root
    // cannot be popped. True when something was popped. A focus on the top screen goes back to
    // where it was on the screen that shows now.
    bool pop(QWidget* screen);

    // Pops the top screen unless it is the root.
    void back();

Q_SIGNALS:
    // The screen is off the stack; it is deleted once control returns to the event loop.
    void popped(QWidget* screen);
    void topChanged(QWidget* top);
    void titleChanged(const QString& title);

private:
    void watchTitle(QWidget* screen);
    void emitTop();
};
