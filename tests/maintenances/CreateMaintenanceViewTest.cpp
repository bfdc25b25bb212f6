/*
 * Drives the create-maintenance sheet end to end against a fake service. Each test builds a Sheet,
 * which loads a fixture account, shows a parent window and presents the sheet for page p1; every
 * maintenance handed to the creation callback is recorded. Tests then type or pick through the
 * sheet's exposed widgets and check either the Save rule or the POST bodies the fake service
 * recorded. init fixes the clock to now and main puts the process in Asia/Kolkata, so default
 * dates and picked local times have known UTC strings. The loader fills the pickers
 * asynchronously, so tests wait on its loading flags before choosing.
 */
#include "MaintenanceTestSupport.h"


#include "Alerts.h"
#include "BusyOverlay.h"
#include "Clock.h"
#include "ComponentChoice.h"
#include "ComponentChoiceLoader.h"
#include "CreateMaintenanceView.h"
#include "DateTimePicker.h"
#include "LargeComponentGroup.h"
#include "OptionPicker.h"
#include "PickerDriver.h"
#include "PlainTextEditor.h"
#include "ThemeReadability.h"
#include "ThreadAllocation.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QJsonDocument>
#include <QApplication>
#include <QCalendarWidget>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimeEdit>

namespace {

// Milliseconds on purpose: the service is sent whole seconds.
const QDateTime now(QDate(2025, 3, 1), QTime(12, 0, 30, 250), Qt::UTC);
// Route of the create request. Tests match recorded POSTs against it and register delayed or
// failing replies on it.
const QByteArray createPath = "/user/api/v1/maintenances";

// Page p1: group "Front" holds Web (two monitors) and API (none); group "Empty" has nothing.
const char* const componentAccount = R"({
  "maintenances": [],
  "components": [
    {"id": "c-web", "name": "Web", "component_group_id": "g1", "status_page_id": "p1"},
    {"id": "c-api", "name": "API", "component_group_id": "g1", "status_page_id": "p1"}
  ],
  "component_groups": [
    {"id": "g1", "name": "Front", "status_page_id": "p1"},
    {"id": "g2", "name": "Empty", "status_page_id": "p1"}
  ],
  "component_monitors": [
    {"id": "m-http", "name": "HTTPS probe", "component_id": "c-web"},
    {"id": "m-dns", "name": "DNS probe", "component_id": "c-web"}
  ]
})";

// Routes behind the component and monitor loads. Tests register failing or delayed replies on them
// to see how the pickers cope.
const QByteArray monitorsPath = "/user/api/monitors";
const QByteArray componentsPath = "/user/api/components";

using PickerDriver::choose;
using PickerDriver::entryNames;

// One presented sheet per test. view is a QPointer, so it turns null once the sheet is deleted,
// and tests wait on that to know the sheet closed. created collects what the creation callback
// receives. The callback captures this, so a Sheet has to stay where it was built.
struct Sheet
{
    MaintenanceFixture f;
    QWidget window;
    QList<Maintenance> created;
    QPointer<CreateMaintenanceView> view;

    explicit Sheet(const char* account = componentAccount)
    {
        f.fake.setAccount(account);
        present();
    }
    explicit Sheet(const QJsonObject& account)
    {
        f.fake.setAccount(account);
        present();
    }

    void present()
    {
        // The parent window is sized and shown first, so the window-modal sheet has a visible
        // parent to open over.
        window.resize(700, 800);
        window.show();
        view = CreateMaintenanceView::present(QStringLiteral("p1"), &f.api,
                                              [this](const Maintenance& m) { created.append(m); }, &window);
    }

    // Only POSTs count. The component and monitor loads are GETs to the same fake service and
    // would otherwise look like creations.
    QList<FakeService::Request> posts() const
    {
        QList<FakeService::Request> out;
        for (const FakeService::Request& r : f.fake.requests()) {
            if (r.method == "POST")
                out.append(r);
        }
        return out;
    }
};

// Builds the expected create body for title Kernel with the default window: now without its
// milliseconds, and an hour later. Each entry of fields overwrites or adds its key, and an
// undefined value removes the key. For example, bodyWith({{"title", "  Kernel "}}) keeps both
// dates and replaces only the title.
QJsonObject bodyWith(const QJsonObject& fields)
{
    QJsonObject body{{"title", "Kernel"}, {"status_page_id", "p1"},
                     {"start_at", "2025-03-01T12:00:30Z"}, {"end_at", "2025-03-01T13:00:30Z"}};
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (it.value().isUndefined())
            body.remove(it.key());
        else
            body.insert(it.key(), it.value());
    }
    return body;
}

// Returns the first message-box button whose visible text matches, or nullptr when none does.
QAbstractButton* boxButtonOf(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

class CreateMaintenanceViewTest : public QObject
{
    Q_OBJECT

private slots:
    // Every test sees the same now, so the default start and end are predictable.
    void init() { Clock::setFixed(now); }
    void cleanup()
    {
        Clock::reset();
        // A zero wait gives the event loop one turn, so work queued by a closing sheet finishes
        // before the next test starts.
        QTest::qWait(0);
    }

    // The sheet's captions and hints read on the window after the theme switched between light
    // and dark while it was open.
    void theCaptionsFollowAThemeSwitch_data()
    {
        ThemeReadability::addSwitchRows();
    }

    void theCaptionsFollowAThemeSwitch()
    {
        QFETCH(QPalette, opened);
        QFETCH(QPalette, switchedTo);
        // theme is built from opened before the sheet exists. The sheet is first laid out under
        // that palette and only then sees the switch.
        const ThemeReadability::AppPalette theme(opened);
        Sheet s;
        QVERIFY(QTest::qWaitForWindowExposed(s.view));
        QApplication::setPalette(switchedTo);
        QCoreApplication::processEvents();
        // Any problems unreadable reports for the sheet are joined into the failure message.
        const QStringList problems = ThemeReadability::unreadable(s.view);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

    void opensWindowModalWithAnHourFromNow()
    {
        Sheet s;
        QVERIFY(s.view->isVisible()); // open(), not exec(): present() came back
        QCOMPARE(s.view->windowModality(), Qt::WindowModal);
        QCOMPARE(s.view->windowTitle(), QStringLiteral("New Maintenance"));
        // The picker holds now to the millisecond. Only the request body drops the .250 s, as
        // sendsTheExactBody checks.
        QCOMPARE(s.view->startPicker()->dateTime(), now);
        QCOMPARE(s.view->endPicker()->dateTime(), now.addSecs(3600));
        // An empty title keeps Save off, even though the default end already follows the start by
        // an hour.
        QVERIFY(!s.view->saveButton()->isEnabled());
        QTest::keyClicks(s.view->titleField(), QStringLiteral("K"));
        QVERIFY(s.view->saveButton()->isEnabled());
        QCOMPARE(s.view->titleField()->accessibleName(), QStringLiteral("Maintenance Title"));
        QCOMPARE(s.view->startPicker()->accessibleName(), QStringLiteral("Start"));
        QCOMPARE(s.view->endPicker()->timeEdit()->accessibleName(), QStringLiteral("End time"));
        // An empty list means no control of the sheet was reported without an accessible name.
        QCOMPARE(unnamedOwnControls(s.view), QStringList());
    }

    void saveRule_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("endMinutes"); // after the start
        QTest::addColumn<bool>("enabled");
        QTest::newRow("title and an end after the start") << "Kernel" << 1 << true;
        // Spaces alone count as no title, although a title that has text is sent untrimmed.
        QTest::newRow("only spaces") << "   " << 60 << false;
        QTest::newRow("end equal to the start") << "Kernel" << 0 << false;
        QTest::newRow("end before the start") << "Kernel" << -60 << false;
    }
    void saveRule()
    {
        QFETCH(QString, title);
        QFETCH(int, endMinutes);
        QFETCH(bool, enabled);
        Sheet s;
        s.view->titleField()->setText(title);
        // The end is set relative to the start picker rather than to now, so 0 minutes gives
        // exactly equal instants.
        s.view->endPicker()->setDateTime(s.view->startPicker()->dateTime().addSecs(endMinutes * 60));
        QCOMPARE(s.view->saveButton()->isEnabled(), enabled);
        // create is called directly, not through the button, to show the rule holds in the method
        // too: a disabled sheet posts nothing.
        s.view->create();
        if (enabled) {
            QTRY_COMPARE(s.posts().size(), 1);
        } else {
            // When nothing is sent there is no event to wait for, so a short wait gives any stray
            // request time to reach the fake service.
            QTest::qWait(50);
            QVERIFY(s.posts().isEmpty());
        }
    }

    void sendsTheExactBody_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("pickTimes");
        QTest::addColumn<QJsonObject>("body");
        // With now at 12:00:30.250 UTC, the body carries 12:00:30Z and 13:00:30Z; the quarter
        // second is gone from both.
        QTest::newRow("defaults: now and an hour later, in whole seconds")
            << "Kernel" << "" << false << bodyWith({});
        QTest::newRow("a title is sent untrimmed")
            << "  Kernel " << "" << false << bodyWith({{"title", "  Kernel "}});
        QTest::newRow("a message of spaces is sent")
            << "Kernel" << "   " << false << bodyWith({{"message", "   "}});
        // Only U+2029 changes, into a newline. U+00A0 and U+2028 reach the service unchanged.
        QTest::newRow("no-break spaces and line separators go as typed, a paragraph break as LF")
            << "Kernel" << QStringLiteral("a\u00a0b\u2028c\u2029d") << false
            << bodyWith({{"message", QStringLiteral("a\u00a0b\u2028c\nd")}});
        // Picked as 09:15 and 11:00 on 10 March in Asia/Kolkata (UTC+05:30).
        QTest::newRow("picked local times go out in UTC")
            << "Kernel" << "Body" << true
            << bodyWith({{"message", "Body"}, {"start_at", "2025-03-10T03:45:00Z"}, {"end_at", "2025-03-10T05:30:00Z"}});
    }
    void sendsTheExactBody()
    {
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(bool, pickTimes);
        QFETCH(QJsonObject, body);
        Sheet s;
        s.view->titleField()->setText(title);
        s.view->messageEditor()->setPlainText(message);
        // 09:15 and 11:00 in Kolkata, five and a half hours ahead of UTC, become 03:45Z and 05:30Z
        // on the same day.
        if (pickTimes) {
            s.view->startPicker()->calendar()->setSelectedDate(QDate(2025, 3, 10));
            s.view->startPicker()->timeEdit()->setTime(QTime(9, 15));
            s.view->endPicker()->calendar()->setSelectedDate(QDate(2025, 3, 10));
            s.view->endPicker()->timeEdit()->setTime(QTime(11, 0));
        }
        QVERIFY(s.view->saveButton()->isEnabled());
        // Clicking the real button covers the wiring from Save to create as well as create itself.
        QTest::mouseClick(s.view->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(s.posts().size(), 1);
        // A successful creation closes and deletes the sheet, which nulls the QPointer.
        QTRY_VERIFY(!s.view);
        const QList<FakeService::Request> posts = s.posts();
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts[0].rawPath, createPath);
        QCOMPARE(posts[0].header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(posts[0].json().toObject(), body);
        // The callback runs exactly once, and the created title keeps the spaces as typed.
        QCOMPARE(s.created.size(), 1);
        QCOMPARE(s.created[0].title, title);
    }

    void whileCreatingTheSheetCannotCloseAndSaveIsOff()
    {
        Sheet s;
        // The 300 ms delay keeps the POST in flight while the rest of the test pokes at the sheet.
        s.f.fake.on("POST", createPath,
                    FakeService::Reply::json(QJsonObject{{"data", maintenanceRecord("m9", "p1")}})
                        .after(std::chrono::milliseconds(300)));
        s.view->titleField()->setText(QStringLiteral("Kernel"));
        s.view->create();
        QVERIFY(s.view->isCreating());
        QVERIFY(s.view->overlay()->isBusy());
        QCOMPARE(s.view->overlay()->text(), QStringLiteral("Creating..."));
        QVERIFY(!s.view->saveButton()->isEnabled());
        QVERIFY(!s.view->cancelButton()->isEnabled());
        QVERIFY(!s.view->titleField()->isEnabled());
        // Neither Escape nor the window's close button may close the sheet mid-request.
        s.view->reject(); // Escape
        s.view->close();  // the window's close button
        QVERIFY(s.view->isVisible());
        // A second create while the first is running must not send again, so posts stays at one.
        s.view->create();
        QTRY_VERIFY(!s.view);
        QCOMPARE(s.posts().size(), 1);
        QCOMPARE(s.created.size(), 1);
        QCOMPARE(s.created[0].id, QStringLiteral("m9"));
    }

    void aFailedCreationKeepsEverythingAndShowsTheError()
    {
        Sheet s;
        // Status 422 with an empty object fails the request. The expected error text carries only
        // the status code.
        s.f.fake.on("POST", createPath, FakeService::Reply::json(R"({})", 422));
        s.view->titleField()->setText(QStringLiteral("Kernel"));
        s.view->messageEditor()->setPlainText(QStringLiteral("Body"));
        s.view->create();
        // The error arrives asynchronously, so the test waits for errorMessage to be set.
        QTRY_VERIFY(s.view->errorMessage());
        QCOMPARE(*s.view->errorMessage(), QStringLiteral("Server returned HTTP status code 422."));
        QMessageBox* box = Alerts::current(s.view);
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Error"));
        QVERIFY(!s.view->isCreating());
        QVERIFY(!s.view->overlay()->isBusy());
        // Nothing typed is cleared, so the user can correct the sheet and retry.
        QCOMPARE(s.view->titleField()->text(), QStringLiteral("Kernel"));
        QCOMPARE(s.view->messageEditor()->toPlainText(), QStringLiteral("Body"));
        QVERIFY(s.view->saveButton()->isEnabled());
        QVERIFY(s.created.isEmpty());
        QVERIFY(s.view->isVisible());
    }

    void theComponentChoiceNarrowsTheWindow_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("monitor");
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("the whole page sends no ids") << "" << "" << "" << bodyWith({});
        // Each id goes as a single string, not an array, as the expected bodies show.
        QTest::newRow("a component without monitors sends only the component")
            << "g1" << "c-api" << "" << bodyWith({{"affected_components", "c-api"}});
        QTest::newRow("a component with monitors needs none of them")
            << "g1" << "c-web" << "" << bodyWith({{"affected_components", "c-web"}});
        QTest::newRow("a chosen monitor goes beside its component")
            << "g1" << "c-web" << "m-dns"
            << bodyWith({{"affected_components", "c-web"}, {"affected_monitor_ids", "m-dns"}});
    }
    void theComponentChoiceNarrowsTheWindow()
    {
        QFETCH(QString, group);
        QFETCH(QString, component);
        QFETCH(QString, monitor);
        QFETCH(QJsonObject, body);
        Sheet s;
        // Choosing before the components arrive would find the pickers empty.
        QTRY_VERIFY(!s.view->loader()->isLoadingComponents());
        s.view->titleField()->setText(QStringLiteral("Kernel"));
        if (!group.isEmpty()) {
            choose(s.view->groupPicker(), group);
            // A group without a component is an incomplete choice, so Save turns off even with a
            // title.
            QVERIFY(!s.view->saveButton()->isEnabled()); // a group needs a component
            QCOMPARE(s.view->hintLabel()->text(),
                     QStringLiteral("Choose the affected component and, optionally, one monitor."));
            choose(s.view->componentPicker(), component);
            QTRY_VERIFY(!s.view->loader()->isLoadingMonitors());
            // The monitor picker shows only for a component that has monitors. In componentAccount
            // that is c-web, with two.
            QCOMPARE(s.view->monitorPicker()->isVisibleTo(s.view),
                     component == u"c-web");
        }
        // An empty monitor leaves the all-monitors entry chosen, so no affected_monitor_ids key is
        // sent.
        if (!monitor.isEmpty())
            choose(s.view->monitorPicker(), monitor);
        QVERIFY(s.view->saveButton()->isEnabled());
        s.view->create();
        QTRY_VERIFY(!s.view);
        QCOMPARE(s.posts().size(), 1);
        QCOMPARE(s.posts()[0].json().toObject(), body);
    }

    void thePickersOfferThePagesGroupsComponentsAndMonitors()
    {
        Sheet s;
        QTRY_VERIFY(!s.view->loader()->isLoadingComponents());
        QCOMPARE(s.view->hintLabel()->text(), QStringLiteral("Leave this as Entire status page for page-wide maintenance."));
        QVERIFY(!s.view->componentPicker()->isVisibleTo(s.view));
        // Group g2 has no components and does not appear in the list.
        QCOMPARE(entryNames(s.view->groupPicker()), (QStringList{"Entire status page", "Front"}));
        choose(s.view->groupPicker(), QStringLiteral("g1"));
        // Components come sorted by name, API before Web, after the placeholder entry.
        QCOMPARE(entryNames(s.view->componentPicker()), (QStringList{"Select a component", "API", "Web"}));
        choose(s.view->componentPicker(), QStringLiteral("c-web"));
        QTRY_VERIFY(!s.view->loader()->isLoadingMonitors());
        // Monitors keep the account's order, HTTPS probe before DNS probe, after the all-monitors
        // entry.
        QCOMPARE(entryNames(s.view->monitorPicker()),
                     (QStringList{"All monitors on this component", "HTTPS probe", "DNS probe"}));
        choose(s.view->monitorPicker(), QStringLiteral("m-http"));

        // Back to the whole page: component, monitor and monitor list go.
        choose(s.view->groupPicker(), QString());
        QVERIFY(s.view->selectedComponentID().isEmpty());
        QVERIFY(s.view->selectedMonitorID().isEmpty());
        QVERIFY(s.view->loader()->componentMonitors().isEmpty());
        QVERIFY(!s.view->monitorPicker()->isVisibleTo(s.view));
        // With nothing chosen, affectedComponents is empty too, like the whole-page row of
        // theComponentChoiceNarrowsTheWindow.
        QCOMPARE(s.view->affectedComponents(), std::nullopt);
    }

    // The title and the dates decide only whether Save is enabled. The pickers are not worked out
    // anew at each key: that sorted the chosen group's components again for every key typed, so a
    // title typed over a group of thousands lagged behind the keyboard. The work is counted, not
    // timed: a title's keys together allocate less than working the pickers out once.
    void typingATitleOverALargeGroupLeavesThePickersAsTheyAre()
    {
        // 3000 components in one group make a repeated rebuild of the component options far dearer
        // than a title keystroke.
        constexpr int components = 3000;
        Sheet s(largeComponentGroupAccount(components));
        QTRY_VERIFY(!s.view->loader()->isLoadingComponents());
        choose(s.view->groupPicker(), QStringLiteral("g1"));
        const QList<PickerOption> options = s.view->componentPicker()->options();
        // One entry per component, plus the placeholder.
        QCOMPARE(options.size(), components + 1);
        // Pins the first real entry, so a rebuild in another order would show up as a different
        // list.
        QCOMPARE(options.at(1).tag, QStringLiteral("c%1").arg(components - 1));

        // Rebuilds the component options for g1 from the loader's data and checks they equal the
        // sheet's. This is the single unit of work that the keystrokes are measured against.
        const auto workThePickersOut = [&] {
            QCOMPARE(ComponentChoice::componentOptions(s.view->loader()->components(),
                                                       s.view->loader()->componentGroups(), QStringLiteral("g1")),
                     options);
        };
        // An empty string is the passing result. Any other text becomes the comparison failure
        // shown.
        QCOMPARE(ThreadAllocation::typingOutweighs(s.view->titleField(), 20, workThePickersOut,
                                                   QStringLiteral("the pickers")),
                 QString());
        QVERIFY(!s.view->saveButton()->isEnabled()); // no component yet
        choose(s.view->componentPicker(), QStringLiteral("c7"));
        QTRY_VERIFY(!s.view->loader()->isLoadingMonitors());
        QVERIFY(s.view->saveButton()->isEnabled());
        s.view->titleField()->clear();
        QVERIFY(!s.view->saveButton()->isEnabled());
        QTest::keyClicks(s.view->titleField(), QStringLiteral("K"));
        QVERIFY(s.view->saveButton()->isEnabled());
        // An end a minute before the start turns Save off again.
        s.view->endPicker()->setDateTime(s.view->startPicker()->dateTime().addSecs(-60));
        QVERIFY(!s.view->saveButton()->isEnabled());
        // After all the typing, the picker holds the same options and still has c7 chosen.
        QCOMPARE(s.view->componentPicker()->options(), options);
        QCOMPARE(s.view->componentPicker()->currentTag(), QStringLiteral("c7"));
    }

    // Each keystroke in the title decides whether Save is enabled, without reading the message:
    // reading it whole cost its length at every key, so typing beside a long one lagged. The work
    // is counted, not timed: a title's keys together allocate less than reading the message once.
    void typingATitleBesideALongMessageDecidesSaveAlone()
    {
        Sheet s;
        QTRY_VERIFY(!s.view->loader()->isLoadingComponents());
        // 200000 repetitions of a five-character word make a message of one million characters.
        const QString message = QStringLiteral("word ").repeated(200000);
        s.view->messageEditor()->setText(message);
        // No title yet: a long message alone does not enable Save.
        QVERIFY(!s.view->saveButton()->isEnabled());
        const auto readTheMessage = [&] { QCOMPARE(s.view->messageEditor()->text().size(), message.size()); };
        QCOMPARE(ThreadAllocation::typingOutweighs(s.view->titleField(), 20, readTheMessage, QStringLiteral("the message")),
                 QString());
        QVERIFY(s.view->saveButton()->isEnabled());
        // An end equal to the start disables Save whatever the title.
        s.view->endPicker()->setDateTime(s.view->startPicker()->dateTime());
        QVERIFY(!s.view->saveButton()->isEnabled());
        // The draft still carries the whole message, so leaving it unread while typing loses
        // nothing.
        QCOMPARE(s.view->draft().message, message);
    }

    void aFailedComponentsLoadIsReportedAndThePageStillWorks()
    {
        Sheet s;
        // A 500 with an empty object makes the components load fail.
        s.f.fake.on("GET", componentsPath, FakeService::Reply::json(R"({})", 500));
        // The sheet opened before the route: open a second one that meets it.
        s.view->reject();
        QTRY_VERIFY(!s.view);
        // The reopened sheet's callback captures s by reference, as the one from present does
        // through this.
        s.view = CreateMaintenanceView::present(QStringLiteral("p1"), &s.f.api,
                                                [&s](const Maintenance& m) { s.created.append(m); }, &s.window);
        QTRY_VERIFY(s.view->errorMessage());
        QCOMPARE(*s.view->errorMessage(), QStringLiteral("Could not load components: Server returned HTTP status code 500."));
        QVERIFY(!s.view->loader()->isLoadingComponents());
        // With no components loaded, only the whole-page entry remains.
        QCOMPARE(entryNames(s.view->groupPicker()), QStringList{"Entire status page"});
        // Dismissing the alert with OK clears errorMessage.
        QTest::mouseClick(boxButtonOf(Alerts::current(s.view), QStringLiteral("OK")), Qt::LeftButton);
        QTRY_VERIFY(!s.view->errorMessage());
        s.view->titleField()->setText(QStringLiteral("Kernel"));
        // A page-wide maintenance can still be created after the failed load.
        s.view->create();
        QTRY_VERIFY(!s.view);
        QCOMPARE(s.created.size(), 1);
    }

    void aFailedMonitorsLoadIsReportedAndTheComponentStays()
    {
        Sheet s;
        // A 503 on the monitors route fails only the monitor load; the components still arrive.
        s.f.fake.on("GET", monitorsPath, FakeService::Reply::json(R"({})", 503));
        QTRY_VERIFY(!s.view->loader()->isLoadingComponents());
        choose(s.view->groupPicker(), QStringLiteral("g1"));
        choose(s.view->componentPicker(), QStringLiteral("c-web"));
        QTRY_VERIFY(s.view->errorMessage());
        QCOMPARE(*s.view->errorMessage(),
                 QStringLiteral("Could not load monitors for this component: Server returned HTTP status code 503."));
        // The component choice survives the failure. A monitor is optional, so Save turns on once
        // there is a title.
        QCOMPARE(s.view->selectedComponentID(), QStringLiteral("c-web"));
        QVERIFY(!s.view->monitorPicker()->isVisibleTo(s.view));
        s.view->titleField()->setText(QStringLiteral("Kernel"));
        QVERIFY(s.view->saveButton()->isEnabled());
    }

    void closingTheSheetEndsItsComponentLoads()
    {
        Sheet s;
        // The components reply is held for 400 ms, so the loader is still waiting when Cancel is
        // clicked.
        s.f.fake.on("GET", componentsPath,
                    FakeService::Reply::json(QJsonDocument::fromJson(R"({"data": []})").object())
                        .after(std::chrono::milliseconds(400)));
        s.view->reject();
        QTRY_VERIFY(!s.view);
        // No callback is passed, since nothing may be created here.
        s.view = CreateMaintenanceView::present(QStringLiteral("p1"), &s.f.api, {}, &s.window);
        QTRY_VERIFY(s.view->loader()->isLoadingComponents());
        ComponentChoiceLoader* loader = s.view->loader();
        // The QPointer tracks the loader, so the test can see it destroyed along with the sheet.
        QPointer<ComponentChoiceLoader> alive(loader);
        QTest::mouseClick(s.view->cancelButton(), Qt::LeftButton); // Cancel while loading
        QTRY_VERIFY(!s.view);
        QTRY_VERIFY(!alive);
        // 500 ms outlasts the 400 ms delay, so the held reply arrives after both the sheet and the
        // loader are gone.
        QTest::qWait(500); // the held answer comes to nothing, without a crash
        QVERIFY(s.posts().isEmpty());
    }

    void cancelClosesWithoutARequest()
    {
        Sheet s;
        s.view->titleField()->setText(QStringLiteral("Kernel"));
        // Cancel closes the sheet even with a title typed.
        QTest::mouseClick(s.view->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!s.view);
        QTest::qWait(50);
        QVERIFY(s.posts().isEmpty());
        QVERIFY(s.created.isEmpty());
    }
};

int main(int argc, char** argv)
{
    // TZ is set before QApplication exists, and tzset makes the C library read it again, so local
    // times are Kolkata's from the start.
    qputenv("TZ", "Asia/Kolkata");
    tzset();
    QApplication app(argc, argv);
    CreateMaintenanceViewTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "CreateMaintenanceViewTest.moc"
