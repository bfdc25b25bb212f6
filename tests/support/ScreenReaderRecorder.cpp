/*
 * Makes Qt's accessibility bridge turn on in a test, then keeps every accessibility event it
 * sends. An object on the session bus answers the org.a11y.Bus and org.a11y.Status interfaces, so
 * Qt reads that a screen reader listens. The file-scope `recorder` pointer joins the static update
 * handler to the live instance: the constructor sets it before installing the handler, and the
 * destructor removes the handler before clearing it. heard() and lastFocus() read the list back as
 * "<role>: <name>", and clear() starts it afresh.
 */
#include "ScreenReaderRecorder.h"

#include <QApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QMetaEnum>
#include <QTest>
#include <QWidget>

namespace {

// The one recorder the handler writes to; a second recorder would take it over, and destroying
// either sets it to null.
ScreenReaderRecorder* recorder = nullptr;

// The session's accessibility bus, as far as Qt asks it: where the bus is, and that it is on.
class AccessibilityBusAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Bus")

public:
    explicit AccessibilityBusAdaptor(QObject* parent)
        : QDBusAbstractAdaptor(parent)
    {
    }

public Q_SLOTS:
    // The private session bus serves as the accessibility bus too; nobody reads it.
    QString GetAddress() { return qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"); }
};

// Reports accessibility and the screen reader both as on, which is what makes Qt start its bridge.
class AccessibilityStatusAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Status")
    Q_PROPERTY(bool IsEnabled READ isEnabled)
    Q_PROPERTY(bool ScreenReaderEnabled READ isEnabled)

public:
    explicit AccessibilityStatusAdaptor(QObject* parent)
        : QDBusAbstractAdaptor(parent)
    {
    }
    bool isEnabled() const { return true; }
};

} // namespace

ScreenReaderRecorder::ScreenReaderRecorder()
    : m_bus(new QObject)
{
    recorder = this;
    // Installed before the bus is offered, so no event Qt sends once its bridge turns on is
    // missed.
    QAccessible::installUpdateHandler(&ScreenReaderRecorder::record);
    // Both adaptors are children of m_bus and are deleted with it in the destructor.
    new AccessibilityBusAdaptor(m_bus);
    new AccessibilityStatusAdaptor(m_bus);
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Qt is only waited for when both the path and the name were taken; the wait's result is
    // dropped because isListening() asks Qt again.
    if (bus.registerObject(QStringLiteral("/org/a11y/bus"), m_bus, QDBusConnection::ExportAdaptors)
        && bus.registerService(QStringLiteral("org.a11y.Bus"))) {
        // Qt finds the service, reads its status and then connects to the bus it names.
        (void)QTest::qWaitFor([] { return QAccessible::isActive(); }, 5000);
    }
}

ScreenReaderRecorder::~ScreenReaderRecorder()
{
    // The handler goes first, so no event lands in a recorder being taken apart.
    QAccessible::installUpdateHandler(nullptr);
    recorder = nullptr;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(QStringLiteral("org.a11y.Bus"));
    bus.unregisterObject(QStringLiteral("/org/a11y/bus"));
    delete m_bus;
}

bool ScreenReaderRecorder::isListening() const
{
    return QAccessible::isActive();
}

bool ScreenReaderRecorder::activate(QWidget* window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    // The window must be active before focus events name its widgets.
    QApplication::setActiveWindow(window);
    return QTest::qWaitFor([window] { return window->isActiveWindow(); }, 5000);
}

void ScreenReaderRecorder::settle()
{
    QCoreApplication::processEvents();
    // A second pass lets work posted during the first pass run too.
    QCoreApplication::processEvents();
}

void ScreenReaderRecorder::clear()
{
    m_events.clear();
}

QString ScreenReaderRecorder::describe(QAccessible::Role role, const QString& name)
{
    const char* roleName = QMetaEnum::fromType<QAccessible::Role>().valueToKey(role);
    // valueToKey gives null for a value the enum does not list, and the number is shown in its
    // place.
    return QStringLiteral("%1: %2").arg(roleName ? QString::fromLatin1(roleName) : QString::number(role), name);
}

QStringList ScreenReaderRecorder::heard(QAccessible::Event type) const
{
    QStringList out;
    for (const Event& event : m_events) {
        if (event.type == type)
            out << describe(event.role, event.name);
    }
    return out;
}

QString ScreenReaderRecorder::lastFocus() const
{
    const QStringList focus = heard(QAccessible::Focus);
    return focus.isEmpty() ? QString() : focus.last();
}

void ScreenReaderRecorder::record(QAccessibleEvent* event)
{
    // Events sent while no recorder is live are dropped.
    if (!recorder)
        return;
    QAccessibleInterface* iface = event->accessibleInterface();
    // Only a TextInserted event carries a position and text; every other event keeps -1 and an
    // empty text.
    const auto* inserted = event->type() == QAccessible::TextInserted ? static_cast<QAccessibleTextInsertEvent*>(event)
                                                                       : nullptr;
    // Role and name are read now, while the event is sent, since the interface may change or be
    // gone by the time a test looks.
    recorder->m_events.append({event->type(), event->object(), event->child(),
                               iface ? iface->role() : QAccessible::NoRole,
                               iface ? iface->text(QAccessible::Name) : QString(),
                               inserted ? inserted->changePosition() : -1,
                               inserted ? inserted->textInserted() : QString()});
}

#include "ScreenReaderRecorder.moc"
