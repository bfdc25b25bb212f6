// What an Incidents tab row shows, decided from the incident alone; the row's delegate paints it.
#include "Contrast.h"
#include "IncidentListModel.h"
#include "IncidentRowDelegate.h"
#include "IncidentRowLook.h"
#include "MarqueeText.h"
#include "RowProbe.h"

#include <QApplication>
#include <QListView>
#include <QTest>
#include <QWidget>

#include <optional>

using Status = Incident::IncidentStatus;

namespace {

// Severity is optional, so tests can pass none, an empty name or a real one. Created at 10:00 UTC,
// which the en_US short date prints as "3/1/25".
Incident incident(Status status, std::optional<QString> severity)
{
    Incident i;
    i.id = QStringLiteral("i1");
    i.title = QStringLiteral("Payments failing");
    i.status = status;
    i.severityName = std::move(severity);
    i.createdAt = QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC);
    return i;
}

} // namespace

class IncidentRowLookTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A fixed English (US) default locale makes every created date "3/1/25". cleanup resets it to
    // C after each test.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void rows_data()
    {
        QTest::addColumn<Status>("status");
        QTest::addColumn<std::optional<QString>>("severity");
        QTest::addColumn<Tint>("statusTint");
        QTest::addColumn<std::optional<QString>>("severityBadge");
        QTest::addColumn<Tint>("severityTint");
        QTest::addColumn<QString>("accessibleText");
        // accessibleText joins title, status label, "Severity <label>" and date with ", ". The
        // severity part is left out when the severity is missing or its label is empty.
        QTest::newRow("an active critical incident is red with a red badge")
            << Status::active << std::optional<QString>(QStringLiteral("critical")) << Tint::red
            << std::optional<QString>(QStringLiteral("Critical")) << Tint::red
            << "Payments failing, Active, Severity Critical, 3/1/25";
        QTest::newRow("a missing severity shows no badge")
            << Status::resolved << std::optional<QString>() << Tint::green << std::optional<QString>() << Tint::gray
            << "Payments failing, Resolved, 3/1/25";
        QTest::newRow("an empty severity shows an empty gray badge and is not read")
            << Status::acknowledged << std::optional<QString>(QString()) << Tint::orange
            << std::optional<QString>(QString()) << Tint::gray << "Payments failing, Acknowledged, 3/1/25";
        // The label is capitalised per word, but the tint uses the whole name, and "MAJOR outage"
        // matches no known name, so it is gray.
        QTest::newRow("a severity is capitalised per word and coloured by its whole name")
            << Status::completed << std::optional<QString>(QStringLiteral("MAJOR outage")) << Tint::green
            << std::optional<QString>(QStringLiteral("Major Outage")) << Tint::gray
            << "Payments failing, Completed, Severity Major Outage, 3/1/25";
        // The badge is measured and drawn at every paint of its row.
        const QString cutSeverity = u'X' + QString(MarqueeText::longestLine - 1, u'x') + QChar(0x2026);
        QTest::newRow("a severity as long as a message is cut in its badge")
            << Status::active << std::optional<QString>(QString(200000, u'x')) << Tint::red
            << std::optional<QString>(cutSeverity) << Tint::gray
            << "Payments failing, Active, Severity " + cutSeverity + ", 3/1/25";
    }

    void rows()
    {
        QFETCH(Status, status);
        QFETCH(std::optional<QString>, severity);
        QFETCH(std::optional<QString>, severityBadge);
        QFETCH(Tint, statusTint);
        QFETCH(Tint, severityTint);
        // IncidentRowLook::of derives every field from the incident alone. The badges then take
        // their colours from tintColor for a given widget.
        const IncidentRowLook look = IncidentRowLook::of(incident(status, severity));
        QCOMPARE(look.statusTint, statusTint);
        QCOMPARE(look.title, QStringLiteral("Payments failing"));
        QCOMPARE(look.createdDate, QStringLiteral("3/1/25"));
        QTEST(look.accessibleText(), "accessibleText");

        QWidget widget;
        const BadgeLook badge = look.statusBadge(&widget);
        QCOMPARE(badge.text, look.statusLabel);
        QCOMPARE(badge.colour, tintColor(statusTint, &widget));
        // An empty severity name still yields a badge with empty text; only a missing name yields
        // none.
        QCOMPARE(look.severityBadge(&widget).has_value(), severityBadge.has_value());
        if (severityBadge) {
            QCOMPARE(look.severityBadge(&widget)->text, *severityBadge);
            QCOMPARE(look.severityBadge(&widget)->colour, tintColor(severityTint, &widget));
        }
    }

    // A row is tall enough for all it paints: the title, and below it the severity badge, which
    // stands taller than the date beside it, with the row's margins kept.
    void aRowHoldsItsSeverityBadge_data()
    {
        QTest::addColumn<std::optional<QString>>("severity");
        QTest::newRow("with a severity badge") << std::optional<QString>(QStringLiteral("critical"));
        QTest::newRow("without one") << std::optional<QString>();
    }

    void aRowHoldsItsSeverityBadge()
    {
        QFETCH(std::optional<QString>, severity);
        IncidentListModel model;
        model.setItems({incident(Status::active, severity)});
        IncidentRowDelegate delegate(&model);
        QListView view;
        const QStyleOptionViewItem option = RowProbe::option(&view, {500, 10}, QStyle::State_None);
        // The height comes from sizeHint at width 500. Laying the row out at that height must keep
        // the title, the status badge and any severity badge inside the row minus 4 px at top and
        // bottom, with the severity badge below the title and exactly as large as its text
        // measures.
        const int height = delegate.sizeHint(option, model.index(0)).height();
        const QRect row(0, 0, 500, height);
        const IncidentRowDelegate::Layout parts = delegate.layout(model.index(0), row, &view);
        QCOMPARE(parts.severityBadge.has_value(), severity.has_value());
        const QRect inner = row.adjusted(0, 4, 0, -4);
        QVERIFY(inner.contains(parts.title));
        QVERIFY(inner.contains(parts.statusBadge));
        if (parts.severityBadge) {
            const BadgeLook badge = *parts.look.severityBadge(&view);
            QCOMPARE(parts.severityBadge->size(), badge.size(badge.font()));
            QVERIFY2(inner.contains(*parts.severityBadge), "the severity badge leaves the row");
            QVERIFY(parts.severityBadge->top() > parts.title.bottom());
        }
    }

    // In a right-to-left layout the row is mirrored: the dot at the right, the status badge at the
    // left, the severity badge and the date beside the title's right edge.
    void aRowMirrorsRightToLeft()
    {
        IncidentListModel model;
        model.setItems({incident(Status::active, QStringLiteral("critical"))});
        IncidentRowDelegate delegate(&model);
        QListView view;
        const QRect row(0, 0, 500, 60);
        // Both layouts use the same 500 by 60 row. Left to right puts the dot within 50 px of the
        // left edge; right to left puts it past 450.
        const IncidentRowDelegate::Layout ltr = delegate.layout(model.index(0), row, &view, Qt::LeftToRight);
        const IncidentRowDelegate::Layout rtl = delegate.layout(model.index(0), row, &view, Qt::RightToLeft);
        QVERIFY(ltr.dot.right() < 50);
        QVERIFY(rtl.dot.left() > 450);
        QVERIFY(rtl.statusBadge.left() < 50);
        QVERIFY(rtl.statusBadge.right() < rtl.title.left());
        // QRect::right() is inclusive, so a title ending at dot.left() - 13 leaves a 12-pixel gap
        // before the dot.
        QCOMPARE(rtl.title.right(), rtl.dot.left() - 12 - 1);
        // The severity badge is aligned with the title's right edge, and the date lies to its
        // left.
        QCOMPARE(rtl.severityBadge->right(), rtl.title.right());
        QVERIFY(rtl.date.right() < rtl.severityBadge->left());
        // Mirroring changes only position: the dot and the status badge keep their sizes.
        QCOMPARE(rtl.dot.width(), ltr.dot.width());
        QCOMPARE(rtl.statusBadge.size(), ltr.statusBadge.size());
    }

    // A selected row is readable: the title and the date in the highlighted-text colour, and the
    // badges on the colours they have on an unselected row.
    void aSelectedRowIsDrawnInHighlightedText()
    {
        IncidentListModel model;
        model.setItems({incident(Status::active, QStringLiteral("critical"))});
        IncidentRowDelegate delegate(&model);
        QListView view;
        view.setPalette(RowProbe::palette());
        const QColor highlighted = RowProbe::palette().color(QPalette::HighlightedText);
        const QColor text = RowProbe::palette().color(QPalette::Text);
        const QStyleOptionViewItem plainOption = RowProbe::option(&view, {500, 60}, QStyle::State_None);
        const QStyleOptionViewItem selectedOption = RowProbe::option(&view, {500, 60}, QStyle::State_Selected);
        const IncidentRowDelegate::Layout parts = delegate.layout(model.index(0), plainOption.rect, &view);
        // The same row is painted unselected and selected with RowProbe's palette, and exact
        // colours are counted inside the title's rectangle.
        const QImage plain = RowProbe::paint(&delegate, plainOption, model.index(0));
        const QImage selected = RowProbe::paint(&delegate, selectedOption, model.index(0));

        QVERIFY(RowProbe::count(plain, parts.title, text) > 0);
        QVERIFY(RowProbe::count(selected, parts.title, highlighted) > 0);
        // Once selected, no title pixel remains in the ordinary Text colour.
        QCOMPARE(RowProbe::count(selected, parts.title, text), 0);
        // The date's strongest ink apart from the Highlight fill must come within 60 of
        // HighlightedText, as RowProbe::near measures it.
        const QColor date =
            RowProbe::strongestInk(selected, parts.date, RowProbe::palette().color(QPalette::Highlight));
        QVERIFY2(RowProbe::near(date, highlighted, 60), qPrintable(date.name()));
        for (const QRect& badge : {parts.statusBadge, *parts.severityBadge}) {
            // Samples 3 px inside each badge's left edge at its vertical centre. The fill there
            // must match between the selected and unselected paints.
            const QPoint fill(badge.left() + 3, badge.center().y());
            QVERIFY2(RowProbe::near(selected.pixelColor(fill), plain.pixelColor(fill)),
                     qPrintable(selected.pixelColor(fill).name() + u' ' + plain.pixelColor(fill).name()));
        }
    }

    // A severity name longer than the row can give is cut within its line, in a mirrored row too:
    // it never runs over the status badge, and nothing is drawn outside the row's pieces.
    void aLongSeverityStaysInItsLine_data()
    {
        QTest::addColumn<int>("direction");
        QTest::newRow("left to right") << int(Qt::LeftToRight);
        QTest::newRow("right to left") << int(Qt::RightToLeft);
    }

    void aLongSeverityStaysInItsLine()
    {
        QFETCH(int, direction);
        IncidentListModel model;
        // A severity far longer than a 400-px row can fit, laid out in both directions.
        model.setItems({incident(Status::active, QStringLiteral("major degradation across every region of the platform while the upstream provider recovers"))});
        IncidentRowDelegate delegate(&model);
        QListView view;
        view.setPalette(RowProbe::palette());
        const QStyleOptionViewItem option =
            RowProbe::option(&view, {400, 60}, QStyle::State_None, Qt::LayoutDirection(direction));
        const IncidentRowDelegate::Layout parts =
            delegate.layout(model.index(0), option.rect, &view, Qt::LayoutDirection(direction));
        QVERIFY(parts.severityBadge);
        // The badge must stay clear of the status badge and inside the row.
        QVERIFY2(!parts.severityBadge->intersects(parts.statusBadge), "the severity runs over the status badge");
        QVERIFY(option.rect.contains(*parts.severityBadge));
        const QImage image = RowProbe::paint(&delegate, option, model.index(0));
        // strayInk counts pixels that differ from Base outside the listed rectangles, and there
        // must be none.
        QCOMPARE(RowProbe::strayInk(image, {parts.dot, parts.title, *parts.severityBadge, parts.date, parts.statusBadge},
                                    RowProbe::palette().color(QPalette::Base)),
                 0);
    }

    // The status dot stays visible on a selected row: a theme's selection can be the same
    // lightness as the dot's colour (a mid blue under a red or green dot).
    void theDotStandsOutFromTheSelection_data()
    {
        QTest::addColumn<Status>("status");
        QTest::newRow("an active incident's red dot") << Status::active;
        QTest::newRow("a resolved incident's green dot") << Status::resolved;
        QTest::newRow("an acknowledged incident's orange dot") << Status::acknowledged;
    }

    void theDotStandsOutFromTheSelection()
    {
        QFETCH(Status, status);
        IncidentListModel model;
        model.setItems({incident(status, std::nullopt)});
        IncidentRowDelegate delegate(&model);
        QListView view;
        QPalette palette = RowProbe::palette();
        // A light theme's mid-blue selection with white text on it.
        palette.setColor(QPalette::Highlight, QColor(0x30, 0x8c, 0xc6));
        palette.setColor(QPalette::HighlightedText, Qt::white);
        view.setPalette(palette);
        const QStyleOptionViewItem option = RowProbe::option(&view, {500, 60}, QStyle::State_Selected);
        const IncidentRowDelegate::Layout parts = delegate.layout(model.index(0), option.rect, &view);
        const QImage image = RowProbe::paint(&delegate, option, model.index(0));
        // The selection as the row is filled with it, beside the dot.
        const QColor highlight = image.pixelColor(parts.dot.left() - 3, parts.dot.center().y());
        const QColor dot = image.pixelColor(parts.dot.center());
        // The dot's centre against that fill must reach a Contrast::ratio of at least 3.0.
        QVERIFY2(Contrast::ratio(dot, highlight) >= 3.0, qPrintable(dot.name() + u' ' + highlight.name()));
    }
};

QTEST_MAIN(IncidentRowLookTest)
#include "IncidentRowLookTest.moc"
