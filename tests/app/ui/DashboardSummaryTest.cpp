/*
 * Checks the dashboard's summary of the account and its page rows. A local helper turns lists of
 * status words into a DashboardSnapshot. DashboardOperationalSummary::figures reduces that
 * snapshot, and the headline, symbol, tint and details line are each read from those figures.
 * Other tests build the summary widget and check its labels, how the headline elides, and how its
 * colours follow a palette switch. The rest check which list rows can be chosen, page-row geometry
 * in both layout directions, how a selected row is painted, and each page status's symbol, badge
 * and accessible text.
 */
#include "DashboardListDelegate.h"
#include "DashboardListModel.h"
#include "DashboardOperationalSummary.h"
#include "RowProbe.h"
#include "StatusPageRow.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QTest>

using Overall = AppStateManager::OverallStatus;
using PageStatus = StatusPage::StatusPageStatus;

namespace {

// Builds a snapshot with one record per list entry. Each id is numbered by the list's size before
// the append: two pages become "page-0" and "page-1", and the name repeats the id.
DashboardSnapshot snapshot(const QStringList& pages, const QStringList& incidents, const QStringList& maintenances,
                           Overall overall, bool reachable, bool failed)
{
    DashboardSnapshot s;
    for (const QString& status : pages) {
        StatusPage page;
        page.id = QStringLiteral("page-%1").arg(s.statusPages.size());
        page.name = page.id;
        // The optional from statusFromText is dereferenced without a check, so every word in the
        // pages list must be one that it parses.
        page.status = *StatusPage::statusFromText(status);
        s.statusPages << page;
    }
    for (const QString& status : incidents) {
        Incident incident;
        incident.id = QStringLiteral("inc-%1").arg(s.incidents.size());
        // Any word other than "active" or "acknowledged" becomes resolved, so "resolved" needs no
        // case of its own.
        incident.status = status == u"active"         ? Incident::IncidentStatus::active
                          : status == u"acknowledged" ? Incident::IncidentStatus::acknowledged
                                                      : Incident::IncidentStatus::resolved;
        s.incidents << incident;
    }
    for (const QString& status : maintenances) {
        Maintenance maintenance;
        maintenance.id = QStringLiteral("mnt-%1").arg(s.maintenances.size());
        // The maintenance status is kept as raw text, so letter case such as "IN_PROGRESS" or
        // "Scheduled" reaches the summary unchanged.
        maintenance.status = status;
        s.maintenances << maintenance;
    }
    s.overallStatus = overall;
    s.isReachable = reachable;
    // The rows only choose whether an error is present; the message text itself is not part of any
    // expectation.
    if (failed)
        s.refreshError = QStringLiteral("The request timed out.");
    return s;
}

} // namespace

class DashboardSummaryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the snapshot's inputs (page, incident and maintenance status words, the
    // overall status, reachability and whether the last refresh failed), then the expected
    // headline, symbol name, tint and details line.
    void summary_data()
    {
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QStringList>("incidents");
        QTest::addColumn<QStringList>("maintenances");
        QTest::addColumn<Overall>("overall");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<Tint>("tint");
        QTest::addColumn<QString>("details");

        // An empty list for columns that have no records in a row.
        const QStringList none;
        QTest::newRow("quiet account: all operational, no active incidents")
            << QStringList{"operational", "operational"} << none << QStringList{"completed"} << Overall::operational
            << true << false << "All systems operational" << "checkmark.circle.fill" << Tint::green
            << "2 Status Pages \u00B7 No active incidents";
        QTest::newRow("one page is singular")
            << QStringList{"operational"} << QStringList{"resolved"} << none << Overall::operational << true << false
            << "All systems operational" << "checkmark.circle.fill" << Tint::green
            << "1 Status Page \u00B7 No active incidents";
        // Two of the three pages are not operational, which gives the plural headline. "active"
        // and "acknowledged" both count as active incidents and "resolved" does not. Only the
        // in_progress maintenance appears in the details.
        QTest::newRow("running maintenance is named, the scheduled one is not")
            << QStringList{"operational", "down", "maintenance"} << QStringList{"active", "acknowledged", "resolved"}
            << QStringList{"in_progress", "scheduled"} << Overall::down << true << false
            << "2 Status Pages require attention" << "xmark.circle.fill" << Tint::red
            << "3 Status Pages \u00B7 2 active incidents \u00B7 1 maintenance in progress";
        // "scheduled" and "Scheduled" both count, giving 2, and the word "maintenance" stays
        // singular even when the count is two.
        QTest::newRow("only scheduled maintenance: no plural ending")
            << QStringList{"operational", "operational"} << none << QStringList{"scheduled", "Scheduled"}
            << Overall::maintenance << true << false << "Maintenance scheduled" << "wrench.and.screwdriver.fill"
            << Tint::orange << "2 Status Pages \u00B7 2 maintenance scheduled";
        QTest::newRow("in-progress status in any letter case counts as running")
            << QStringList{"maintenance"} << none << QStringList{"IN_PROGRESS"} << Overall::maintenance << true
            << false << "Maintenance in progress" << "wrench.and.screwdriver.fill" << Tint::orange
            << "1 Status Page \u00B7 1 maintenance in progress";
        QTest::newRow("acknowledged incident with every page operational")
            << QStringList{"operational"} << QStringList{"acknowledged"} << none << Overall::degraded << true
            << false << "An incident is being investigated" << "exclamationmark.triangle.fill" << Tint::orange
            << "1 Status Page \u00B7 1 active incident";
        QTest::newRow("active incident with every page operational")
            << QStringList{"operational"} << QStringList{"active"} << none << Overall::down << true << false
            << "An active incident requires attention" << "xmark.circle.fill" << Tint::red
            << "1 Status Page \u00B7 1 active incident";
        // With no incidents or maintenance, the details line holds only the page count.
        QTest::newRow("one degraded page")
            << QStringList{"degraded", "operational"} << none << none << Overall::degraded << true << false
            << "1 Status Page is degraded" << "exclamationmark.triangle.fill" << Tint::orange << "2 Status Pages";
        // Degraded plus unknown makes two affected pages, so the headline counts both as degraded.
        QTest::newRow("an unknown page counts as affected")
            << QStringList{"degraded", "unknown"} << none << none << Overall::degraded << true << false
            << "2 Status Pages are degraded" << "exclamationmark.triangle.fill" << Tint::orange << "2 Status Pages";
        QTest::newRow("one down page")
            << QStringList{"down", "operational"} << none << none << Overall::down << true << false
            << "1 Status Page requires attention" << "xmark.circle.fill" << Tint::red << "2 Status Pages";
        // Reachability false turns an all-operational account into the stale headline with an
        // orange tint.
        QTest::newRow("offline makes fresh figures stale")
            << QStringList{"operational"} << none << none << Overall::operational << false << false
            << "Status may be stale" << "exclamationmark.icloud.fill" << Tint::orange << "1 Status Page";
        // A failed refresh gives the stale headline even over a down page, and it keeps the orange
        // tint rather than red.
        QTest::newRow("a failed refresh outranks down")
            << QStringList{"down"} << none << none << Overall::down << true << true << "Status may be stale"
            << "exclamationmark.icloud.fill" << Tint::orange << "1 Status Page";
        // A stale overall status gives the same headline as offline but in the secondary tint, not
        // orange.
        QTest::newRow("stale overall while the next refresh runs")
            << QStringList{"operational"} << none << none << Overall::stale << true << false
            << "Status may be stale" << "exclamationmark.icloud.fill" << Tint::secondary << "1 Status Page";
        QTest::newRow("unknown overall")
            << QStringList{"unknown"} << none << none << Overall::unknown << true << false << "Status is unknown"
            << "questionmark.circle" << Tint::secondary << "1 Status Page";
    }

    // The figures are computed once and every accessor reads the same value, so the four checks
    // describe one snapshot.
    void summary()
    {
        QFETCH(QStringList, pages);
        QFETCH(QStringList, incidents);
        QFETCH(QStringList, maintenances);
        QFETCH(Overall, overall);
        QFETCH(bool, reachable);
        QFETCH(bool, failed);
        const auto figures =
            DashboardOperationalSummary::figures(snapshot(pages, incidents, maintenances, overall, reachable, failed));

        QTEST(DashboardOperationalSummary::headline(figures), "headline");
        QTEST(DashboardOperationalSummary::symbol(figures).symbol, "symbol");
        QTEST(DashboardOperationalSummary::symbol(figures).tint, "tint");
        QTEST(DashboardOperationalSummary::detailsLine(figures), "details");
    }

    // The labels are found by object name, and the symbol label exposes its symbol through a
    // "symbolName" property. With one degraded page but an active incident and a down overall, the
    // headline is the "requires attention" form.
    void summaryWidgetShowsTheTexts()
    {
        const auto figures = DashboardOperationalSummary::figures(
            snapshot({"operational", "degraded"}, {"active"}, {}, Overall::down, true, false));
        DashboardOperationalSummary summary(figures);
        QCOMPARE(summary.findChild<QLabel*>("headline")->text(), QStringLiteral("1 Status Page requires attention"));
        QCOMPARE(summary.findChild<QLabel*>("details")->text(), QStringLiteral("2 Status Pages \u00B7 1 active incident"));
        QCOMPARE(summary.findChild<QLabel*>("symbol")->property("symbolName").toString(),
                 QStringLiteral("xmark.circle.fill"));
    }

    // In a narrow list the headline is cut with an ellipsis, never clipped mid-letter; a wide one
    // shows it whole. A screen reader always reads it whole.
    void theHeadlineGivesWayToANarrowList()
    {
        const auto figures = DashboardOperationalSummary::figures(
            snapshot({"operational", "degraded"}, {"active"}, {}, Overall::down, true, false));
        DashboardOperationalSummary summary(figures);
        auto* headline = summary.findChild<QLabel*>("headline");
        // 160 px is narrower than the full headline, so it must be elided.
        summary.resize(160, 120);
        summary.show();
        QVERIFY(QTest::qWaitForWindowExposed(&summary));
        // U+2026 is the single ellipsis character. The message printed on failure shows what the
        // label held.
        QVERIFY2(headline->text().endsWith(QChar(0x2026)), qPrintable(headline->text()));
        // The elided text must fit the label's width, so no letter is cut at the edge.
        QVERIFY(headline->fontMetrics().horizontalAdvance(headline->text()) <= headline->width());
        // A minimum size hint below 160 lets a layout shrink the summary to this width.
        QVERIFY(summary.minimumSizeHint().width() < 160);
        QCOMPARE(headline->accessibleName(), QStringLiteral("1 Status Page requires attention"));

        summary.resize(700, 120);
        // QTRY because the label re-elides only after the resize has been delivered and the layout
        // has run.
        QTRY_COMPARE(headline->text(), QStringLiteral("1 Status Page requires attention"));
    }

    // After the desktop switches between light and dark, the headline and the details take the
    // new theme's colours instead of keeping those they were built with.
    void theSummaryFollowsAThemeSwitch()
    {
        // The application palette is saved so the last line can put it back for the tests that
        // follow.
        const QPalette saved = QApplication::palette();
        const auto figures = DashboardOperationalSummary::figures(
            snapshot({"operational"}, {}, {}, Overall::unknown, true, false));
        DashboardOperationalSummary summary(figures);
        summary.show();
        QVERIFY(QTest::qWaitForWindowExposed(&summary));
        auto* headline = summary.findChild<QLabel*>("headline");
        auto* details = summary.findChild<QLabel*>("details");
        const QColor builtDetails = details->palette().color(QPalette::WindowText);
        // Two themes, each a window colour and a text colour: dark with light text, then light
        // with dark text.
        const std::pair<QColor, QColor> themes[] = {{QColor(0x1e, 0x1e, 0x1e), QColor(0xee, 0xee, 0xee)},
                                                    {QColor(0xf6, 0xf6, 0xf6), QColor(0x11, 0x11, 0x11)}};
        for (const auto& [window, text] : themes) {
            QPalette theme = saved;
            theme.setColor(QPalette::Window, window);
            theme.setColor(QPalette::Base, window);
            theme.setColor(QPalette::WindowText, text);
            theme.setColor(QPalette::Text, text);
            QApplication::setPalette(theme);
            // Delivers the palette change events to the shown summary before its colours are read.
            QCoreApplication::processEvents();
            // The details are the secondary text, the unknown status's headline too: both as a
            // summary built in the new theme draws them, and as readable on its window.
            DashboardOperationalSummary fresh(figures);
            // The expected colour comes from a summary built under the new palette, not from a
            // fixed value.
            const QColor expected = fresh.findChild<QLabel*>("details")->palette().color(QPalette::WindowText);
            QCOMPARE(details->palette().color(QPalette::WindowText).rgb(), expected.rgb());
            QCOMPARE(headline->palette().color(QPalette::WindowText).rgb(), expected.rgb());
            // A lightness gap above 100 between the text and the window keeps the secondary text
            // readable in both themes.
            QVERIFY(qAbs(expected.lightness() - window.lightness()) > 100);
        }
        // After the loop the details no longer carry the colour they had under the saved palette,
        // so the labels really changed and did not merely match by chance.
        QVERIFY(details->palette().color(QPalette::WindowText) != builtDetails);
        QApplication::setPalette(saved);
    }

    // Only page rows can become current: the summary and the header open nothing.
    void onlyPageRowsCanBeChosen()
    {
        StatusPage page;
        page.id = QStringLiteral("p1");
        page.name = QStringLiteral("Checkout");
        DashboardListModel model;
        // The rows are summary, header and one page, at indexes 0, 1 and 2.
        model.setItems({DashboardListDelegate::summaryRow(QStringLiteral("All systems operational")),
                        DashboardListDelegate::headerRow(), DashboardListDelegate::pageRow(page)});
        // Only the enabled and selectable bits are compared, so other flags a row may carry don't
        // matter.
        const auto chooseable = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        QCOMPARE(model.flags(model.index(0)) & chooseable, Qt::NoItemFlags);
        QCOMPARE(model.flags(model.index(1)) & chooseable, Qt::NoItemFlags);
        QCOMPARE(model.flags(model.index(2)) & chooseable, chooseable);
    }

    // In a right-to-left layout a page row is mirrored: the symbol at the right edge, the badge
    // at the left, the name between them ending at the symbol.
    void aPageRowMirrorsRightToLeft()
    {
        // The degraded style is used, so the badge holds a word and has a width to mirror.
        const StatusPageRow::Style style = StatusPageRow::style(PageStatus::degraded);
        const QRect row(0, 0, 500, StatusPageRow::height());
        const auto ltr = StatusPageRow::geometry(row, style, Qt::LeftToRight);
        const auto rtl = StatusPageRow::geometry(row, style, Qt::RightToLeft);
        // In a 500 px row, left to right puts the symbol within the first 60 px and the badge past
        // 350.
        QVERIFY(ltr.symbol.right() < 60 && ltr.badge.left() > 350);
        // Mirrored, the symbol starts past 440 px and the badge ends before 150, so both have
        // swapped ends.
        QVERIFY(rtl.symbol.left() > 440);
        QVERIFY(rtl.badge.right() < 150);
        QVERIFY(rtl.name.right() < rtl.symbol.left());
        QVERIFY(rtl.name.left() > rtl.badge.right());
        // Mirroring moves the badge but keeps its size.
        QCOMPARE(rtl.badge.size(), ltr.badge.size());
    }

    // A selected page row is readable: the name in the highlighted-text colour, the badge on the
    // colour it has on an unselected row.
    void aSelectedPageRowIsDrawnInHighlightedText()
    {
        StatusPage page;
        page.id = QStringLiteral("p1");
        page.name = QStringLiteral("Checkout");
        page.status = PageStatus::down;
        DashboardListModel model;
        model.setItems({DashboardListDelegate::pageRow(page)});
        DashboardListDelegate delegate;
        QListView view;
        // RowProbe's palette is set on the view so that the colours counted below are known.
        view.setPalette(RowProbe::palette());
        const QSize size(500, StatusPageRow::height());
        const QStyleOptionViewItem plainOption = RowProbe::option(&view, size, QStyle::State_None);
        const QStyleOptionViewItem selectedOption = RowProbe::option(&view, size, QStyle::State_Selected);
        // The geometry uses the default direction and the plain option's rect, which both paints
        // share.
        const auto g = StatusPageRow::geometry(plainOption.rect, StatusPageRow::style(page.status));
        const QImage plain = RowProbe::paint(&delegate, plainOption, model.index(0));
        const QImage selected = RowProbe::paint(&delegate, selectedOption, model.index(0));
        // Counts pixels in the name's rect that have the highlighted-text colour; there must be
        // some, and none may be in the plain text colour.
        QVERIFY(RowProbe::count(selected, g.name, RowProbe::palette().color(QPalette::HighlightedText)) > 0);
        QCOMPARE(RowProbe::count(selected, g.name, RowProbe::palette().color(QPalette::Text)), 0);
        // A point inside the badge, half the badge's height plus one pixel in from its left edge,
        // on its middle line.
        const QPoint fill(g.badge.left() + g.badge.height() / 2 + 1, g.badge.center().y());
        // The badge's fill at that point must look the same selected as unselected, so selection
        // does not recolour it.
        QVERIFY(RowProbe::near(selected.pixelColor(fill), plain.pixelColor(fill)));
    }

    // Each page status with its row symbol, tint and badge word. Degraded and down differ from the
    // summary's symbols and tints for the same state.
    void pageRow_data()
    {
        QTest::addColumn<PageStatus>("status");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<Tint>("tint");
        QTest::addColumn<QString>("badge");
        QTest::newRow("operational") << PageStatus::operational << "checkmark.circle.fill" << Tint::green
                                     << "Operational";
        QTest::newRow("degraded is yellow in the row, orange in the summary")
            << PageStatus::degraded << "exclamationmark.triangle.fill" << Tint::yellow << "Degraded";
        QTest::newRow("down is an octagon in the row") << PageStatus::down << "xmark.octagon.fill" << Tint::red << "Down";
        QTest::newRow("maintenance is the plain wrench in blue")
            << PageStatus::maintenance << "wrench.and.screwdriver" << Tint::blue << "Maintenance";
        QTest::newRow("unknown") << PageStatus::unknown << "questionmark.circle" << Tint::gray << "Unknown";
    }

    void pageRow()
    {
        QFETCH(PageStatus, status);
        const StatusPageRow::Style style = StatusPageRow::style(status);
        QTEST(style.symbol.symbol, "symbol");
        QTEST(style.symbol.tint, "tint");
        QTEST(style.badgeWord, "badge");

        QWidget widget;
        // The widget is passed so the badge colour is resolved the same way tintColor resolves it
        // for that widget.
        const BadgeLook badge = StatusPageRow::badge(style, &widget);
        QTEST(badge.text, "badge");
        QCOMPARE(badge.colour, tintColor(style.symbol.tint, &widget));
        // The badge background is the status tint at 15% opacity.
        QCOMPARE(badge.backgroundOpacity, 0.15);

        // A screen reader reads the name as typed, then the status word.
        StatusPage page;
        page.id = QStringLiteral("p1");
        page.name = QStringLiteral("R&D <b>Portal</b>");
        page.status = status;
        // The ampersand and the tags stay literal in the accessible text, followed by ", " and the
        // badge word.
        QCOMPARE(StatusPageRow::accessibleText(page), QStringLiteral("R&D <b>Portal</b>, ") + style.badgeWord);
    }
};

QTEST_MAIN(DashboardSummaryTest)
#include "DashboardSummaryTest.moc"
