// Window titles show names as typed: Qt reads "[*]" in a title as the modified marker's place.
#include "WindowTitle.h"

#include <QAccessible>
#include <QTest>
#include <QWidget>
#include <QWindow>

class WindowTitleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aTitleShowsAsTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("a name without a placeholder") << "Checkout & Co";
        QTest::newRow("a placeholder alone") << "[*]";
        QTest::newRow("a placeholder inside a name") << "ops [*] eu";
        QTest::newRow("a placeholder at the end") << "Checkout[*]";
        QTest::newRow("two placeholders side by side") << "[*][*]";
        QTest::newRow("three placeholders side by side") << "[*][*][*]";
        QTest::newRow("placeholders apart") << "a [*] b [*][*] c";
        QTest::newRow("brackets around a placeholder") << "[[*]]";
        QTest::newRow("a placeholder sharing its bracket") << "[*]*]";
        QTest::newRow("half a placeholder") << "[* ] [*";
    }

    // The window shows the text, and a screen reader reads it, modified or not.
    void aTitleShowsAsTyped()
    {
        QFETCH(QString, text);
        QWidget window;
        WindowTitle::set(&window, text);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowHandle()->title(), text);
        QCOMPARE(QAccessible::queryAccessibleInterface(&window)->text(QAccessible::Name), text);
        window.setWindowModified(true);
        QCOMPARE(window.windowHandle()->title(), text);
        QCOMPARE(WindowTitle::shownText(window.windowTitle()), text);
    }

    // What a label repeats of a title is what the window shows of it, whatever the title holds.
    void aTitleReadsAsTheWindowShowsIt_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("no placeholder") << "Checkout";
        QTest::newRow("a marker") << "Checkout[*]";
        QTest::newRow("an escaped placeholder") << "a [*][*] b";
        QTest::newRow("an odd run") << "[*][*][*]";
        QTest::newRow("runs apart") << "[*] x [*][*][*][*] y [*][*][*]";
    }

    void aTitleReadsAsTheWindowShowsIt()
    {
        QFETCH(QString, title);
        QWidget window;
        window.setWindowTitle(title);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(WindowTitle::shownText(title), window.windowHandle()->title());
    }
};

QTEST_MAIN(WindowTitleTest)
#include "WindowTitleTest.moc"
