// The monitor detail screen under the offscreen platform: what it shows of a monitor, which
// addresses become links, the overlay during an action and the alert after a failure.
#include "Alerts.h"
#include "Badge.h"
#include "BusyOverlay.h"
#include "MarqueeText.h"
#include "MonitorDetailView.h"
#include "MonitorsFixture.h"
#include "NavigationStack.h"
#include "SymbolBadge.h"
#include "TextStyle.h"
#include "ThemeReadability.h"
#include "Tint.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTextDocument>

using namespace std::chrono_literals;
using Reply = FakeService::Reply;

// Registers Tint with Qt's meta-type system so the data columns can hold it and QFETCH can read it
// back; without this the data-driven header test does not compile.
Q_DECLARE_METATYPE(Tint)

namespace {

// Builds the monitor every test starts from. The status and the isPaused flag are set together, so
// a paused monitor is never shown with a running status. Its TCP type is what makes the type badge
// read "TCP".
Monitor monitor(bool paused = false)
{
    Monitor m;
    // The id "m1" is what the faked "/user/api/monitors/m1/run" route in the action test matches.
    m.id = "m1";
    m.name = "Checkout API";
    m.type = Monitor::MonitorType::tcp;
    m.status = paused ? Monitor::MonitorStatus::paused : Monitor::MonitorStatus::degraded;
    m.isPaused = paused;
    return m;
}

} // namespace

class MonitorDetailViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theHeaderShowsNameStatusAndType_data()
    {
        QTest::addColumn<bool>("paused");
        QTest::addColumn<QString>("status");
        QTest::addColumn<Tint>("statusTint");
        QTest::addColumn<QString>("button");
        QTest::addColumn<Tint>("buttonTint");
        // The two rows cover both states. A running (degraded) monitor shows an orange status and
        // an orange "Pause Monitor". A paused monitor shows a secondary-tinted status and a green
        // "Resume Monitor".
        QTest::newRow("a running monitor offers Pause in orange") << false << "Degraded" << Tint::orange << "Pause Monitor" << Tint::orange;
        QTest::newRow("a paused monitor offers Resume in green") << true << "Paused" << Tint::secondary << "Resume Monitor" << Tint::green;
    }

    void theHeaderShowsNameStatusAndType()
    {
        QFETCH(bool, paused);
        QFETCH(QString, status);
        QFETCH(Tint, statusTint);
        QFETCH(QString, button);
        QFETCH(Tint, buttonTint);
        // No service is passed (nullptr), because this test only reads the header and clicks
        // nothing.
        MonitorDetailView view(monitor(paused), nullptr, {});
        QCOMPARE(view.windowTitle(), QStringLiteral("Monitor Details"));
        QCOMPARE(view.title()->text(), QStringLiteral("Checkout API"));
        QCOMPARE(view.title()->height(), 34);
        QCOMPARE(view.statusBadge()->accessibleName(), status);
        // The status symbol sits inside the badge, on the status colour made faint.
        QCOMPARE(view.statusBadge()->colour(), tintColor(statusTint, &view));
        // Only two rows exist, so the ternary maps orange to the triangle symbol and every other
        // tint to the pause circle.
        QCOMPARE(view.statusBadge()->symbol(), statusTint == Tint::orange ? QStringLiteral("exclamationmark.triangle.fill")
                                                                            : QStringLiteral("pause.circle.fill"));
        QCOMPARE(view.statusBadge()->text(), status);
        QCOMPARE(view.typeBadge()->accessibleName(), QStringLiteral("TCP"));
        QCOMPARE(view.pauseResumeButton()->text(), button);
        // The button is checked against tintFill, a different helper from the tintColor used for
        // the badge.
        QCOMPARE(view.pauseResumeButton()->palette().color(QPalette::Button), tintFill(buttonTint, &view));
        QCOMPARE(view.runCheckButton()->text(), QStringLiteral("Run Check"));
        QCOMPARE(view.closeButton()->text(), QStringLiteral("Close"));
        // This floor of 400 pairs with the check at the end of onlyWebAddressesAreLinks, which
        // requires the details box to fit within 400.
        QVERIFY(view.minimumSizeHint().width() >= 400);
    }

    // The badges, the details' names and the box's symbol read on the window after the theme
    // switched between light and dark while the screen was open.
    void everyTextReadsAfterAThemeSwitch_data()
    {
        // The rows come from the helper as two QPalette columns, "opened" and "switchedTo".
        ThemeReadability::addSwitchRows();
    }

    void everyTextReadsAfterAThemeSwitch()
    {
        QFETCH(QPalette, opened);
        QFETCH(QPalette, switchedTo);
        const ThemeReadability::AppPalette theme(opened);
        Monitor m = monitor();
        // A URL and an interval are set so the URL and Interval detail rows exist and get checked
        // for readability too.
        m.url = "db.internal:5432";
        m.intervalSeconds = 60;
        MonitorDetailView view(m, nullptr, {});
        view.show();
        // The test waits for the window to be exposed before switching, so the palette changes
        // while the screen is open, which is the case under test.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QApplication::setPalette(switchedTo);
        // Events are processed so the palette change reaches the widgets before unreadable()
        // inspects them.
        QCoreApplication::processEvents();
        const QStringList problems = ThemeReadability::unreadable(&view);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

    void theDetailsBoxShowsOnlyWhatTheMonitorHas()
    {
        Monitor m = monitor();
        MonitorDetailView bare(m, nullptr, {});
        QCOMPARE(bare.detailsBox()->findChild<QLabel*>("detailsLabel")->text(), QStringLiteral("Details"));
        // A monitor with no URL, interval or config date gets no row for any of them, rather than
        // empty rows.
        QVERIFY(!bare.detailValue("URL") && !bare.detailValue("Interval") && !bare.detailValue("Config Updated"));

        m.url = "db.internal:5432";
        // An interval of zero still counts as a value and shows as "0s".
        m.intervalSeconds = 0;
        m.configUpdatedAt = QDateTime(QDate(2025, 3, 5), QTime(12, 0), Qt::UTC);
        MonitorDetailView full(m, nullptr, {});
        QCOMPARE(full.detailValue("Interval")->text(), QStringLiteral("0s"));
        // The expected text is built the same way the date should be shown: the UTC time converted
        // to local time, reduced to its date, in the short locale format. This keeps the test
        // independent of time zone and locale.
        QCOMPARE(full.detailValue("Config Updated")->text(),
                 QLocale().toString(m.configUpdatedAt->toLocalTime().date(), QLocale::ShortFormat));
        QCOMPARE(full.detailValue("Interval")->accessibleName(), QStringLiteral("Interval: 0s"));
    }

    void onlyWebAddressesAreLinks_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<Qt::TextFormat>("format");
        QTest::addColumn<QString>("text");
        // The "&" in the query is escaped as "&amp;" in both the href and the shown text.
        QTest::newRow("https is a link") << "https://example.com/a?b=1&c=2" << Qt::RichText
                                         << "<a href=\"https://example.com/a?b=1&amp;c=2\">https://example.com/a?b=1&amp;c=2</a>";
        QTest::newRow("a file address is plain text") << "file:///etc/passwd" << Qt::PlainText << "file:///etc/passwd";
        QTest::newRow("a tcp target is plain text") << "tcp://db:5432" << Qt::PlainText << "tcp://db:5432";
        // An empty expected text marks a row where no URL label should exist at all.
        QTest::newRow("markup does not parse as an address: no row") << "https://x.test/<b>" << Qt::PlainText << "";
        // For the long address, the shown text is the address elided in the middle to 280 pixels
        // in the subheadline font and then HTML-escaped. The href is the QUrl-encoded form,
        // escaped.
        const QString longAddress = "https://shop.example.com/health/checks/storefront/eu-west-1/primary?probe=full"
                                    "&include=cdn,search,cart,checkout&timeout=30";
        const QString shortened = QFontMetrics(textStyleFont(TextStyle::subheadline))
                                      .elidedText(longAddress, Qt::ElideMiddle, 280)
                                      .toHtmlEscaped();
        QTest::newRow("a long address is shortened in its middle, not widening the screen")
            << longAddress << Qt::RichText
            << "<a href=\"" + QString::fromUtf8(QUrl(longAddress).toEncoded()).toHtmlEscaped() + "\">" + shortened + "</a>";
        // A plain-text target is elided the same way but not escaped, since it is not rich text.
        QTest::newRow("a long plain address is shortened too")
            << "tcp://db.internal:5432/" + QString(120, u'a') << Qt::PlainText
            << QFontMetrics(textStyleFont(TextStyle::subheadline))
                   .elidedText("tcp://db.internal:5432/" + QString(120, u'a'), Qt::ElideMiddle, 280);
    }

    void onlyWebAddressesAreLinks()
    {
        QFETCH(QString, url);
        QFETCH(Qt::TextFormat, format);
        QFETCH(QString, text);
        Monitor m = monitor();
        m.url = url;
        MonitorDetailView view(m, nullptr, {});
        QLabel* value = view.detailValue("URL");
        if (text.isEmpty()) {
            QVERIFY(!value);
            return;
        }
        QVERIFY(value);
        QCOMPARE(value->textFormat(), format);
        // The link's colour is the theme's business (LinkLabelTest); here only what it links and says.
        QCOMPARE(value->text().remove(QRegularExpression(QStringLiteral(" style=\"[^\"]*\""))), text);
        QVERIFY(!value->openExternalLinks());
        // The accessible name carries the whole address, not the elided one.
        QCOMPARE(value->accessibleName(), QStringLiteral("URL: ") + url);
        // The tip shows the address as written ("&" as "&"), whatever Qt takes it for.
        QVERIFY(Qt::mightBeRichText(value->toolTip()));
        // The tooltip is parsed as HTML and its plain text compared, so the "&amp;" in the markup
        // reads back as "&".
        QTextDocument tip;
        tip.setHtml(value->toolTip());
        QCOMPARE(tip.toPlainText(), url);
        // Fits the screen at its smallest width.
        QVERIFY(view.detailsBox()->minimumSizeHint().width() <= 400);
    }

    // An address as long as a message shows its two ends on one line and a tip of what a screen
    // can show, at a cost that does not grow with it; a screen reader reads it whole.
    void aMegabyteAddressShowsItsEndsAndReadsWhole_data()
    {
        QTest::addColumn<QString>("url");
        // Each address is over a million characters: a prefix, 1,000,000 'a' characters, then
        // "/end".
        QTest::newRow("a link") << QStringLiteral("https://example.com/") + QString(1000000, u'a') + QStringLiteral("/end");
        QTest::newRow("plain text") << QStringLiteral("tcp://db:5432/") + QString(1000000, u'a') + QStringLiteral("/end");
    }

    void aMegabyteAddressShowsItsEndsAndReadsWhole()
    {
        QFETCH(QString, url);
        Monitor m = monitor();
        m.url = url;
        MonitorDetailView view(m, nullptr, {});
        QLabel* value = view.detailValue("URL");
        QVERIFY(value);
        QTextDocument shown;
        // Plain-text labels are escaped first so setHtml takes them literally. Either way,
        // toPlainText yields what the label displays.
        shown.setHtml(value->textFormat() == Qt::RichText ? value->text() : value->text().toHtmlEscaped());
        const QString text = shown.toPlainText();
        // The label shows fewer than 200 characters however long the address is. On failure the
        // actual size is printed.
        QVERIFY2(text.size() < 200, qPrintable(QString::number(text.size())));
        QVERIFY(text.startsWith(url.left(10)));
        // The start (the first ten characters) and the "a/end" tail both survive, which shows the
        // elision is in the middle.
        QVERIFY(text.endsWith(QStringLiteral("a/end")));
        QCOMPARE(value->accessibleName(), QStringLiteral("URL: ") + url);
        QTextDocument tip;
        tip.setHtml(value->toolTip());
        // The tooltip is capped at MarqueeText::longestLine plus one character and still begins
        // with the address's first 30 characters.
        QVERIFY(tip.toPlainText().size() <= MarqueeText::longestLine + 1);
        QVERIFY(tip.toPlainText().startsWith(url.left(30)));
    }

    void anActionCoversTheScreenAndAFailureShowsTheAlert()
    {
        MonitorsFixture f;
        // The 100 ms delay keeps the request in flight, so the busy checks straight after the
        // click see the action running.
        f.fake.on("POST", "/user/api/monitors/m1/run", Reply::json("{}", 503).after(100ms));
        // The view is pushed onto a stack so the last check can confirm that a failure leaves the
        // screen on top.
        NavigationStack stack(new QWidget);
        auto* view = new MonitorDetailView(monitor(), &f.api, {});
        stack.push(view);
        stack.show();

        view->runCheckButton()->click();
        QVERIFY(view->busyOverlay()->isBusy());
        QVERIFY(!view->pauseResumeButton()->isEnabled());
        QVERIFY(view->closeButton()->isEnabled()); // the toolbar stays usable
        // QTRY_VERIFY polls until the delayed 503 reply produces the alert.
        QTRY_VERIFY(Alerts::current(view));
        QMessageBox* box = Alerts::current(view);
        QCOMPARE(box->text(), QStringLiteral("Error"));
        QCOMPARE(box->informativeText(), QStringLiteral("Server returned HTTP status code 503."));
        // By the time the alert is shown, the overlay has cleared and Run Check is enabled again.
        QVERIFY(!view->busyOverlay()->isBusy());
        QVERIFY(view->runCheckButton()->isEnabled());
        // Clicking the alert's first button dismisses it. After that, the controller is expected
        // to clear both the alert flag and the stored error.
        box->buttons().first()->click();
        QTRY_VERIFY(!view->controller()->showErrorAlert());
        QVERIFY(!view->controller()->actionError());
        QCOMPARE(stack.top(), view); // the screen stays open
    }
};

// Creates the application and runs each private slot in turn. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(MonitorDetailViewTest)
#include "MonitorDetailViewTest.moc"
