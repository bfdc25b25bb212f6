// The incident screen: what it shows for an incident, which buttons it offers when, and each
// action end to end through the fake service with the exact requests it sends.
#include "AccessibleNames.h"
#include "Alerts.h"
#include "BusyOverlay.h"
#include "Clock.h"
#include "IncidentDetailView.h"
#include "IncidentsFixture.h"
#include "MarqueeText.h"
#include "NavigationStack.h"
#include "StatusMarkdownContent.h"
#include "SymbolBadge.h"
#include "ThemeReadability.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTest>
#include <QToolBar>
#include <QWindow>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;
using Status = Incident::IncidentStatus;

namespace {

// Parses an ISO 8601 text and converts it to UTC, so each fixed instant in these tests compares
// equal whatever the machine's time zone is; a text that does not parse gives an invalid
// QDateTime.
QDateTime at(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toUTC();
}

// Builds the incident every test starts from. Its id "i1" is the one that each expected request
// path contains. Tests change fields on the copy this returns, and
// failuresShowTheErrorAndChangeNothing compares the screen's incident with a fresh call to prove
// nothing changed.
Incident incident(Status status = Status::active, bool acknowledged = false)
{
    Incident i;
    i.id = QStringLiteral("i1");
    i.title = QStringLiteral("Payments failing");
    i.status = status;
    i.acknowledged = acknowledged;
    i.createdAt = at("2025-03-01T10:00:00Z");
    i.severityName = QStringLiteral("critical");
    i.message = QStringLiteral("We are **looking** into it.");
    return i;
}

// A screen pushed onto a navigation stack, as the tab pushes it, with its callbacks recorded.
struct Screen
{
    // The first callback goes to the view's constructor and records each incident the screen hands
    // on; the deletion callback is added afterwards through setOnDeleted. Both lambdas capture
    // this, so the Screen has to stay where it is for as long as the view can call them.
    explicit Screen(StatusPageAPI* api, const Incident& shown = incident())
        : stack(new QWidget)
    {
        // Held in a QPointer and pushed onto the stack. The pointer turns null once the view is
        // destroyed, and closing and deletion tests wait on exactly that.
        view = new IncidentDetailView(shown, api, [this](const Incident& i) { updates << i; });
        view->setOnDeleted([this](const QString& id) { deleted << id; });
        stack.push(view);
        // A known 600 by 600 size gives the layouts a fixed width. longTextStaysWithinTheWidth
        // narrows it to 480 afterwards.
        stack.resize(600, 600);
        stack.show();
    }

    // Looks a child up by object name. It returns null when no child has that name, so the name
    // used here must match the one the view gives.
    QPushButton* button(const char* name) const { return view->findChild<QPushButton*>(QLatin1String(name)); }
    QAction* action(const char* name) const { return view->findChild<QAction*>(QLatin1String(name)); }
    // Returns the widget the view's toolbar made for the named action, so properties of an
    // icon-only button, such as its accessible name, can be read. findChild takes the first
    // toolbar it finds under the view.
    QWidget* toolButton(const char* name) const
    {
        return view->findChild<QToolBar*>()->widgetForAction(action(name));
    }

    NavigationStack stack;
    QPointer<IncidentDetailView> view;
    QList<Incident> updates;
    QStringList deleted;
};

// Finds a message box's button by its visible text and returns null when none matches. Tests click
// OK, Cancel and Delete through it.
QAbstractButton* buttonOf(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* b : box->buttons()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

// Turns each recorded request into "METHOD path", for example "POST
// /user/api/incidents/i1/acknowledge". A whole series of calls then compares as one string list,
// with order and count included.
QStringList requestLines(const FakeService& fake)
{
    QStringList lines;
    for (const FakeService::Request& r : fake.requests())
        lines << QString::fromLatin1(r.method) + u' ' + r.path;
    return lines;
}

} // namespace

class IncidentDetailViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Pins down durationText: whole hours and leftover minutes, seconds dropped, no day unit. 2h
    // 5m is 7500 seconds, which is 2 hours with 300 seconds left, so 5 minutes. 5m 59s shows "5m"
    // because the 59 seconds are dropped.
    void durationText_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QString>("text");
        const QDateTime start = at("2025-03-01T10:00:00Z");
        QTest::newRow("under a minute") << start << start.addSecs(59) << "< 1m";
        QTest::newRow("hours and minutes") << start << start.addSecs(2 * 3600 + 5 * 60) << "2h 5m";
        QTest::newRow("whole hours drop the space") << start << start.addSecs(2 * 3600) << "2h";
        QTest::newRow("minutes only") << start << start.addSecs(5 * 60 + 59) << "5m";
        QTest::newRow("no unit above the hour") << start << start.addSecs(26 * 3600) << "26h";
        // 51 * 3600 + 4 * 60 seconds: a span longer than two days still counts only in hours.
        QTest::newRow("days count as hours") << start << start.addSecs(51 * 3600 + 4 * 60) << "51h 4m";
        // A negative span shorter than a minute still reads "< 1m". From minus 60 seconds on, the
        // text is empty.
        QTest::newRow("backwards under a minute") << start << start.addSecs(-30) << "< 1m";
        QTest::newRow("backwards by a minute is empty") << start << start.addSecs(-60) << "";
        QTest::newRow("backwards by hours is empty") << start << start.addSecs(-3 * 3600 - 60) << "";
    }

    void durationText()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(QString, text);
        // The static durationText is called directly, without building a screen.
        QCOMPARE(IncidentDetailView::durationText(start, end), text);
    }

    void anUnresolvedIncidentRunsUntilNow()
    {
        // Fixes "now" 59 seconds after the incident was created, so the open incident's duration
        // is "< 1m". The screen is built while this object lives.
        const Clock::Fixed now(at("2025-03-01T10:00:59Z"));
        IncidentsFixture f;
        Screen s(&f.api);
        QCOMPARE(s.view->findChild<QLabel*>("duration")->text(), QStringLiteral("< 1m"));

        Incident resolved = incident(Status::resolved);
        resolved.resolvedAt = at("2025-03-01T12:05:00Z");
        // Once resolvedAt is set, the duration runs to resolvedAt instead of to now: 10:00 to
        // 12:05 gives "2h 5m".
        s.view->setIncident(resolved);
        QCOMPARE(s.view->findChild<QLabel*>("duration")->text(), QStringLiteral("2h 5m"));
        QStringList rows;
        // Each timeline row carries its label as a property. An incident with resolvedAt but no
        // updatedAt gives only Created and Resolved, in that order.
        for (QWidget* row : s.view->findChildren<QWidget*>("timeRow"))
            rows << row->property("label").toString();
        QCOMPARE(rows, (QStringList{"Created", "Resolved"}));
    }

    // Outside a navigation stack the screen is a window of its own, titled with the incident's
    // title as typed ("[*]" is no modified marker there), in viewing and after editing.
    void aWindowShowsTheTitleAsTyped()
    {
        IncidentsFixture f;
        Incident shown = incident();
        shown.title = QStringLiteral("db [*] failover[*]");
        // An empty callback, because this view is not on a stack and nothing records its updates.
        IncidentDetailView view(shown, &f.api, {});
        view.show();
        // The title is read from the native window, which exists only once the window has been
        // exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.windowHandle()->title(), shown.title);
        // With the window marked modified, a "[*]" in a title would normally be replaced. The
        // native title must still equal the typed title exactly.
        view.setWindowModified(true);
        QCOMPARE(view.windowHandle()->title(), shown.title);
    }

    void theHeaderShowsTitleAndBadges()
    {
        IncidentsFixture f;
        // The acknowledged status together with the acknowledged flag: the status badge and the
        // separate acknowledged badge both read "Acknowledged", each with its own symbol.
        Screen s(&f.api, incident(Status::acknowledged, true));
        QCOMPARE(s.view->findChild<MarqueeText*>("title")->text(), QStringLiteral("Payments failing"));
        QCOMPARE(s.view->windowTitle(), QStringLiteral("Payments failing"));
        auto* status = s.view->findChild<SymbolBadge*>("statusBadge");
        QCOMPARE(status->text(), QStringLiteral("Acknowledged"));
        QCOMPARE(status->symbol(), QStringLiteral("eye.fill"));
        QCOMPARE(status->accessibleName(), QStringLiteral("Acknowledged"));
        auto* acknowledged = s.view->findChild<SymbolBadge*>("acknowledgedBadge");
        QVERIFY(acknowledged);
        QCOMPARE(acknowledged->text(), QStringLiteral("Acknowledged"));
        QCOMPARE(acknowledged->symbol(), QStringLiteral("checkmark.shield.fill"));
        QCOMPARE(s.view->findChild<QLabel*>("severityBadge")->text(), QStringLiteral("Critical"));

        // Shows three severity cases across calls to setIncident. An empty name keeps a badge with
        // empty text, while a name reset to nullopt removes the badge. The acknowledged badge goes
        // as soon as acknowledged is false.
        Incident plain = incident();
        plain.severityName = QString();
        s.view->setIncident(plain);
        QVERIFY(!s.view->findChild<SymbolBadge*>("acknowledgedBadge"));
        QCOMPARE(s.view->findChild<QLabel*>("severityBadge")->text(), QString()); // empty name, empty badge
        plain.severityName.reset();
        s.view->setIncident(plain);
        QVERIFY(!s.view->findChild<QLabel*>("severityBadge"));
    }

    // The badges, the timeline, the boxes' symbols and the Resolve button read on a light and a
    // dark window, and still do after the theme switched while the screen was open.
    void everyTextReadsInLightAndDarkThemes_data()
    {
        // ThemeReadability::addSwitchRows supplies the rows, each with the palette the screen
        // opens with and the palette it is switched to.
        ThemeReadability::addSwitchRows(true);
    }

    void everyTextReadsInLightAndDarkThemes()
    {
        QFETCH(QPalette, opened);
        QFETCH(QPalette, switchedTo);
        // Applies the opening palette while this object lives, so the screen is built under one
        // theme before the switch below.
        const ThemeReadability::AppPalette theme(opened);
        IncidentsFixture f;
        // The acknowledged flag and updatedAt are set so the acknowledged badge and an extra
        // timeline row are checked as well.
        Incident shown = incident(Status::active, true);
        shown.updatedAt = at("2025-03-01T11:00:00Z");
        Screen s(&f.api, shown);
        QVERIFY(QTest::qWaitForWindowExposed(&s.stack));
        QApplication::setPalette(switchedTo);
        // The badges are made again on a later turn.
        (void)QTest::qWaitFor([&] { return ThemeReadability::unreadable(s.view).isEmpty(); }, 1000);
        const QStringList problems = ThemeReadability::unreadable(s.view);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

    // The title, assignee and severity hold markup characters. The labels must use plain text so
    // they show those characters as typed, and the title passes through unchanged.
    void serviceTextIsPlain()
    {
        IncidentsFixture f;
        Incident hostile = incident();
        hostile.title = QStringLiteral("<b>bold</b> & <img src=x>");
        hostile.assignedTo = QStringLiteral("<i>ops</i>");
        hostile.severityName = QStringLiteral("<b>x</b>");
        Screen s(&f.api, hostile);
        QCOMPARE(s.view->findChild<QLabel*>("assignee")->textFormat(), Qt::PlainText);
        QCOMPARE(s.view->findChild<QLabel*>("severityBadge")->textFormat(), Qt::PlainText);
        QCOMPARE(s.view->findChild<MarqueeText*>("title")->text(), hostile.title);
    }

    // The screen scrolls only vertically: a long assignee or an unbroken word in the message stays
    // within the screen's width instead of pushing the whole screen past its edge.
    void longTextStaysWithinTheWidth_data()
    {
        QTest::addColumn<QString>("assignee");
        QTest::addColumn<QString>("message");
        QTest::newRow("a long assignee wraps")
            << "Integrations on-call rotation for webhooks, merchant notifications, partner callbacks and payouts "
               "in the EU, US and APAC regions"
            << "short";
        QTest::newRow("an unbroken address in the message")
            << "ana" << QStringLiteral("Trace: https://logs.example.com/search/") + QString(120, u'x');
    }

    // Narrows the stack to 480 px and waits 50 ms for layout. The scroll area's content must then
    // be no wider than its viewport, which means nothing forces horizontal scrolling.
    void longTextStaysWithinTheWidth()
    {
        QFETCH(QString, assignee);
        QFETCH(QString, message);
        IncidentsFixture f;
        Incident shown = incident();
        shown.assignedTo = assignee;
        shown.message = message;
        Screen s(&f.api, shown);
        s.stack.resize(480, 600);
        QTest::qWait(50);
        auto* scroll = s.view->findChild<QScrollArea*>("incidentScroll");
        QVERIFY(scroll->widget()->width() <= scroll->viewport()->width());
    }

    // Tells absent (nullopt), empty and blank apart. An assignee of one space counts as present,
    // and a message of only whitespace keeps its box even though that box renders nothing.
    void optionalSections_data()
    {
        QTest::addColumn<std::optional<QString>>("assignee");
        QTest::addColumn<std::optional<QString>>("message");
        QTest::addColumn<bool>("assignedShown");
        QTest::addColumn<bool>("descriptionShown");
        QTest::newRow("absent assignee and message hide both") << std::optional<QString>() << std::optional<QString>() << false << false;
        QTest::newRow("an empty assignee and message hide both") << std::optional<QString>("") << std::optional<QString>("") << false << false;
        QTest::newRow("an assignee of one space shows") << std::optional<QString>(" ") << std::optional<QString>("x") << true << true;
        QTest::newRow("a blank message still shows its box") << std::optional<QString>("ana") << std::optional<QString>("  \n ") << true << true;
    }

    void optionalSections()
    {
        QFETCH(std::optional<QString>, assignee);
        QFETCH(std::optional<QString>, message);
        QFETCH(bool, assignedShown);
        QFETCH(bool, descriptionShown);
        IncidentsFixture f;
        Incident shown = incident();
        shown.assignedTo = assignee;
        shown.message = message;
        Screen s(&f.api, shown);
        QCOMPARE(s.view->findChild<QGroupBox*>("assignedBox")->isVisible(), assignedShown);
        QCOMPARE(s.view->findChild<QGroupBox*>("descriptionBox")->isVisible(), descriptionShown);
        // Only the blank-message row gets here: its box is shown, but the Markdown content holds
        // no blocks.
        if (descriptionShown && message && message->trimmed().isEmpty())
            QVERIFY(s.view->findChild<StatusMarkdownContent*>("message")->blocks().isEmpty());

        // Writing an update always shows the Description box, with the editor instead of the text.
        s.view->beginUpdate();
        // The editor replaces the rendered message even for rows whose Description box was hidden
        // before.
        QVERIFY(s.view->findChild<QGroupBox*>("descriptionBox")->isVisible());
        QVERIFY(s.view->findChild<QPlainTextEdit*>("updateEditor")->isVisible());
        QVERIFY(!s.view->findChild<StatusMarkdownContent*>("message")->isVisible());
    }

    // Acknowledge follows the acknowledged flag, not the status. An active incident with the flag
    // set disables it, while the acknowledged status with the flag clear keeps it enabled.
    // Resolved and completed disable both buttons, and escalate, add update and delete stay
    // enabled in every row.
    void buttonsFollowTheIncident_data()
    {
        QTest::addColumn<Status>("status");
        QTest::addColumn<bool>("acknowledged");
        QTest::addColumn<bool>("canAcknowledge");
        QTest::addColumn<bool>("canResolve");
        QTest::newRow("an active incident allows everything") << Status::active << false << true << true;
        QTest::newRow("an acknowledgement disables Acknowledge") << Status::active << true << false << true;
        QTest::newRow("the acknowledged status alone does not") << Status::acknowledged << false << true << true;
        QTest::newRow("resolved disables Acknowledge and Resolve") << Status::resolved << false << false << false;
        QTest::newRow("completed disables Acknowledge and Resolve") << Status::completed << false << false << false;
    }

    void buttonsFollowTheIncident()
    {
        QFETCH(Status, status);
        QFETCH(bool, acknowledged);
        QFETCH(bool, canAcknowledge);
        QFETCH(bool, canResolve);
        IncidentsFixture f;
        Screen s(&f.api, incident(status, acknowledged));
        QCOMPARE(s.button("acknowledgeButton")->isEnabled(), canAcknowledge);
        QCOMPARE(s.button("resolveButton")->isEnabled(), canResolve);
        QVERIFY(s.button("escalateButton")->isEnabled());
        QVERIFY(s.button("addUpdateButton")->isEnabled());
        QVERIFY(s.action("delete")->isEnabled());
    }

    void iconOnlyButtonsAndSymbolsHaveNames()
    {
        IncidentsFixture f;
        Screen s(&f.api);
        QCOMPARE(s.toolButton("delete")->accessibleName(), QStringLiteral("Delete Incident"));
        // unnamedSymbolsAndButtons lists symbols and buttons that have no accessible name. It is
        // checked on the plain incident, and again after setIncident adds the acknowledged badge,
        // both timestamps and an assignee.
        QCOMPARE(unnamedSymbolsAndButtons(s.view), QStringList());
        Incident everything = incident(Status::acknowledged, true);
        everything.updatedAt = at("2025-03-01T10:30:00Z");
        everything.resolvedAt = at("2025-03-01T11:00:00Z");
        everything.assignedTo = QStringLiteral("ana");
        s.view->setIncident(everything);
        QCOMPARE(unnamedSymbolsAndButtons(s.view), QStringList());
    }

    // Acknowledge and escalate go to the unversioned base, then the incident is read again and
    // what the service now says is handed on, not the record the screen was built with.
    void acknowledgeAndEscalateReadTheIncidentAgain_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("request");
        // The action paths have no "v1" segment, unlike the GET that reads the incident again.
        QTest::newRow("acknowledge") << "acknowledgeButton" << "POST /user/api/incidents/i1/acknowledge";
        QTest::newRow("escalate") << "escalateButton" << "POST /user/api/incidents/i1/escalate";
    }

    void acknowledgeAndEscalateReadTheIncidentAgain()
    {
        QFETCH(QString, button);
        QFETCH(QString, request);
        IncidentsFixture f;
        // Escalate is given an empty reply here; acknowledge uses the fixture's own reply.
        f.fake.on("POST", "/user/api/incidents/i1/escalate", FakeService::Reply::empty());
        Screen s(&f.api);
        // Drops whatever was recorded during setup, so only the requests caused by the click are
        // compared.
        f.fake.clearRequests();
        QTest::mouseClick(s.button(button.toLatin1().constData()), Qt::LeftButton);
        // Checked straight after the click, before the event loop runs again, so the action must
        // already be marked busy.
        QVERIFY(s.view->actionInProgress());
        QTRY_VERIFY(!s.view->actionInProgress());
        QCOMPARE(requestLines(f.fake), (QStringList{request, "GET /user/api/v1/incidents/i1"}));
        QCOMPARE(s.updates.size(), 1);
        QCOMPARE(s.updates.first().id, QStringLiteral("i1"));
        // Only acknowledge checks the changed field, because the record handed on comes from the
        // GET, not from the screen's starting incident.
        if (button == u"acknowledgeButton")
            QVERIFY(s.updates.first().acknowledged);
        QVERIFY(!s.view->actionError());
        QVERIFY(!Alerts::current(s.view));
    }

    // Resolve reads the account's incident states and PATCHes the incident with the chosen state's
    // id, sent as the string "4", and append_update. The PATCH's answer is handed on with status
    // resolved, and no GET follows.
    void resolveHandsOnTheAnswerWithoutASecondRead()
    {
        IncidentsFixture f;
        Screen s(&f.api);
        f.fake.clearRequests();
        QTest::mouseClick(s.button("resolveButton"), Qt::LeftButton);
        QTRY_VERIFY(!s.view->actionInProgress());
        QCOMPARE(requestLines(f.fake),
                 (QStringList{"GET /user/api/incident-states", "PATCH /user/api/v1/incidents/i1"}));
        QCOMPARE(f.fake.requests().last().json().toObject(),
                 (QJsonObject{{"incident_state_id", "4"}, {"append_update", true}}));
        QCOMPARE(s.updates.size(), 1);
        QCOMPARE(s.updates.first().status, Status::resolved);
    }

    // Acknowledge's POST is accepted, but the GET after it answers 500. Resolve gets a states list
    // that holds only "Open", so no request to change the incident is possible.
    void failuresShowTheErrorAndChangeNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("a failed read after an accepted acknowledge")
            << "acknowledgeButton" << "Server returned HTTP status code 500.";
        QTest::newRow("no Resolved state on the account")
            << "resolveButton" << "This account has no \"Resolved\" incident state configured.";
    }

    void failuresShowTheErrorAndChangeNothing()
    {
        QFETCH(QString, button);
        QFETCH(QString, message);
        IncidentsFixture f;
        // Both overrides apply in every row: the read fails for acknowledge, and Resolved is
        // missing for resolve.
        f.fake.on("GET", "/user/api/v1/incidents/i1", FakeService::Reply::json("{}", 500));
        f.fake.on("GET", "/user/api/incident-states",
                  FakeService::Reply::json(IncidentsFixture::json("{'data': {'incident_states': [{'id': 1, 'name': 'Open', 'stage': 'Investigating', 'sort_order': 1}]}}").constData()));
        Screen s(&f.api);
        // The error is there by the time the screen stops being busy.
        std::optional<std::optional<QString>> errorWhenIdle;
        connect(s.view, &IncidentDetailView::stateChanged, this, [&] {
            if (!s.view->actionInProgress() && !errorWhenIdle)
                errorWhenIdle = s.view->actionError();
        });
        QTest::mouseClick(s.button(button.toLatin1().constData()), Qt::LeftButton);
        QTRY_VERIFY(!s.view->actionInProgress());
        QCOMPARE(errorWhenIdle, std::optional<std::optional<QString>>(message));
        QCOMPARE(s.view->actionError(), message);
        QMessageBox* alert = Alerts::current(s.view);
        QVERIFY(alert);
        QCOMPARE(alert->text(), QStringLiteral("Error"));
        QCOMPARE(alert->informativeText(), message);
        QVERIFY(s.updates.isEmpty());
        // The screen keeps the record it was built with, field for field.
        QCOMPARE(s.view->incident(), incident());

        // Dismissing the alert clears actionError. Acknowledge is enabled again because the kept
        // incident is still unacknowledged.
        QTest::mouseClick(buttonOf(alert, QStringLiteral("OK")), Qt::LeftButton);
        QTRY_VERIFY(!s.view->actionError());
        QVERIFY(s.button("acknowledgeButton")->isEnabled());
    }

    void anUpdateIsSentTrimmed()
    {
        IncidentsFixture f;
        Screen s(&f.api);
        // Both buttons are default buttons, though only one of them shows at a time.
        QVERIFY(s.button("addUpdateButton")->isDefault()); // the prominent button of each state
        QVERIFY(s.button("saveUpdateButton")->isDefault());
        QTest::mouseClick(s.button("addUpdateButton"), Qt::LeftButton);
        QVERIFY(s.view->isEditing());
        QCOMPARE(s.view->windowTitle(), QStringLiteral("Add Update"));
        QVERIFY(s.action("cancel")->isVisible());
        QVERIFY(!s.action("close")->isVisible());
        QVERIFY(!s.button("acknowledgeButton")->isVisible());
        QVERIFY(s.button("saveUpdateButton")->isVisible());

        auto* editor = s.view->findChild<QPlainTextEdit*>("updateEditor");
        // With only whitespace, Save is disabled and calling saveUpdate directly starts nothing.
        editor->setPlainText(QStringLiteral(" \n\t "));
        QVERIFY(!s.button("saveUpdateButton")->isEnabled());
        s.view->saveUpdate(); // nothing to send
        QVERIFY(!s.view->actionInProgress());

        // Whitespace and newlines are trimmed at both ends while the Markdown inside stays: "  \n
        // Fixed the *pool*.\n\n " is sent as "Fixed the *pool*.".
        editor->setPlainText(QStringLiteral("  \n Fixed the *pool*.\n\n "));
        QVERIFY(s.button("saveUpdateButton")->isEnabled());
        f.fake.clearRequests();
        QTest::mouseClick(s.button("saveUpdateButton"), Qt::LeftButton);
        QTRY_VERIFY(!s.view->actionInProgress());
        QCOMPARE(requestLines(f.fake), QStringList{"PATCH /user/api/v1/incidents/i1"});
        QCOMPARE(f.fake.requests().last().json().toObject(),
                 (QJsonObject{{"message", "Fixed the *pool*."}, {"append_update", true}}));
        QCOMPARE(s.updates.size(), 1);
        QVERIFY(!s.view->isEditing());
        // A successful save leaves editing, and the title goes back to the incident's own.
        QCOMPARE(s.view->windowTitle(), QStringLiteral("Payments failing"));
    }

    void anUpdateKeepsTheCharactersInsideAsTyped()
    {
        IncidentsFixture f;
        Screen s(&f.api);
        QTest::mouseClick(s.button("addUpdateButton"), Qt::LeftButton);
        auto* editor = s.view->findChild<QPlainTextEdit*>("updateEditor");
        // Only the trailing space goes. The no-break space U+00A0 and the line separator U+2028
        // inside the text are sent unchanged, so trimming touches only the ends.
        editor->insertPlainText(QStringLiteral("Fixed\u00a0the\u2028pool "));
        f.fake.clearRequests();
        QTest::mouseClick(s.button("saveUpdateButton"), Qt::LeftButton);
        QTRY_VERIFY(!s.view->actionInProgress());
        QCOMPARE(f.fake.requests().last().json().toObject().value(QLatin1String("message")).toString(),
                 QStringLiteral("Fixed\u00a0the\u2028pool"));
    }

    void aFailedUpdateKeepsTheTextAndStaysInEditing()
    {
        IncidentsFixture f;
        // A 503 on the PATCH: the typed text and editing mode survive, and nothing is handed on.
        f.fake.on("PATCH", "/user/api/v1/incidents/i1", FakeService::Reply::json("{}", 503));
        Screen s(&f.api);
        s.view->beginUpdate();
        s.view->findChild<QPlainTextEdit*>("updateEditor")->setPlainText(QStringLiteral("Still looking"));
        s.view->saveUpdate();
        QTRY_VERIFY(!s.view->actionInProgress());
        QVERIFY(s.view->isEditing());
        QCOMPARE(s.view->editMessage(), QStringLiteral("Still looking"));
        QCOMPARE(Alerts::current(s.view)->informativeText(), QStringLiteral("Server returned HTTP status code 503."));
        QVERIFY(s.updates.isEmpty());
    }

    void cancelKeepsTheTextUntilTheNextUpdate()
    {
        IncidentsFixture f;
        Screen s(&f.api);
        s.view->beginUpdate();
        s.view->findChild<QPlainTextEdit*>("updateEditor")->setPlainText(QStringLiteral("draft"));
        // Cancel leaves editing but keeps editMessage. Only the next beginUpdate empties it, and
        // no request is sent at any point.
        s.action("cancel")->trigger();
        QVERIFY(!s.view->isEditing());
        QCOMPARE(s.view->editMessage(), QStringLiteral("draft"));
        s.view->beginUpdate();
        QCOMPARE(s.view->editMessage(), QString());
        QCOMPARE(f.fake.requestCount(), 0);
    }

    void deleteAsksFirstAndCancelSendsNothing()
    {
        IncidentsFixture f;
        Screen s(&f.api);
        // Delete only opens a confirmation box. After Cancel, 50 ms pass without a request, and
        // the view still exists.
        s.action("delete")->trigger();
        QVERIFY(s.view->showsDeleteConfirmation());
        QMessageBox* box = Alerts::current(s.view);
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Delete Incident"));
        QCOMPARE(box->informativeText(),
                 QStringLiteral("Are you sure you want to delete this incident? This action cannot be undone."));
        QTest::mouseClick(buttonOf(box, QStringLiteral("Cancel")), Qt::LeftButton);
        QTRY_VERIFY(!s.view->showsDeleteConfirmation());
        QTest::qWait(50);
        QCOMPARE(f.fake.requestCount(), 0);
        QVERIFY(s.view);
    }

    void aDeletionClosesTheScreenAndReportsNoUpdate()
    {
        IncidentsFixture f;
        Screen s(&f.api);
        s.action("delete")->trigger();
        // Confirming sends one DELETE, reports the id through the deletion callback, hands no
        // update on, and pops the screen so the stack is back to depth 1.
        QTest::mouseClick(buttonOf(Alerts::current(s.view), QStringLiteral("Delete")), Qt::LeftButton);
        QTRY_VERIFY(!s.view);
        QCOMPARE(requestLines(f.fake), QStringList{"DELETE /user/api/v1/incidents/i1"});
        QCOMPARE(s.deleted, QStringList{"i1"});
        QVERIFY(s.updates.isEmpty());
        QCOMPARE(s.stack.depth(), 1);
    }

    void aFailedDeletionKeepsTheScreen()
    {
        IncidentsFixture f;
        f.fake.on("DELETE", "/user/api/v1/incidents/i1", FakeService::Reply::json("{}", 403));
        Screen s(&f.api);
        // performAction skips the confirmation. The 403 leaves the screen on top and reports no
        // deletion.
        s.view->performAction(IncidentDetailView::DetailAction::deleteIncident);
        QTRY_VERIFY(!s.view->actionInProgress());
        QCOMPARE(Alerts::current(s.view)->informativeText(), QStringLiteral("Server returned HTTP status code 403."));
        QCOMPARE(s.stack.top(), s.view.data());
        QVERIFY(s.deleted.isEmpty());
    }

    void whileBusyTheContentIsCoveredButCloseStaysUsable()
    {
        IncidentsFixture f;
        // The reply is delayed 300 ms so the busy state can be inspected: overlay shown, the four
        // buttons and delete disabled, close still enabled. Once the action ends, the overlay
        // clears and the controls come back.
        f.fake.on("POST", "/user/api/incidents/i1/acknowledge", FakeService::Reply::empty().after(300ms));
        Screen s(&f.api);
        s.view->performAction(IncidentDetailView::DetailAction::acknowledge);
        QVERIFY(s.view->findChild<BusyOverlay*>()->isBusy());
        for (const char* name : {"acknowledgeButton", "resolveButton", "escalateButton", "addUpdateButton"})
            QVERIFY2(!s.button(name)->isEnabled(), name);
        QVERIFY(!s.action("delete")->isEnabled());
        QVERIFY(s.action("close")->isEnabled());
        QTRY_VERIFY(!s.view->actionInProgress());
        QVERIFY(!s.view->findChild<BusyOverlay*>()->isBusy());
        QVERIFY(s.button("escalateButton")->isEnabled());
        QVERIFY(s.action("delete")->isEnabled());
    }

    // Closing during an action does not stop it: its result still reaches the presenter, but the
    // screen is gone and nothing touches it.
    void anActionOutlivesItsClosedScreen_data()
    {
        QTest::addColumn<IncidentDetailView::DetailAction>("action");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("an acknowledge still hands on the incident")
            << IncidentDetailView::DetailAction::acknowledge << QByteArray("POST")
            << QByteArray("/user/api/incidents/i1/acknowledge");
        QTest::newRow("a deletion is still reported")
            << IncidentDetailView::DetailAction::deleteIncident << QByteArray("DELETE")
            << QByteArray("/user/api/v1/incidents/i1");
    }

    void anActionOutlivesItsClosedScreen()
    {
        QFETCH(IncidentDetailView::DetailAction, action);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        IncidentsFixture f;
        // The reply is delayed 200 ms, so the close below happens while the request is still
        // pending.
        f.fake.on(method, path, FakeService::Reply::empty().after(200ms));
        Screen s(&f.api);
        s.view->performAction(action);
        s.action("close")->trigger();
        // The view is destroyed and popped before the reply comes. The callbacks capture the
        // Screen, which outlives the view, so results are still recorded.
        QTRY_VERIFY(!s.view);
        QCOMPARE(s.stack.depth(), 1);
        // A deletion is reported only through the deletion callback; an acknowledge hands on
        // exactly one incident.
        if (action == IncidentDetailView::DetailAction::deleteIncident) {
            QTRY_COMPARE(s.deleted, QStringList{"i1"});
            QVERIFY(s.updates.isEmpty());
        } else {
            QTRY_COMPARE(s.updates.size(), 1);
        }
    }
};

QTEST_MAIN(IncidentDetailViewTest)
#include "IncidentDetailViewTest.moc"
