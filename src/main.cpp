#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel placeholder(QStringLiteral("Sentrel: the tray app is not built yet."));
    placeholder.setTextFormat(Qt::PlainText);
    placeholder.setMargin(24);
    placeholder.show();
    return app.exec();
}
