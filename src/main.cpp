#include "ActivationToken.h"
#include "AppId.h"
#include "AppVersion.h"
#include "SentrelApp.h"
#include "SingleInstance.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

void nameTheApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Sentrel"));
    QCoreApplication::setApplicationVersion(AppVersion::version());
}

// -v and --version need no display: they are answered before the GUI starts, so they also work in
// a terminal without one.
bool asksForVersion(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--version") == 0 || qstrcmp(argv[i], "-v") == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    if (asksForVersion(argc, argv)) {
        // Prints "Sentrel <version>" and ends here; any other argument is left alone.
        QCoreApplication app(argc, argv);
        nameTheApplication();
        QCommandLineParser options;
        const QCommandLineOption version = options.addVersionOption();
        options.parse(QCoreApplication::arguments());
        if (options.isSet(version))
            options.showVersion();
        return 0;
    }

    // Read before the QApplication exists, which takes the X11 variable out of the environment.
    const QString activationToken = ActivationToken::fromEnvironment();

    QApplication app(argc, argv);
    nameTheApplication();
    // The desktop finds the window's name and icon through its desktop entry, named after the id.
    QApplication::setDesktopFileName(AppId::id());

    // A second launch shows the running instance's window and ends before it makes anything; its
    // launcher's token lets that window take the focus.
    SingleInstance instance(QDBusConnection::sessionBus());
    instance.setActivationToken(activationToken);
    if (instance.claim() == SingleInstance::Role::secondary)
        return 0;

    SentrelApp sentrel;
    QObject::connect(&instance, &SingleInstance::activationRequested, &sentrel, &SentrelApp::reopen);
    return app.exec();
}
