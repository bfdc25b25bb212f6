/*
 * Exercises the About sheet. The version line puts 1.0 in place of an empty version and 1 in place
 * of an empty build. The default view formats the two test macros into that same line. Its three
 * link buttons open https addresses, which a recorder catches in place of the desktop handler. Its
 * labels and buttons carry accessible names, its texts stay readable across palettes, and Return
 * closes it.
 */
#include "UrlRecorder.h"
#include "AccessibleNames.h"
#include "AboutStatusPageView.h"
#include "ThemeReadability.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

class AboutStatusPageViewTest : public QObject
{
    Q_OBJECT

private:
    // Only buttons with a linkUrl property count as link rows, so other buttons on the sheet do
    // not change the count of three.
    static QList<QPushButton *> linkRows(const AboutStatusPageView &view)
    {
        QList<QPushButton *> rows;
        for (QPushButton *button : view.findChildren<QPushButton *>())
            if (button->property("linkUrl").isValid())
                rows.append(button);
        return rows;
    }

private Q_SLOTS:
    void theVersionLineShowsVersionAndBuild_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("build");
        QTest::addColumn<QString>("line");
        QTest::newRow("both given") << "2.3.1" << "417" << "Version 2.3.1 (417)";
        // An empty part is replaced, not shown empty: an empty version with build 9 gives Version
        // 1.0 (9).
        QTest::newRow("no version reads 1.0") << "" << "9" << "Version 1.0 (9)";
        QTest::newRow("no build reads 1") << "2.0" << "" << "Version 2.0 (1)";
        QTest::newRow("neither") << "" << "" << "Version 1.0 (1)";
    }
    void theVersionLineShowsVersionAndBuild()
    {
        QFETCH(QString, version);
        QFETCH(QString, build);
        QFETCH(QString, line);
        AboutStatusPageView view(version, build);
        QCOMPARE(view.findChild<QLabel *>("versionLabel")->text(), line);
    }

    void theAppShowsTheVersionTheBuildSet()
    {
        AboutStatusPageView view;
        // The default-constructed view must put SENTREL_TEST_VERSION and SENTREL_TEST_BUILD into
        // the same Version %1 (%2) pattern the explicit rows use.
        QCOMPARE(view.versionLine(), QStringLiteral("Version %1 (%2)").arg(SENTREL_TEST_VERSION, SENTREL_TEST_BUILD));
    }

    void threeLinkRowsOpenTheirWebAddresses()
    {
        UrlRecorder recorder;
        // Routing https to the recorder's open slot lets the test count the opened addresses
        // without a browser starting.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
        AboutStatusPageView view;
        const auto rows = linkRows(view);
        QCOMPARE(rows.size(), 3);
        QStringList titles;
        for (QPushButton *row : rows) {
            titles << row->accessibleName();
            row->click();
        }
        // The expected titles are in order; findChildren lists children in the order they were
        // added, so the sheet must create the rows in this order.
        QCOMPARE(titles, (QStringList{"Orvanta", "Community on Discord", "GitHub"}));
        QCOMPARE(recorder.opened.size(), 3);
        for (const QUrl &url : recorder.opened)
            QCOMPARE(url.scheme(), QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }

    void everySymbolAndLinkHasAnAccessibleName()
    {
        AboutStatusPageView view;
        QCOMPARE(unnamedSymbolsAndButtons(&view), QStringList());
        // Symbols read as what they stand for, not as their file names.
        for (QLabel *label : view.findChildren<QLabel *>())
            QVERIFY2(!label->accessibleName().contains(u'.'), qPrintable(label->accessibleName()));
    }

    // The secondary texts and the links' symbols read on a light and a dark window, and still do
    // after the theme switched while the sheet was open.
    void everyTextReadsInLightAndDarkThemes_data()
    {
        ThemeReadability::addSwitchRows(true);
    }

    void everyTextReadsInLightAndDarkThemes()
    {
        QFETCH(QPalette, opened);
        QFETCH(QPalette, switchedTo);
        const ThemeReadability::AppPalette theme(opened);
        AboutStatusPageView view;
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QApplication::setPalette(switchedTo);
        // Processing events delivers the palette change to the open view before its colours are
        // read.
        QCoreApplication::processEvents();
        QStringList problems = ThemeReadability::unreadable(&view);
        // The application's icon brings its own background.
        problems.removeIf([](const QString &problem) { return problem.startsWith(QStringLiteral("symbol Sentrel ")); });
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

    void returnClosesTheSheet()
    {
        auto *view = AboutStatusPageView::present(nullptr);
        // The QPointer clears itself only when the sheet is destroyed, so the QTRY_VERIFY below
        // needs Return to close and delete it, not just hide it.
        QPointer<AboutStatusPageView> guard(view);
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_VERIFY(!guard);
    }
};

QTEST_MAIN(AboutStatusPageViewTest)
#include "AboutStatusPageViewTest.moc"
