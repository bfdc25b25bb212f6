#include "AppId.h"
#include "AppVersion.h"
#include "MemoryPolicy.h"
#include "SentrelApp.h"
#include "SingleInstance.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>

int main(int argc, char *argv[])
{
    MemoryPolicy::apply();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sentrel"));
    QApplication::setApplicationVersion(AppVersion::version());
    // The desktop finds the window's name and icon through its desktop entry, named after the id.
    QApplication::setDesktopFileName(AppId::id());

    // --version prints "Sentrel <version>" and ends here; any other argument is left alone.
    QCommandLineParser options;
    const QCommandLineOption version = options.addVersionOption();
    options.parse(QApplication::arguments());
    if (options.isSet(version))
        options.showVersion();

    // A second launch shows the running instance's window and ends before it makes anything.
    SingleInstance instance(QDBusConnection::sessionBus());
    if (instance.claim() == SingleInstance::Role::secondary)
        return 0;

    SentrelApp sentrel;
    QObject::connect(&instance, &SingleInstance::activationRequested, &sentrel, &SentrelApp::reopen);
    return app.exec();
}
