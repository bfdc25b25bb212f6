#include "SingleInstance.h"

#include "ActivationToken.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QTimer>

#include <unistd.h>

SingleInstance::SingleInstance(QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
}

SingleInstance::~SingleInstance()
{
    if (m_role == Role::primary && m_bus.isConnected()) {
        m_bus.unregisterService(serviceName);
    }
    if (m_objectRegistered && m_bus.isConnected()) {
        m_bus.unregisterObject(objectPath);
    }
}

bool SingleInstance::registerName()
{
    QDBusConnectionInterface *busInterface = m_bus.interface();
    if (!busInterface) {
        return false;
    }
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = busInterface->registerService(
        serviceName, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    return reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
}

SingleInstance::Role SingleInstance::claim(int answerTimeoutMs)
{
    if (!m_bus.isConnected() || !m_bus.interface()) {
        m_role = Role::alone;
        return m_role;
    }
    // The object is in place before the name, so no caller ever finds the name without it.
    if (!m_objectRegistered) {
        m_objectRegistered = m_bus.registerObject(objectPath, interfaceName, this,
                                                  QDBusConnection::ExportScriptableSlots);
    }
    if (!m_objectRegistered) {
        m_role = Role::alone;
        return m_role;
    }
    if (registerName()) {
        m_role = Role::primary;
        return m_role;
    }

    QDBusMessage activate = QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName,
                                                           QStringLiteral("Activate"));
    if (ActivationToken::isAcceptable(m_activationToken))
        activate << m_activationToken;
    const QDBusMessage answer = m_bus.call(activate, QDBus::Block, answerTimeoutMs);
    if (answer.type() == QDBusMessage::ReplyMessage) {
        m_role = Role::secondary;
        return m_role;
    }
    // The owner may have ended between the two calls: then this launch is the one to run. If it
    // is still there but does not answer, it still polls and notifies; a second copy would
    // double both, so this launch ends.
    m_role = registerName() ? Role::primary : Role::secondary;
    return m_role;
}

bool SingleInstance::callerIsThisUser()
{
    if (!calledFromDBus())
        return true;
    QDBusConnectionInterface *busInterface = connection().interface();
    if (!busInterface)
        return false;
    const QDBusReply<uint> uid = busInterface->serviceUid(message().service());
    return uid.isValid() && uid.value() == ::getuid();
}

void SingleInstance::Activate()
{
    Activate(QString());
}

void SingleInstance::Activate(const QString &activationToken)
{
    if (!callerIsThisUser()) {
        sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Only this user's launches may activate the app."));
        return;
    }
    const QString token = ActivationToken::isAcceptable(activationToken) ? activationToken : QString();
    // Answer the caller first; the window is shown on the next turn of the event loop.
    QTimer::singleShot(0, this, [this, token] { Q_EMIT activationRequested(token); });
}
