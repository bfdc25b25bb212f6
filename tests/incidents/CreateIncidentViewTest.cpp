/*
 * Drives the new-incident sheet as a user would, against a fake service loaded with one page's
 * components, groups and monitors. Before each test, init builds a fresh fake, a key store, an API
 * pointed at the fake's origin, and a shown parent window. Each test opens the sheet through
 * open() or openLoaded(), finds its widgets by accessible name or button text, and makes
 * selections with PickerDriver's choose. The sent incident is read back from the fake's request
 * log. cleanup tears everything down in reverse order of construction.
 */
#include "CreateIncidentView.h"

#include "Alerts.h"
#include "BusyOverlay.h"
#include "ComponentChoice.h"
#include "ComponentChoiceLoader.h"
#include "FakeService.h"
#include "IncidentListModel.h"
#include "InMemoryKeyStore.h"
#include "LargeComponentGroup.h"
#include "OptionPicker.h"
#include "PickerDriver.h"
#include "StatusPageAPI.h"
#include "StatusPageIncidentsView.h"
#include "NavigationStack.h"
#include "ThemeReadability.h"
#include "ThreadAllocation.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QToolBar>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

// The new-incident sheet against the fake service: what Save needs, the body it sends for the
// whole page, a component and a monitor, the monitor answers it keeps, its alerts, and that it
// cannot be closed while the incident is being sent.
namespace {

// Page p1: group "Front" holds Web (two monitors) and API (none); group "Empty" has nothing.
const char *const account = R"({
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

// Matched against each request's raw path. The incidents path identifies the creation POST in
// lastIncidentBody and in the POST handlers. The other two paths let tests override the monitor
// and component GETs.
const QByteArray incidentsPath = "/user/api/v1/incidents";
const QByteArray monitorsPath = "/user/api/monitors";
const QByteArray componentsPath = "/user/api/components";

// Returns the first descendant of type T whose accessible name equals name, or nullptr if none has
// it. Callers wrap the result in QVERIFY, or pass it to isShown, which accepts null.
template<typename T>
T *named(QWidget *root, const QString &name)
{
    for (T *child : root->findChildren<T *>()) {
        if (child->accessibleName() == name)
            return child;
    }
    return nullptr;
}

using PickerDriver::choose;
using PickerDriver::entryNames;

} // namespace

class CreateIncidentViewTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeService> fake;
    std::unique_ptr<InMemoryKeyStore> store;
    std::unique_ptr<StatusPageAPI> api;
    std::unique_ptr<QWidget> window;
    // A QPointer becomes null once the sheet is deleted, so tests use !sheet to tell that the
    // sheet closed itself after a save or cancel.
    QPointer<CreateIncidentView> sheet;

    // Opens the sheet for page "p1" with the window as its parent and returns at once, without
    // waiting for the component load the sheet starts.
    CreateIncidentView *open()
    {
        sheet = CreateIncidentView::present(QStringLiteral("p1"), api.get(), window.get());
        return sheet;
    }
    CreateIncidentView *openLoaded()
    {
        open();
        // Waits up to qWaitFor's default timeout for the component load to end. A timeout yields
        // nullptr, so QVERIFY(openLoaded()) fails the test instead of letting it run against empty
        // pickers.
        if (!QTest::qWaitFor([&] { return !sheet->loader()->isLoadingComponents(); }))
            return nullptr;
        return sheet;
    }

    QLineEdit *titleField() { return named<QLineEdit>(sheet, "Incident Title"); }
    QPlainTextEdit *messageField() { return named<QPlainTextEdit>(sheet, "Message"); }
    OptionPicker *groupPicker() { return named<OptionPicker>(sheet, "Component Group"); }
    OptionPicker *componentPicker() { return named<OptionPicker>(sheet, "Component"); }
    OptionPicker *monitorPicker() { return named<OptionPicker>(sheet, "Monitor"); }
    QCheckBox *notifyBox() { return named<QCheckBox>(sheet, "Notify subscribers"); }
    // Buttons are matched by their exact visible text, and the first match wins. A missing button
    // gives nullptr.
    QPushButton *button(const QString &text)
    {
        for (QPushButton *b : sheet->findChildren<QPushButton *>()) {
            if (b->text() == text)
                return b;
        }
        return nullptr;
    }
    QJsonObject lastIncidentBody() const
    {
        // Walks the log from the newest request backwards, so only the most recent incident POST
        // counts. With none, the empty object makes the caller's comparison fail.
        for (qsizetype i = fake->requests().size() - 1; i >= 0; --i) {
            const FakeService::Request r = fake->requests().at(i);
            if (r.method == "POST" && r.rawPath == incidentsPath)
                return r.json().toObject();
        }
        return {};
    }
    // isVisibleTo judges visibility relative to the sheet, so a row hidden inside the sheet reads
    // as not shown. A null widget is also treated as not shown.
    bool isShown(QWidget *w) const { return w && w->isVisibleTo(sheet); }

private slots:
    void init()
    {
        // init runs before every test function, so each test gets its own fake with the account
        // loaded before the API is built on it.
        fake = std::make_unique<FakeService>();
        fake->setAccount(account);
        store = std::make_unique<InMemoryKeyStore>(QStringLiteral("sk-test"));
        api = std::make_unique<StatusPageAPI>(fake->origin(), store.get());
        window = std::make_unique<QWidget>();
        window->resize(800, 700);
        // The window must be exposed before any sheet opens under it; otherwise isVisible checks
        // on the sheet would not reflect real display.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup()
    {
        // Deleting a null QPointer does nothing, so tests whose sheet already closed itself pass
        // through. The API holds the store's pointer and the fake's origin, so it is released
        // before both.
        delete sheet;
        window.reset();
        api.reset();
        store.reset();
        fake.reset();
    }

    // The sheet's captions and hints read on the window after the theme switched between light
    // and dark while it was open.
    void theCaptionsFollowAThemeSwitch_data()
    {
        ThemeReadability::addSwitchRows();
    }

    void theCaptionsFollowAThemeSwitch()
    {
        // Each row gives the palette the sheet opens under and the one the application switches to
        // while it is open.
        QFETCH(QPalette, opened);
        QFETCH(QPalette, switchedTo);
        const ThemeReadability::AppPalette theme(opened);
        QVERIFY(openLoaded());
        QApplication::setPalette(switchedTo);
        // Lets the palette change reach the sheet's widgets before their readability is checked.
        QCoreApplication::processEvents();
        const QStringList problems = ThemeReadability::unreadable(sheet);
        // The problems found are joined with "; " and shown as the failure message.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

    void everyFieldAndPickerIsNamed()
    {
        QVERIFY(openLoaded());
        QVERIFY(titleField());
        QVERIFY(messageField());
        QVERIFY(notifyBox());
        QVERIFY(notifyBox()->isChecked());
        // Group "Empty" (g2) has no components in the account, and it is expected to be left out,
        // so only the whole-page entry and "Front" are offered.
        QCOMPARE(entryNames(groupPicker()), (QStringList{"Entire status page", "Front"}));
        choose(groupPicker(), "g1");
        // The account lists Web before API, yet the picker is expected in name order after its
        // placeholder.
        QCOMPARE(entryNames(componentPicker()), (QStringList{"Select a component", "API", "Web"}));
        choose(componentPicker(), "c-web");
        // The monitor row appears only after Web's monitors arrive, hence the retrying check.
        QTRY_VERIFY(isShown(monitorPicker()));
        // Monitors keep the account's order, HTTPS before DNS, rather than being sorted by name.
        QCOMPARE(entryNames(monitorPicker()),
                 (QStringList{"Select a monitor", "HTTPS probe", "DNS probe"}));
        // Rows that appear get room of their own; none is squeezed to nothing.
        for (OptionPicker *picker : {groupPicker(), componentPicker(), monitorPicker()})
            QTRY_VERIFY(picker->height() >= picker->minimumSizeHint().height());
        QVERIFY(button("Save"));
        QVERIFY(button("Cancel"));
        QCOMPARE(sheet->windowTitle(), "New Incident");
    }

    void saveNeedsATitleAndACompleteChoice_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("choices"); // "group:g1", "component:c-web", "monitor:m-http"
        QTest::addColumn<bool>("enabled");
        QTest::newRow("an empty title keeps Save disabled") << "" << QStringList{} << false;
        // Tab and no-break space count as blanks, so this title is treated like an empty one.
        QTest::newRow("a title of blanks keeps Save disabled") << " \t\u00a0" << QStringList{} << false;
        QTest::newRow("a title on the whole page enables Save") << "Down" << QStringList{} << true;
        QTest::newRow("a group without a component disables Save")
            << "Down" << QStringList{"group:g1"} << false;
        // An empty tag after "group:" picks the whole-page entry, which clears the component
        // chosen before it.
        QTest::newRow("the whole page chosen again enables Save")
            << "Down" << QStringList{"group:g1", "component:c-api", "group:"} << true;
        QTest::newRow("a component without monitors is a complete choice")
            << "Down" << QStringList{"group:g1", "component:c-api"} << true;
        QTest::newRow("a component with monitors needs one of them")
            << "Down" << QStringList{"group:g1", "component:c-web"} << false;
        QTest::newRow("a component and its monitor are a complete choice")
            << "Down" << QStringList{"group:g1", "component:c-web", "monitor:m-dns"} << true;
        QTest::newRow("\"Select a component\" again disables Save")
            << "Down" << QStringList{"group:g1", "component:c-api", "component:"} << false;
    }
    void saveNeedsATitleAndACompleteChoice()
    {
        QFETCH(QString, title);
        QFETCH(QStringList, choices);
        QFETCH(bool, enabled);
        QVERIFY(openLoaded());
        // keyClicks types character by character, so the field reacts as it would to a user
        // typing, not to a programmatic setText.
        QTest::keyClicks(titleField(), title);
        for (const QString &choice : choices) {
            // section splits at the first ':'. For example, "component:c-web" gives kind
            // "component" and tag "c-web", and "group:" gives an empty tag.
            const QString kind = choice.section(':', 0, 0);
            const QString tag = choice.section(':', 1);
            // Any kind other than group or component goes to the monitor picker.
            OptionPicker *picker = kind == "group" ? groupPicker()
                : kind == "component"              ? componentPicker()
                                                   : monitorPicker();
            // Choosing c-web starts a monitor request, and the monitor picker is filled only when
            // it ends, so each choice waits for any load still running.
            QTRY_VERIFY(!sheet->loader()->isLoadingMonitors());
            choose(picker, tag);
        }
        // A final wait lets the last choice's monitor load settle before Save's state is judged.
        QTRY_VERIFY(!sheet->loader()->isLoadingMonitors());
        QCOMPARE(button("Save")->isEnabled(), enabled);
    }

    void theBodyNamesWhatWasChosen_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("notify");
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QByteArray>("body");
        // The title's surrounding spaces are kept as typed. An empty message leaves the "message"
        // key out entirely.
        QTest::newRow("the whole page: no component, no monitor, an empty message left out")
            << "  Site down " << "" << true << QStringList{}
            << QByteArray(R"({"title":"  Site down ","status_page_id":"p1","notify_subscribers":true})");
        QTest::newRow("a message of spaces is sent as typed, notifications off")
            << "Down" << "   " << false << QStringList{}
            << QByteArray(R"({"title":"Down","message":"   ","status_page_id":"p1","notify_subscribers":false})");
        QTest::newRow("no-break spaces and line separators in the message are sent as typed")
            << "Down" << QStringLiteral("a\u00a0b\u2028c\n") << true << QStringList{}
            << QByteArray(R"({"title":"Down","message":"a\u00a0b\u2028c\n","status_page_id":"p1","notify_subscribers":true})");
        QTest::newRow("a component without monitors: its id only")
            << "Down" << "Slow" << true << QStringList{"group:g1", "component:c-api"}
            << QByteArray(R"({"title":"Down","message":"Slow","status_page_id":"p1","component_id":"c-api","notify_subscribers":true})");
        QTest::newRow("a monitor goes out with its component")
            << "Down" << "" << true << QStringList{"group:g1", "component:c-web", "monitor:m-http"}
            << QByteArray(R"({"title":"Down","status_page_id":"p1","component_id":"c-web","monitor_id":"m-http","notify_subscribers":true})");
        // The group only narrows the component list and never appears in the body. Choosing the
        // whole page again also drops the component and monitor.
        QTest::newRow("the group is never sent; choosing the whole page again drops the rest")
            << "Down" << "" << true << QStringList{"group:g1", "component:c-web", "monitor:m-http", "group:"}
            << QByteArray(R"({"title":"Down","status_page_id":"p1","notify_subscribers":true})");
    }
    void theBodyNamesWhatWasChosen()
    {
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(bool, notify);
        QFETCH(QStringList, choices);
        QFETCH(QByteArray, body);
        QVERIFY(openLoaded());
        titleField()->setText(title);
        messageField()->setPlainText(message);
        notifyBox()->setChecked(notify);
        for (const QString &choice : choices) {
            const QString kind = choice.section(':', 0, 0);
            const QString tag = choice.section(':', 1);
            QTRY_VERIFY(!sheet->loader()->isLoadingMonitors());
            choose(kind == "group" ? groupPicker()
                   : kind == "component" ? componentPicker() : monitorPicker(), tag);
        }
        // Retried because Save may depend on a monitor load still in flight.
        QTRY_VERIFY(button("Save")->isEnabled());
        QList<Incident> created;
        connect(sheet, &CreateIncidentView::incidentCreated, this,
                [&](const Incident &incident) { created << incident; });
        button("Save")->click();
        QTRY_COMPARE(created.size(), 1);
        // Both sides are parsed into JSON objects, so key order in the expected bytes does not
        // matter.
        QCOMPARE(lastIncidentBody(), QJsonDocument::fromJson(body).object());
        QCOMPARE(created.first().title, title);
        // After a successful save the sheet deletes itself, which nulls the QPointer.
        QTRY_VERIFY(!sheet);
    }

    void theCreatedIncidentIsHandedOutBeforeTheSheetCloses()
    {
        QVERIFY(openLoaded());
        titleField()->setText("Down");
        bool openWhenHandedOut = false;
        QString id;
        connect(sheet, &CreateIncidentView::incidentCreated, this, [&](const Incident &incident) {
            // The lambda records whether the sheet is still open at the moment the signal fires,
            // which shows the incident is emitted before the sheet closes.
            openWhenHandedOut = sheet && sheet->isVisible();
            id = incident.id;
        });
        button("Save")->click();
        QTRY_VERIFY(!id.isEmpty());
        QVERIFY(openWhenHandedOut);
        QTRY_VERIFY(!sheet);
    }

    void aLateMonitorListForAnotherComponentIsDropped()
    {
        // The handler answers by the component_ids query value. c-web gets one monitor after 400
        // ms, and any other component gets an empty list at once.
        fake->on("GET", monitorsPath, [](const FakeService::Request &request) {
            const QString component = request.queryValue("component_ids");
            FakeService::Reply reply = FakeService::Reply::json(QJsonObject{
                {"monitors", component == "c-web"
                     ? QJsonArray{QJsonObject{{"id", "m-http"}, {"name", "HTTPS probe"}, {"component_id", "c-web"}}}
                     : QJsonArray{}}});
            if (component == "c-web")
                reply.delay = 400ms;
            return reply;
        });
        QVERIFY(openLoaded());
        titleField()->setText("Down");
        choose(groupPicker(), "g1");
        choose(componentPicker(), "c-web");
        // Found by accessible name; the loading row is shown while c-web's request is still
        // pending.
        QVERIFY(isShown(named<QWidget>(sheet, QStringLiteral("Loading monitors\u2026"))));
        QVERIFY(!button("Save")->isEnabled());
        // Switching to c-api while c-web's reply is still on its way sets up the race.
        choose(componentPicker(), "c-api");
        QTRY_VERIFY(!sheet->loader()->isLoadingMonitors());
        // 600 ms is past the 400 ms delay, so c-web's late list has already been delivered. The
        // checks below show it was ignored.
        QTest::qWait(600); // the first component's list has come and gone by now
        QVERIFY(!isShown(monitorPicker()));
        QVERIFY(sheet->loader()->componentMonitors().isEmpty());
        QCOMPARE(componentPicker()->currentTag(), "c-api");
        QCOMPARE(groupPicker()->currentTag(), "g1");
        QVERIFY(button("Save")->isEnabled());
        QCOMPARE(sheet->request().componentId, std::optional<QString>("c-api"));
        QCOMPARE(sheet->request().monitorId, std::nullopt);
    }

    void aFailedMonitorLoadIsShownAndLeavesTheComponentAlone()
    {
        // Every monitor GET fails with HTTP 500.
        fake->on("GET", monitorsPath, FakeService::Reply::json(R"({"error":"x"})", 500));
        QVERIFY(openLoaded());
        titleField()->setText("Down");
        choose(groupPicker(), "g1");
        choose(componentPicker(), "c-web");
        QTRY_VERIFY(Alerts::current(sheet));
        QMessageBox *alert = Alerts::current(sheet);
        QCOMPARE(alert->text(), "Error");
        QCOMPARE(alert->informativeText(),
                 "Could not load monitors for this component: Server returned HTTP status code 500.");
        QCOMPARE(sheet->selectedComponentID(), "c-web");
        // A failed monitor load does not block Save; the component counts as a complete choice.
        QVERIFY(button("Save")->isEnabled());
        // Clicking the alert's first button dismisses it, after which the sheet's error message is
        // expected to clear.
        alert->buttons().first()->click();
        QTRY_COMPARE(sheet->errorMessage(), std::nullopt);
    }

    void aFailedCreationKeepsEverythingAndShowsTheError()
    {
        // The failing reply is delayed by 200 ms so that the busy state can be checked right after
        // the click.
        fake->on("POST", incidentsPath, FakeService::Reply::json(R"({"error":"x"})", 422).after(200ms));
        QVERIFY(openLoaded());
        titleField()->setText("Down");
        messageField()->setPlainText("Details");
        choose(groupPicker(), "g1");
        choose(componentPicker(), "c-api");
        QTRY_VERIFY(button("Save")->isEnabled());
        int created = 0;
        connect(sheet, &CreateIncidentView::incidentCreated, this, [&] { ++created; });
        button("Save")->click();
        auto *overlay = sheet->findChild<BusyOverlay *>();
        // The overlay is busy synchronously after the click, before the reply comes.
        QVERIFY(overlay->isBusy());
        QCOMPARE(overlay->text(), "Creating...");
        QTRY_VERIFY(Alerts::current(sheet));
        QCOMPARE(Alerts::current(sheet)->informativeText(), "Server returned HTTP status code 422.");
        // After the failure, the busy state is off and every entry remains editable. No incident
        // is emitted, and the sheet stays open.
        QVERIFY(!overlay->isBusy());
        QVERIFY(!sheet->isCreating());
        QCOMPARE(titleField()->text(), "Down");
        QCOMPARE(messageField()->toPlainText(), "Details");
        QCOMPARE(componentPicker()->currentTag(), "c-api");
        QVERIFY(button("Save")->isEnabled());
        QVERIFY(button("Cancel")->isEnabled());
        QVERIFY(sheet->isVisible());
        QCOMPARE(created, 0);
    }

    void whileCreatingNothingClosesTheSheet()
    {
        // The success reply is delayed by 400 ms to keep the sheet in its creating state while
        // closing is attempted.
        fake->on("POST", incidentsPath,
                 FakeService::Reply::json(R"({"data":{"id":"i1","title":"Down","created_at":"2025-03-01T10:00:00Z"}})")
                     .after(400ms));
        QVERIFY(openLoaded());
        titleField()->setText("Down");
        button("Save")->click();
        QVERIFY(sheet->isCreating());
        QVERIFY(!button("Cancel")->isEnabled());
        QVERIFY(!button("Save")->isEnabled());
        // Escape, close() and reject() are each tried in turn. close() must return false, and none
        // of them may hide the sheet.
        QTest::keyClick(sheet, Qt::Key_Escape);
        QVERIFY(sheet && sheet->isVisible());
        QVERIFY(!sheet->close());
        QVERIFY(sheet && sheet->isVisible());
        sheet->reject();
        QVERIFY(sheet && sheet->isVisible());
        // Once the delayed reply lands, the sheet closes on its own.
        QTRY_VERIFY(!sheet);
    }

    void aFailedComponentsLoadSaysNothingAndOffersTheWholePage()
    {
        // The component GET fails with 503.
        fake->on("GET", componentsPath, FakeService::Reply::json(R"({"error":"x"})", 503));
        QVERIFY(openLoaded());
        // A short wait gives any alert from the failed load a chance to appear before its absence
        // is checked.
        QTest::qWait(50);
        QVERIFY(!Alerts::current(sheet));
        // With no components loaded, only the whole-page entry is offered, and Save still works
        // with a title alone.
        QCOMPARE(entryNames(groupPicker()), QStringList{"Entire status page"});
        titleField()->setText("Down");
        QVERIFY(button("Save")->isEnabled());
    }

    // A keystroke in the title decides only whether Save is enabled. The pickers are not worked
    // out anew at each key: that sorted the chosen group's components again for every key typed,
    // so a title typed over a group of thousands lagged behind the keyboard. The work is counted,
    // not timed: a title's keys together allocate less than working the pickers out once.
    void typingATitleOverALargeGroupLeavesThePickersAsTheyAre()
    {
        // 3000 components produce 3001 picker options, counting the placeholder.
        constexpr int components = 3000;
        fake->setAccount(largeComponentGroupAccount(components));
        QVERIFY(openLoaded());
        choose(groupPicker(), "g1");
        const QList<PickerOption> options = componentPicker()->options();
        QCOMPARE(options.size(), components + 1);
        // Index 0 is the placeholder, so the expected first real option is c2999.
        QCOMPARE(options.at(1).tag, QStringLiteral("c%1").arg(components - 1));

        // The reference workload computes the group's component options once from the loader's
        // data and checks that they equal the picker's options.
        const auto workThePickersOut = [&] {
            QCOMPARE(ComponentChoice::componentOptions(sheet->loader()->components(),
                                                       sheet->loader()->componentGroups(), QStringLiteral("g1")),
                     options);
        };
        // Twenty typed keys are weighed against one run of the reference workload. An empty result
        // means typing allocated less, and any text returned becomes the failure shown.
        QCOMPARE(ThreadAllocation::typingOutweighs(titleField(), 20, workThePickersOut, QStringLiteral("the pickers")),
                 QString());
        // The title is no longer empty after the typing, but Save stays disabled because no
        // component is chosen yet.
        QVERIFY(!button("Save")->isEnabled()); // no component yet
        choose(componentPicker(), "c7");
        QTRY_VERIFY(!sheet->loader()->isLoadingMonitors());
        QVERIFY(button("Save")->isEnabled());
        // Clearing and retyping one key toggles Save, while the options and the chosen c7 remain
        // exactly as they were.
        titleField()->clear();
        QVERIFY(!button("Save")->isEnabled());
        QTest::keyClicks(titleField(), QStringLiteral("D"));
        QVERIFY(button("Save")->isEnabled());
        QCOMPARE(componentPicker()->options(), options);
        QCOMPARE(componentPicker()->currentTag(), QStringLiteral("c7"));
    }

    void whileComponentsLoadTheGroupPickerWaits()
    {
        // The component reply is delayed by 300 ms so that the loading state can be observed.
        fake->on("GET", componentsPath,
                 FakeService::Reply::json(R"({"data":[{"id":"c-web","name":"Web","component_group_id":"g1"}]})")
                     .after(300ms));
        open();
        // Retried because the load may begin only after the sheet has opened.
        QTRY_VERIFY(sheet->loader()->isLoadingComponents());
        QVERIFY(!groupPicker()->isEnabled());
        QVERIFY(isShown(named<QWidget>(sheet, QStringLiteral("Loading components\u2026"))));
        QTRY_VERIFY(!sheet->loader()->isLoadingComponents());
        QVERIFY(groupPicker()->isEnabled());
        QVERIFY(!isShown(named<QWidget>(sheet, QStringLiteral("Loading components\u2026"))));
    }

    void thePlusButtonOpensTheSheetAndTheTabShowsTheCreatedIncidentFirst()
    {
        // An earlier incident already exists, so the tab's list has something to order the new one
        // against.
        fake->addRecord("incidents", QJsonObject{{"id", "old"}, {"title", "Earlier"},
                                                 {"status_page_id", "p1"},
                                                 {"created_at", "2025-03-01T10:00:00Z"}});
        auto *tab = new StatusPageIncidentsView(QStringLiteral("p1"), api.get());
        NavigationStack stack(tab);
        stack.resize(600, 500);
        stack.show();
        QTRY_COMPARE(tab->content(), StatusPageIncidentsView::Content::list);
        // The plus button is the toolbar widget for the action named "newIncident".
        QWidget *plus = tab->findChild<QToolBar *>()->widgetForAction(
            tab->findChild<QAction *>(QStringLiteral("newIncident")));
        QTest::mouseClick(plus, Qt::LeftButton);
        // The sheet opened by the tab is found among the tab's children.
        sheet = tab->findChild<CreateIncidentView *>();
        QVERIFY(sheet);
        QVERIFY(sheet->isVisible());
        QCOMPARE(sheet->windowModality(), Qt::WindowModal);
        QCOMPARE(sheet->pageId(), "p1");
        QTRY_VERIFY(!sheet->loader()->isLoadingComponents());
        titleField()->setText("Checkout down");
        button("Save")->click();
        QTRY_VERIFY(!sheet);
        // Two rows are expected, with the new incident first and the earlier one ("old") second.
        QCOMPARE(tab->rowModel()->rowCount(), 2);
        QCOMPARE(tab->viewModel()->incidents().first().title, "Checkout down");
        QCOMPARE(tab->viewModel()->incidents().at(1).id, "old");
    }

    void cancelWhileLoadingEndsTheLoadsAndCreatesNothing()
    {
        // An empty component list is delayed by 300 ms, so Cancel lands while the load is pending.
        fake->on("GET", componentsPath, FakeService::Reply::json(R"({"data":[]})").after(300ms));
        open();
        // Waits until the component request has actually gone out.
        QTRY_VERIFY(fake->requestCount() >= 1);
        // Held as a QPointer because the loader may be deleted along with the sheet.
        QPointer<ComponentChoiceLoader> loader = sheet->loader();
        button("Cancel")->click();
        // After Cancel, the loader is either already gone or marked aborted.
        QVERIFY(loader.isNull() || loader->isAborted());
        QTRY_VERIFY(!sheet);
        // The wait outlasts the 300 ms delay. Every logged request is then checked to be a GET, so
        // no incident was ever POSTed.
        QTest::qWait(400);
        for (const FakeService::Request &r : fake->requests())
            QVERIFY(r.method == "GET");
    }
};

// Runs the tests under a Qt application so that widgets can be created.
QTEST_MAIN(CreateIncidentViewTest)
#include "CreateIncidentViewTest.moc"
