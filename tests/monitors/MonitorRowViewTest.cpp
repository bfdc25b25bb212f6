// One monitor row under the offscreen platform: the metrics panel's states, the latency chart
// and its pointer selection read through the chart's own scale, and the row's looks.
#include "Badge.h"
#include "BusyIndicator.h"
#include "FocusChain.h"
#include "LatencyChartView.h"
#include "MetricRow.h"
#include "MonitorMetricsPanel.h"
#include "MonitorRowController.h"
#include "MonitorRowView.h"
#include "MonitorsFixture.h"
#include "PlainLabel.h"
#include "StatusDot.h"
#include "TextStyle.h"
#include "ThemeReadability.h"
#include "Tint.h"

#include <QAccessible>
#include <QChart>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace std::chrono_literals;
using Reply = FakeService::Reply;

namespace {

// A row, shown, whose panel is open on the given window.
struct OpenRow
{
    // Puts the window in the fake account as the metrics of m1, builds the row inside a local
    // host, opens its panel and waits for the load to finish. Each test declares its fixture
    // first, so this struct is destroyed before the api whose pointer the row holds.
    OpenRow(MonitorsFixture& f, const QJsonObject& window)
    {
        // The window goes under "metrics", keyed by m1, which is the id of the monitor handed to
        // the row below, so the panel's request gets this window back.
        f.fake.setAccount(QJsonObject{{"metrics", QJsonObject{{"m1", window}}}});
        // The host is the row's parent and deletes it, so the raw pointer needs no cleanup and
        // stays valid only as long as this struct.
        row = new MonitorRowView(monitorM1(), &f.api, &host);
        // Both the host and the row get the size, so the chart has room to place its plot area at
        // the height the first test checks against chartHeight.
        host.resize(600, 400);
        row->resize(600, 400);
        host.show();
        // Opening the panel starts the metrics request; the chart can only exist once that reply
        // has been handled.
        row->latencyButton()->click();
        // Polls until the controller stops loading, since the fake service answers through the
        // event loop.
        QTRY_VERIFY(!row->controller()->isLoadingMetrics());
        // Runs the layout and show events still queued after the load, so plot area geometry read
        // next is final.
        QApplication::processEvents();
    }

    // Null when the window has no samples to plot; withoutSamplesThereIsNoChart relies on this.
    LatencyChartView* chart() const { return row->metricsPanel()->chartView(); }

    // A point of the chart's viewport at the x value `x`, taken from its plot area.
    QPoint pointAt(double x) const
    {
        // The plot area is in the chart item's coordinates, which is why the result goes through
        // the scene before reaching the viewport.
        const QRectF plot = chart()->chart()->plotArea();
        const double xMin = 0;
        // The x axis is taken to run over the sample indices, 0 to size minus 1: with five samples
        // that is [0, 4]. The mapping is left to right, so the mirrored test uses the chart's own
        // mapToPosition instead.
        const double xMax = double(chart()->series().size() - 1);
        // Linear placement: with a plot from 50 of width 400 and x = 2.5 of [0, 4], the point is
        // at 50 + 400 * 2.5 / 4 = 300, vertically in the middle of the plot.
        const QPointF scenePoint(plot.left() + plot.width() * (x - xMin) / (xMax - xMin), plot.center().y());
        // Chart item to scene, then scene to the view's viewport, where mouse events are
        // delivered.
        return chart()->mapFromScene(chart()->chart()->mapToScene(scenePoint));
    }

    // Declared before the row pointer; the row is a child widget of it.
    QWidget host;
    MonitorRowView* row = nullptr;
};

// Carries both a plain latency list of ones and timed points with distinct values; the first test
// expects 150 ms at index 2, so the timed points are what the chart plots and annotates. avg_ms
// 610 is the figure shown in red, and the second region has no region_name and a fractional
// average.
const QJsonObject timedWindow{
    {"avg_ms", 610},
    {"latency", QJsonArray{1, 1, 1, 1, 1}},
    {"latency_points", QJsonArray{
        QJsonObject{{"value", 100}, {"timestamp", "2025-03-05T14:00:00Z"}},
        QJsonObject{{"value", 200}, {"timestamp", "2025-03-05T14:01:00Z"}},
        QJsonObject{{"value", 150}, {"timestamp", "2025-03-05T14:02:00Z"}},
        QJsonObject{{"value", 120}, {"timestamp", "2025-03-05T14:03:00Z"}},
        QJsonObject{{"value", 90}, {"timestamp", "2025-03-05T14:04:00Z"}}}},
    {"region_states", QJsonArray{QJsonObject{{"region_id", "eu-1"}, {"region_name", "Frankfurt"},
                                             {"status", "UP"}, {"avg_ms", 120}},
                                 QJsonObject{{"region_id", "us-1"}, {"status", "maintenance"}, {"avg_ms", 80.5}}}}};

} // namespace

class MonitorRowViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Press, drag and release, then clicks past both ends, then closing and reopening the panel,
    // all on the same selection held by the controller.
    void pressingAndDraggingSelectsTheNearestPointAndTheSelectionStays()
    {
        MonitorsFixture f;
        OpenRow open(f, timedWindow);
        LatencyChartView* chart = open.chart();
        QVERIFY(chart);
        QVERIFY(chart->isVisible());
        // The plot area's height matches the chart's fixed height to within one pixel, so the
        // row's size does not squeeze the plot.
        QVERIFY2(qAbs(chart->chart()->plotArea().height() - LatencyChartView::chartHeight) <= 1,
                 qPrintable(QString::number(chart->chart()->plotArea().height())));

        // The pixel at 2.5 of [0, 4] reads back as 2.5 (to the pixel) through the chart's own scale.
        const double midway = *chart->xValueAt(open.pointAt(2.5));
        // One pixel spans 4 / width units of x; with a 400 pixel plot that is 0.01, so the read
        // back value must land within one pixel of 2.5.
        QVERIFY2(qAbs(midway - 2.5) < 4.0 / chart->chart()->plotArea().width(), qPrintable(QString::number(midway)));

        // 2.4 is nearest to index 2, so the press alone selects; no release is needed.
        QTest::mousePress(chart->viewport(), Qt::LeftButton, {}, open.pointAt(2.4));
        QCOMPARE(open.row->controller()->selectedLatencyIndex(), 2);
        // The first annotation line is the selected timed point's value, the second its time as
        // the presentation formats it.
        QCOMPARE(chart->annotationLines().first(), QStringLiteral("150 ms"));
        QCOMPARE(chart->annotationLines().size(), 2);
        QCOMPARE(chart->annotationLines().last(),
                 MonitorMetricsPresentation::annotationTime(QDateTime(QDate(2025, 3, 5), QTime(14, 2), Qt::UTC)));
        // The capsule holds both lines, also when the first selection made it appear; the value
        // is in medium weight, not bold.
        QFont valueFont = textStyleFont(TextStyle::caption);
        // The value line's font is the caption style at medium weight, the time line's is
        // caption2; together they set the least height of the box.
        valueFont.setWeight(QFont::Medium);
        QVERIFY(chart->annotationBox().height()
                >= QFontMetricsF(valueFont).height() + QFontMetricsF(textStyleFont(TextStyle::caption2)).height());
        // Searches the scene for the text item showing the value; if more than one matched, the
        // last one seen would decide.
        bool valueInMedium = false;
        for (QGraphicsItem* item : chart->scene()->items()) {
            if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item); text && text->text() == u"150 ms")
                valueInMedium = text->font().weight() == QFont::Medium;
        }
        QVERIFY(valueInMedium);
        // It sits in the room above the plot, inside the view (to the half pixel the chart
        // places its plot at), off the line's top.
        const QRectF box = chart->annotationBox();
        const QRectF plot = chart->chart()->plotArea();
        // The box must end at or above the plot's top and start no more than a pixel above the
        // view's top edge.
        QVERIFY2(box.bottom() <= plot.top() && box.top() >= -1,
                 qPrintable(QStringLiteral("box %1..%2, plot from %3").arg(box.top()).arg(box.bottom()).arg(plot.top())));

        // Built by hand so the move carries LeftButton in its held buttons, as during a drag; 3.7
        // is nearest to index 4.
        QMouseEvent drag(QEvent::MouseMove, open.pointAt(3.7), chart->viewport()->mapToGlobal(open.pointAt(3.7)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(chart->viewport(), &drag);
        QCOMPARE(open.row->controller()->selectedLatencyIndex(), 4);
        // Releasing where the drag ended must not change or clear the selection.
        QTest::mouseRelease(chart->viewport(), Qt::LeftButton, {}, open.pointAt(3.7));
        QCOMPARE(open.row->controller()->selectedLatencyIndex(), 4);

        // Past the ends: the first and the last point.
        QTest::mouseClick(chart->viewport(), Qt::LeftButton, {}, QPoint(0, chart->height() / 2));
        QCOMPARE(open.row->controller()->selectedLatencyIndex(), 0);
        QTest::mouseClick(chart->viewport(), Qt::LeftButton, {}, QPoint(chart->width() - 1, chart->height() / 2));
        QCOMPARE(open.row->controller()->selectedLatencyIndex(), 4);

        // Closing and reopening keeps it, and the chart shows it again.
        open.row->latencyButton()->click();
        open.row->latencyButton()->click();
        // Reopening reuses the chart object rather than building a new one, which is why the
        // selection can still be read off it.
        QCOMPARE(open.chart(), chart); // made once
        QCOMPARE(chart->selectedIndex(), 4);
        QCOMPARE(chart->annotationLines().first(), QStringLiteral("90 ms"));
        // The chart exposes a fixed accessible name whatever is selected.
        QCOMPARE(QAccessible::queryAccessibleInterface(chart)->text(QAccessible::Name), QStringLiteral("Latency graph"));
    }

    // Mirrored, time runs from the right as the screen reads: the first sample at the right edge,
    // where the pointer selects it, the last at the left; the rule stands at the mirrored place.
    void mirroredTimeRunsFromTheRight()
    {
        // Set before the fixture and row are built, so they are created mirrored; the scope guard
        // restores left to right even when a check fails and returns early.
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        const auto restore = qScopeGuard([] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); });
        MonitorsFixture f;
        OpenRow open(f, timedWindow);
        LatencyChartView* chart = open.chart();
        QVERIFY(chart);
        // The plotted line is taken to be the chart's last series.
        auto* line = qobject_cast<QLineSeries*>(chart->chart()->series().constLast());
        QVERIFY(line);
        const QRectF plot = chart->chart()->plotArea();
        // Chart positions of the first and last sample: mirrored, index 0 sits at the plot's right
        // edge and index 4 at its left, each within a pixel.
        const qreal first = chart->chart()->mapToPosition(QPointF(0, 0), line).x();
        const qreal last = chart->chart()->mapToPosition(QPointF(4, 0), line).x();
        QVERIFY2(qAbs(first - plot.right()) <= 1 && qAbs(last - plot.left()) <= 1,
                 qPrintable(QStringLiteral("first %1, last %2, plot %3..%4")
                                .arg(first)
                                .arg(last)
                                .arg(plot.left())
                                .arg(plot.right())));

        // The rightmost column now selects the first sample and x = 0 the last, the reverse of the
        // unmirrored test.
        QTest::mouseClick(chart->viewport(), Qt::LeftButton, {}, QPoint(chart->width() - 1, chart->height() / 2));
        QCOMPARE(open.row->controller()->selectedLatencyIndex(), 0);
        QTest::mouseClick(chart->viewport(), Qt::LeftButton, {}, QPoint(0, chart->height() / 2));
        QCOMPARE(open.row->controller()->selectedLatencyIndex(), 4);
        // Clicks exactly where the chart itself draws sample 1, at the plot's vertical centre,
        // instead of using pointAt.
        const QPointF at = chart->chart()->mapToPosition(QPointF(1, 0), line);
        QTest::mouseClick(chart->viewport(), Qt::LeftButton, {},
                          chart->mapFromScene(chart->chart()->mapToScene(QPointF(at.x(), plot.center().y()))));
        QCOMPARE(open.row->controller()->selectedLatencyIndex(), 1);
        // The annotation is centred over the selected sample within a pixel, unless it has been
        // pushed against the left edge to stay in view.
        QVERIFY2(qAbs(chart->annotationBox().center().x() - at.x()) <= 1 || chart->annotationBox().left() <= 0,
                 "the annotation stands over the selected sample");
    }

    // Samples without timestamps give a single annotation line, the value alone.
    void plainSamplesShowTheValueOnly()
    {
        MonitorsFixture f;
        OpenRow open(f, QJsonObject{{"latency", QJsonArray{120, 340}}});
        // 0.9 of [0, 1] is nearest index 1, whose value is 340.
        QTest::mouseClick(open.chart()->viewport(), Qt::LeftButton, {}, open.pointAt(0.9));
        QCOMPARE(open.chart()->annotationLines(), QStringList{"340 ms"});
    }

    void oneAllZeroOrEmptySeriesDrawsWithoutASelectionFault_data()
    {
        QTest::addColumn<QJsonObject>("window");
        QTest::addColumn<int>("points");
        QTest::newRow("one point") << QJsonObject{{"latency", QJsonArray{80}}} << 1;
        QTest::newRow("all zero") << QJsonObject{{"latency", QJsonArray{0, 0, 0}}} << 3;
        // The timed list is present but empty, and it takes over from the plain list of two, so
        // zero points are plotted.
        QTest::newRow("timed points present but empty")
            << QJsonObject{{"latency", QJsonArray{5, 6}}, {"latency_points", QJsonArray{}}} << 0;
    }

    void oneAllZeroOrEmptySeriesDrawsWithoutASelectionFault()
    {
        QFETCH(QJsonObject, window);
        QFETCH(int, points);
        MonitorsFixture f;
        OpenRow open(f, window);
        LatencyChartView* chart = open.chart();
        QVERIFY(chart && chart->isVisible());
        // The plotted count follows the window as in the data rows: 1, 3 or 0.
        QCOMPARE(chart->series().size(), points);
        // Even with one point, all zeros or none, the plot area must have size.
        QVERIFY(!chart->chart()->plotArea().isEmpty());
        // A click in the middle of the view, where any point present will be selected.
        QTest::mouseClick(chart->viewport(), Qt::LeftButton, {}, chart->rect().center());
        // With no points nothing can be selected and no annotation shows; otherwise some index is
        // selected, with only the value line since these samples carry no time.
        if (points == 0) {
            QVERIFY(!open.row->controller()->selectedLatencyIndex());
            QVERIFY(chart->annotationLines().isEmpty());
        } else {
            QVERIFY(open.row->controller()->selectedLatencyIndex());
            QCOMPARE(chart->annotationLines().size(), 1);
        }
        (void)chart->grab(); // paints without a fault
    }

    // A long window draws through a few points a pixel column, and a press still selects the
    // sample under it, with that sample's own value.
    void aLongWindowDrawsAFewPointsAColumnAndSelectsAnySample()
    {
        // Far more samples than pixel columns, to force the drawn line to be thinned.
        constexpr int samples = 20000;
        QJsonArray latency;
        for (int i = 0; i < samples; ++i)
            latency.append(100 + (i * 37) % 50 + (i == 12345 ? 900 : 0));
        MonitorsFixture f;
        OpenRow open(f, QJsonObject{{"latency", latency}});
        LatencyChartView* chart = open.chart();
        QVERIFY(chart && chart->isVisible());
        QCOMPARE(chart->series().size(), samples);
        // Device pixel columns across the plot: a 400 pixel plot at ratio 2 gives 800.
        const double columns = std::ceil(chart->chart()->plotArea().width() * chart->devicePixelRatioF());
        const QList<QPointF> drawn = chart->drawnPoints();
        // At most four drawn points a column, so with 800 columns no more than 3200 of the 20000.
        QVERIFY2(drawn.size() <= 4 * columns, qPrintable(QString::number(drawn.size())));
        // The highest sample stays in the drawing, so the line keeps its peak.
        QVERIFY(drawn.contains(QPointF(12345, 100 + (12345 * 37) % 50 + 900)));

        // pointAt places index 12345 of [0, 19999] across the plot width.
        QTest::mouseClick(chart->viewport(), Qt::LeftButton, {}, open.pointAt(12345));
        const std::optional<int> selected = open.row->controller()->selectedLatencyIndex();
        QVERIFY(selected);
        // One pixel covers about samples / width indices, so a 400 pixel plot allows a miss of up
        // to 51.
        QVERIFY2(qAbs(*selected - 12345) <= samples / chart->chart()->plotArea().width() + 1,
                 qPrintable(QString::number(*selected)));
        // The value is recomputed from the selected index by the same formula, so the annotation
        // shows that sample's own value, not one from the thinned drawing.
        QCOMPARE(chart->annotationLines().first(), QStringLiteral("%1 ms").arg(100 + (*selected * 37) % 50 + (*selected == 12345 ? 900 : 0)));
        (void)chart->grab();
    }

    // Only timed points and no plain latency list: the panel shows its data state and builds no
    // chart.
    void withoutSamplesThereIsNoChart()
    {
        MonitorsFixture f;
        OpenRow open(f, QJsonObject{{"avg_ms", 12},
                                    {"latency_points", QJsonArray{QJsonObject{{"value", 3}, {"timestamp", "2025-03-05T14:00:00Z"}}}}});
        QVERIFY(open.row->metricsPanel()->dataState()->isVisible());
        QVERIFY(!open.chart());
    }

    void theDataPanelListsFiguresAndRegions()
    {
        MonitorsFixture f;
        OpenRow open(f, timedWindow);
        const QList<MetricRow*> rows = open.row->metricsPanel()->findChildren<MetricRow*>();
        // Only avg_ms gives a figure row here, so exactly one MetricRow.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first()->accessibleName(), QStringLiteral("Avg Response: 610 ms"));
        // The 610 ms average is coloured with the red tint.
        QCOMPARE(rows.first()->content().valueColour, Tint::red);
        QStringList regions;
        // Region lines are found by their object name, in child order, which follows the order of
        // region_states.
        for (QWidget* line : open.row->metricsPanel()->findChildren<QWidget*>("regionLine"))
            regions << line->accessibleName();
        // The region's name is used when given and its id otherwise; 80.5 reads as 80ms.
        QCOMPARE(regions, (QStringList{"Frankfurt: UP, 120ms", "us-1: maintenance, 80ms"}));
    }

    // A region's name is the service's, of any length: its label shows what a screen can, and the
    // line reads the whole name.
    void aRegionNameAsLongAsAMessageShowsCutAndReadsWhole()
    {
        // Ten characters repeated 100000 times, a million characters in one name.
        const QString name = QStringLiteral("Frankfurt ").repeated(100000);
        QJsonObject window = timedWindow;
        window["region_states"] = QJsonArray{
            QJsonObject{{"region_id", "eu-1"}, {"region_name", name}, {"status", "UP"}, {"avg_ms", 120}}};
        MonitorsFixture f;
        OpenRow open(f, window);
        const QList<QWidget*> lines = open.row->metricsPanel()->findChildren<QWidget*>("regionLine");
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first()->accessibleName(), name + QStringLiteral(": UP, 120ms"));
        const QList<QLabel*> labels = lines.first()->findChildren<QLabel*>();
        const auto shown = std::find_if(labels.cbegin(), labels.cend(),
                                        [](const QLabel* label) { return label->text().startsWith(u"Frankfurt"); });
        QVERIFY(shown != labels.cend());
        // The visible text is the first longestLabel characters followed by an ellipsis, U+2026.
        QCOMPARE((*shown)->text(), name.left(longestLabel) + QChar(0x2026));
        // The label's own accessible name keeps the full name, as does the line's above.
        QCOMPARE((*shown)->accessibleName(), name);
    }

    // The open panel's figures, region lines, their dots and the chart's line read on the window
    // after the theme switched between light and dark.
    void theMetricsFollowAThemeSwitch_data()
    {
        // Each row supplies the palette the panel opens on and the one it switches to.
        ThemeReadability::addSwitchRows();
    }

    void theMetricsFollowAThemeSwitch()
    {
        QFETCH(QPalette, opened);
        QFETCH(QPalette, switchedTo);
        // Built from the opening palette and kept for the whole test.
        const ThemeReadability::AppPalette theme(opened);
        MonitorsFixture f;
        OpenRow open(f, timedWindow);
        // The switch happens after the panel is built, so its colours must follow the change
        // rather than be fixed at creation.
        QApplication::setPalette(switchedTo);
        QCoreApplication::processEvents();
        const QWidget* panel = open.row->metricsPanel();
        QStringList problems = ThemeReadability::unreadable(panel);
        const QColor window = panel->palette().color(QPalette::Window);
        // Each status dot must reach 3:1 against the panel's window colour after the switch.
        for (const StatusDot* dot : panel->findChildren<StatusDot*>()) {
            const double ratio = Contrast::ratio(dot->colour(), window);
            if (ratio < 3.0)
                problems << QStringLiteral("dot at %1:1").arg(ratio, 0, 'f', 2);
        }
        // Guards against the loop above passing only because there were no dots.
        QVERIFY(!panel->findChildren<StatusDot*>().isEmpty());
        // The chart's line.
        QVERIFY(open.chart());
        int lines = 0;
        // Counts the line series and checks each pen's contrast; exactly one is expected, so a
        // missing line cannot pass unnoticed.
        for (QAbstractSeries* series : open.chart()->chart()->series()) {
            if (auto* line = qobject_cast<QLineSeries*>(series)) {
                ++lines;
                const double ratio = Contrast::ratio(line->pen().color(), window);
                if (ratio < 3.0)
                    problems << QStringLiteral("chart line at %1:1").arg(ratio, 0, 'f', 2);
            }
        }
        QCOMPARE(lines, 1);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

    void theHeaderSymbolsFollowAThemeChange()
    {
        MonitorsFixture f;
        QWidget host;
        auto* row = new MonitorRowView(monitorM1(), &f.api, &host);
        host.show();
        // The colour of the most opaque pixel of an icon.
        auto inkOf = [](const QIcon& icon) {
            const QImage image = icon.pixmap(24).toImage();
            QColor ink(0, 0, 0, 0);
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    if (pixel.alpha() > ink.alpha())
                        ink = pixel;
                }
            }
            return ink;
        };
        const QPalette before = QApplication::palette();
        // A dark variant of the current palette: white text on near black windows and bases.
        QPalette dark = before;
        dark.setColor(QPalette::WindowText, Qt::white);
        dark.setColor(QPalette::Window, QColor(0x1e, 0x1e, 0x1e));
        dark.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
        QApplication::setPalette(dark);
        QApplication::processEvents();
        const QColor details = inkOf(row->detailsButton()->icon());
        const QColor latency = inkOf(row->latencyButton()->icon());
        // Restored before the checks, so a failing check cannot leave the dark palette set for
        // later tests.
        QApplication::setPalette(before);
        // Light ink on the dark theme (the secondary tint is lifted until it reads there).
        QVERIFY2(details.lightness() > 160, qPrintable(details.name()));
        QVERIFY2(latency.lightness() > 160, qPrintable(latency.name()));
    }

    // The icon-only buttons read at 3:1 at least against the row's background, as their icons are
    // drawn, in light and dark palettes alike (and each says what it does).
    void theIconOnlyButtonsReadOnLightAndDarkPalettes_data()
    {
        QTest::addColumn<QColor>("window");
        QTest::addColumn<QColor>("text");
        QTest::newRow("light, black text") << QColor("#efefef") << QColor("#000000");
        QTest::newRow("light, dark grey text") << QColor("#f6f5f4") << QColor("#2e3436");
        QTest::newRow("white, grey text") << QColor("#ffffff") << QColor("#505050");
        QTest::newRow("dark, white text") << QColor("#353535") << QColor("#ffffff");
        QTest::newRow("dark, off-white text") << QColor("#202326") << QColor("#fcfcfc");
        QTest::newRow("near black, light grey text") << QColor("#1e1e1e") << QColor("#c0c0c0");
    }

    void theIconOnlyButtonsReadOnLightAndDarkPalettes()
    {
        QFETCH(QColor, window);
        QFETCH(QColor, text);
        // Restores the starting palette on any exit from this test, including early returns from a
        // failed check.
        struct PaletteGuard
        {
            QPalette before = QApplication::palette();
            ~PaletteGuard() { QApplication::setPalette(before); }
        } guard;
        QPalette palette = guard.before;
        palette.setColor(QPalette::Window, window);
        palette.setColor(QPalette::WindowText, text);
        QApplication::setPalette(palette);

        MonitorsFixture f;
        QWidget host;
        auto* row = new MonitorRowView(monitorM1(), &f.api, &host);
        host.show();
        QApplication::processEvents();

        // WCAG contrast of two opaque colours.
        auto luminance = [](const QColor& c) {
            auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        auto contrast = [&](const QColor& a, const QColor& b) {
            const double la = luminance(a);
            const double lb = luminance(b);
            // The lighter luminance plus 0.05 over the darker plus 0.05: white on black gives 1.05
            // / 0.05 = 21.
            return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
        };
        for (QToolButton* button : {row->latencyButton(), row->detailsButton()}) {
            const QString name = QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
            QVERIFY(!name.isEmpty());
            // Either the button has no text, or its style shows only the icon.
            QVERIFY(button->text().isEmpty() || button->toolButtonStyle() == Qt::ToolButtonIconOnly);
            // The strongest ink of the icon as drawn, laid over the row's background.
            const QImage image = button->icon().pixmap(button->iconSize(), button->devicePixelRatioF()).toImage();
            // Starts at 1, the contrast of a colour with itself, which a fully transparent pixel
            // also yields after blending.
            double strongest = 1;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor ink = image.pixelColor(x, y);
                    const double a = ink.alphaF();
                    // Blends the pixel over the window by its alpha: at alpha 0.5 the result is
                    // half ink, half window.
                    const QColor over = QColor::fromRgbF(ink.redF() * a + window.redF() * (1 - a),
                                                         ink.greenF() * a + window.greenF() * (1 - a),
                                                         ink.blueF() * a + window.blueF() * (1 - a));
                    strongest = std::max(strongest, contrast(over, window));
                }
            }
            // The strongest blended pixel must reach 3:1; the message gives the button's
            // accessible name and its best ratio.
            QVERIFY2(strongest >= 3.0, qPrintable(QStringLiteral("%1: %2:1").arg(name).arg(strongest, 0, 'f', 2)));
        }
    }

    void thePanelShowsLoadingThenWhyThereIsNoWindowWithRetry()
    {
        MonitorsFixture f;
        // The empty metrics reply is held back 100 ms, so the loading state can be seen before it
        // arrives.
        f.fake.on("GET", "/user/api/monitors/metrics", Reply::json(R"({"metrics": {}})").after(100ms));
        QWidget host;
        auto* row = new MonitorRowView(monitorM1(), &f.api, &host);
        host.show();
        row->latencyButton()->click();
        MonitorMetricsPanel* panel = row->metricsPanel();
        // While loading, the panel shows its loading state and the spinner takes the place of the
        // hidden toggle.
        QVERIFY(panel->loadingState()->isVisible());
        QCOMPARE(panel->loadingLabel()->text(), QStringLiteral("Loading monitor metrics…"));
        QVERIFY(!row->latencyButton()->isVisible());
        QVERIFY(row->latencySpinner()->isVisible());
        // An empty metrics object leads to the no data state with its message and Retry, and the
        // toggle back and enabled.
        QTRY_VERIFY(panel->noDataState()->isVisible());
        QCOMPARE(panel->noDataLabel()->text(), QStringLiteral("The server returned no metrics for this monitor."));
        QVERIFY(panel->retryButton()->isVisible());
        QVERIFY(row->latencyButton()->isEnabled());
        // A short message stays on one line in a row that has the room.
        row->resize(600, row->heightForWidth(600) > 0 ? row->heightForWidth(600) : 300);
        QApplication::processEvents();
        // Less than two line spacings high means the message took one line.
        QVERIFY2(panel->noDataLabel()->height() < 2 * panel->noDataLabel()->fontMetrics().lineSpacing(),
                 qPrintable(QString::number(panel->noDataLabel()->height())));

        // Retry shows the loading state at once and sends a second request, the first being the
        // one the toggle made.
        panel->retryButton()->click();
        QVERIFY(panel->loadingState()->isVisible());
        QTRY_COMPARE(f.fake.requestCount(), 2);
    }

    // Showing and hiding the graph from the keyboard keeps the focus on the toggle: on the spinner
    // that stands in for it while the window loads (named as the toggle), back on the toggle once
    // it has loaded, and on it when the graph hides; Retry, which the loading hides, hands the
    // focus to the toggle too. It never jumps on to another control, and Tab goes on in reading
    // order from there.
    void switchingTheGraphByTheKeysKeepsTheFocusOnItsToggle()
    {
        MonitorsFixture f;
        // The 50 ms delay keeps the loading state up long enough to check where the focus sits
        // during it.
        f.fake.on("GET", "/user/api/monitors/metrics", Reply::json(R"({"metrics": {}})").after(50ms));
        QWidget host;
        // Line edits before and after the row give the focus chain neighbours, so a jump away from
        // the toggle can be seen.
        auto* layout = new QVBoxLayout(&host);
        auto* before = new QLineEdit(&host);
        auto* row = new MonitorRowView(monitorM1(), &f.api, &host);
        auto* after = new QLineEdit(&host);
        layout->addWidget(before);
        layout->addWidget(row);
        layout->addWidget(after);
        host.resize(600, 500);
        host.show();
        host.activateWindow();
        // Focus checks are only meaningful once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&host));
        QToolButton* toggle = row->latencyButton();
        // The focus must be on the toggle while it is both shown and enabled, not on it while
        // hidden.
        const auto focusOnToggle = [&] {
            return QApplication::focusWidget() == toggle && toggle->isVisible() && toggle->isEnabled();
        };
        // Walks the focus chain from the toggle back around to it; an empty string means reading
        // order holds.
        const auto readingOrderFault = [&] { return FocusChain::walkFault(toggle, toggle); };

        toggle->setFocus(Qt::TabFocusReason);
        QTest::keyClick(toggle, Qt::Key_Space);
        QVERIFY(row->controller()->isLoadingMetrics());
        // The toggle hides while loading, so its spinner holds the focus and carries the toggle's
        // name for its state.
        QCOMPARE(QApplication::focusWidget(), row->latencySpinner());
        QCOMPARE(QAccessible::queryAccessibleInterface(row->latencySpinner())->text(QAccessible::Name),
                 QStringLiteral("Hide latency graph"));
        QTRY_VERIFY(!row->controller()->isLoadingMetrics());
        QVERIFY2(focusOnToggle(), qPrintable(FocusChain::names({QApplication::focusWidget()}).join(u' ')));
        QVERIFY(row->metricsPanel()->noDataState()->isVisible());

        // Retry gets the focus first so that the loading it starts has to hand the focus on: to
        // the spinner, then to the toggle.
        QPushButton* retry = row->metricsPanel()->retryButton();
        retry->setFocus(Qt::TabFocusReason);
        QTest::keyClick(retry, Qt::Key_Space);
        QVERIFY(row->controller()->isLoadingMetrics());
        QCOMPARE(QApplication::focusWidget(), row->latencySpinner());
        QTRY_VERIFY(!row->controller()->isLoadingMetrics());
        QVERIFY(focusOnToggle());
        QString fault = readingOrderFault();
        QVERIFY2(fault.isEmpty(), qPrintable(fault));

        toggle->setFocus(Qt::TabFocusReason);
        QTest::keyClick(toggle, Qt::Key_Space);
        // Hiding needs no load, so the controller and the panel change at once and the focus stays
        // on the toggle.
        QVERIFY(!row->controller()->showingMetrics());
        QVERIFY(row->metricsPanel()->isHidden());
        QVERIFY(focusOnToggle());
        // With the graph hidden, the toggle's name turns to the showing action.
        QCOMPARE(toggle->accessibleName(), QStringLiteral("Show latency graph"));
        fault = readingOrderFault();
        QVERIFY2(fault.isEmpty(), qPrintable(fault));

        // Shown again without a window, it loads again: the same way round.
        QTest::keyClick(toggle, Qt::Key_Space);
        // Pressing again shows the graph, reloading as before, with the same focus path through
        // the spinner back to the toggle.
        QVERIFY(row->controller()->isLoadingMetrics());
        QCOMPARE(QApplication::focusWidget(), row->latencySpinner());
        QTRY_VERIFY(!row->controller()->isLoadingMetrics());
        QVERIFY(focusOnToggle());
    }

    void theTypeBadgeReadsInTheTextColourOnAFaintSecondaryFill()
    {
        QWidget host;
        QPalette palette = host.palette();
        palette.setColor(QPalette::WindowText, QColor(20, 30, 40));
        host.setPalette(palette);
        // Built without an api, so nothing is fetched; only the header is examined.
        auto* row = new MonitorRowView(monitorM1(), nullptr, &host);
        host.show();
        Badge* badge = row->typeBadge();
        QCOMPARE(badge->text(), QStringLiteral("CUSTOM"));
        // The badge's text takes the WindowText colour set on its host.
        QCOMPARE(badge->palette().color(QPalette::WindowText), QColor(20, 30, 40));
        // Its fill is the secondary tint at 15% opacity.
        QCOMPARE(badge->colour(), tintColor(Tint::secondary, row));
        QCOMPARE(badge->backgroundOpacity(), 0.15);
    }

    void serviceTextIsPlainText()
    {
        Monitor m = monitorM1();
        // A name with markup characters, to see that it is shown and read as typed.
        m.name = "<b>API</b> & <img src=x>";
        MonitorRowView row(m, nullptr);
        // The row reads as the name, the status word and the type badge's text, separated by
        // commas.
        QCOMPARE(row.accessibleName(), QStringLiteral("<b>API</b> & <img src=x>, Operational, CUSTOM"));
        // Plain text format keeps the status label from interpreting markup.
        QCOMPARE(row.statusWord()->textFormat(), Qt::PlainText);
    }
};

// Creates the application object the widgets need and runs each private slot as a test, with data
// rows where a _data slot exists.
QTEST_MAIN(MonitorRowViewTest)
#include "MonitorRowViewTest.moc"
