#pragma once

#include <QAccessible>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

// What a screen reader hears from the app, for tests on an X server of their own (X11 in
// sentrel_add_test): Qt sends accessibility events only while its desktop bridge is on, which it
// turns on when the session's accessibility bus says a screen reader listens. The recorder stands
// in for that bus on the test's private session bus, waits until Qt is listening, and then records
// every event instead of passing it to the desktop.
class ScreenReaderRecorder
{
public:
    struct Event
    {
        QAccessible::Event type;
        QPointer<QObject> object;
        int child;
        QAccessible::Role role; // of the interface the event is about, as it was when sent
        QString name;
        // Of text put in: where, in the text's own characters, and what.
        int position = -1;
        QString text;
    };

    ScreenReaderRecorder();
    ~ScreenReaderRecorder();
    ScreenReaderRecorder(const ScreenReaderRecorder&) = delete;
    ScreenReaderRecorder& operator=(const ScreenReaderRecorder&) = delete;

    // Whether Qt sends its events (false: the stand-in bus was not heard, and tests must skip).
    bool isListening() const;

    // Shows `window` and makes it the active window: without a window manager the server gives
    // no window the focus by itself.
    static bool activate(QWidget* window);
    // Lets the announcements Qt queued go out.
    static void settle();

    void clear();
    QList<Event> events() const { return m_events; }
    // Each event of `type` since the last clear as "<role>: <name>" ("ListItem: API, Up").
    QStringList heard(QAccessible::Event type) const;
    // The last focus event since the last clear as heard(), or an empty text.
    QString lastFocus() const;

    static QString describe(QAccessible::Role role, const QString& name);

private:
    static void record(QAccessibleEvent* event);

    QObject* m_bus;
    QList<Event> m_events;
};
