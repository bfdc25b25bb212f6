// Window titles show names as typed: Qt reads "[*]" in a title as the modified marker's place.
#include "MarqueeText.h"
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

    // The desktop draws the title on one line, whole: a title as long as a message is cut to more
    // than a screen shows, keeping its placeholders as typed, and a line break shows as a space.
    void aTitleIsOneLineOfWhatAScreenShows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("two lines") << "Checkout\nEU [*]" << "Checkout EU [*]";
        const QString words = QStringLiteral("[*] Checkout ").repeated(100000);
        QTest::newRow("a megabyte of words") << words << words.left(MarqueeText::longestLine) + QChar(0x2026);
        QTest::newRow("a letter under many marks") << QStringLiteral("a") + QString(100000, QChar(0x301)) + QStringLiteral(" [*]")
                                                   << QStringLiteral("a") + QString(8, QChar(0x301)) + QStringLiteral(" [*]");
    }

    void aTitleIsOneLineOfWhatAScreenShows()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QWidget window;
        WindowTitle::set(&window, text);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowHandle()->title(), shown);
        QCOMPARE(WindowTitle::shownText(window.windowTitle()), shown);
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
