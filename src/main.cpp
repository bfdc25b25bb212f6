#include "AppVersion.h"
#include "SentrelApp.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sentrel"));
    QApplication::setApplicationVersion(AppVersion::version());
    QApplication::setDesktopFileName(QStringLiteral("sentrel"));

    SentrelApp sentrel;
    return app.exec();
}
