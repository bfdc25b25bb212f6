#include "AppVersion.h"
#include "SentrelApp.h"
#include "SingleInstance.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sentrel"));
    QApplication::setApplicationVersion(AppVersion::version());
    QApplication::setDesktopFileName(QStringLiteral("sentrel"));

    // A second launch shows the running instance's window and ends before it makes anything.
    SingleInstance instance(QDBusConnection::sessionBus());
    if (instance.claim() == SingleInstance::Role::secondary)
        return 0;

    SentrelApp sentrel;
    QObject::connect(&instance, &SingleInstance::activationRequested, &sentrel, &SentrelApp::reopen);
    return app.exec();
}
