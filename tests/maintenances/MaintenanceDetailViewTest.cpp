/*
 * Exercises the maintenance detail screen on a NavigationStack against a fake service. Each Screen
 * holds a fixture and pushes a MaintenanceDetailView for one window, and it records the
 * maintenances handed to the update and delete callbacks. Tests read the badge and actions that
 * the status selects, switch to the edit form, and check the PATCH or DELETE the service receives.
 * The clock is fixed to now per test and main puts the process in Asia/Kolkata, so default and
 * picked times have known UTC strings. Unlike the create sheet, Save here needs only a title, and
 * the dates go to the service as picked.
 */
#include "MaintenanceTestSupport.h"


#include "Alerts.h"
#include "Badge.h"
#include "BusyOverlay.h"
#include "Clock.h"
#include "DateTimePicker.h"
#include "MaintenanceDetailView.h"
#include "NavigationStack.h"
#include "PlainTextEditor.h"
#include "StatusMarkdownContent.h"
#include "ThemeReadability.h"
#include "ThreadAllocation.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QFrame>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QWindow>
#include <QTextCursor>
#include <QTimeEdit>
#include <QToolButton>

#include <memory>

namespace {

// Milliseconds on purpose: the service is sent whole seconds.
const QDateTime now(QDate(2025, 3, 1), QTime(12, 0, 30, 250), Qt::UTC);

// Shorthand for wireDate, used to write expected start_at and end_at strings in the service's
// form.
QString wire(const QDateTime& at)
{
    return wireDate(at);
}

// Builds window m1 on page p1, starting an hour after now and ending two hours after it. message
// defaults to absent, which the description tests keep apart from an empty string.
Maintenance windowWith(const QString& status, std::optional<QString> message = std::nullopt)
{
    Maintenance m;
    m.id = QStringLiteral("m1");
    m.title = QStringLiteral("Database upgrade");
    m.status = status;
    m.message = std::move(message);
    m.scheduledFor = now.addSecs(3600);
    m.completedAt = now.addSecs(2 * 3600);
    m.statusPageId = QStringLiteral("p1");
    return m;
}

// Returns the first message-box button whose visible text matches, or nullptr when none does.
QAbstractButton* boxButton(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// A screen on a navigation stack over a fake service that holds the window, with the callbacks
// recorded.
struct Screen
{
    MaintenanceFixture f;
    // The stack starts with a plain root widget, so once the view is popped its depth is back to
    // 1, which is what the tests check.
    NavigationStack stack{new QWidget};
    QList<Maintenance> updates;
    QList<Maintenance> deletions;
    QPointer<MaintenanceDetailView> view;

    explicit Screen(const Maintenance& m)
    {
        // The account holds a record for the same window, so the fake service has an m1 to patch
        // or delete, with dates matching windowWith.
        f.fake.setAccount(QJsonObject{{"maintenances", QJsonArray{maintenanceRecord(m.id, "p1", {
            {"title", m.title}, {"start_at", wire(now.addSecs(3600))}, {"end_at", wire(now.addSecs(2 * 3600))}})}}});
        view = new MaintenanceDetailView(
            m, QStringLiteral("p1"), &f.api, [this](const Maintenance& u) { updates.append(u); },
            [this](const Maintenance& d) { deletions.append(d); });
        // view is a QPointer, so it turns null when the screen is destroyed, and tests wait on
        // that after deletion or close.
        stack.push(view);
        stack.resize(600, 700);
        stack.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stack));
    }

    // Every non-GET counts, so PATCH and DELETE are both caught while loads are left out.
    QList<FakeService::Request> writes() const
    {
        QList<FakeService::Request> out;
        for (const FakeService::Request& r : f.fake.requests()) {
            if (r.method != "GET")
                out.append(r);
        }
        return out;
    }
};

} // namespace

class MaintenanceDetailViewTest : public QObject
{
    Q_OBJECT

private slots:
    // Every test sees the same now, so default edit dates and one-click action times are
    // predictable.
    void init() { Clock::setFixed(now); }
    void cleanup()
    {
        Clock::reset();
        // A zero wait gives the event loop a turn, so work queued by one test finishes before the
        // next.
        QTest::qWait(0);
    }

    void statusDecidesBadgeAndActions_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<bool>("start");
        QTest::addColumn<bool>("complete");
        QTest::newRow("scheduled: Start only") << "scheduled" << "Scheduled" << true << false;
        QTest::newRow("in_progress: Complete only") << "in_progress" << "In Progress" << false << true;
        QTest::newRow("completed: delete only") << "completed" << "Completed" << false << false;
        // The status is matched exactly. A capitalised Scheduled still shows the Scheduled badge
        // but offers no Start action.
        QTest::newRow("a capitalised Scheduled: delete only") << "Scheduled" << "Scheduled" << false << false;
    }
    void statusDecidesBadgeAndActions()
    {
        QFETCH(QString, status);
        QFETCH(QString, badge);
        QFETCH(bool, start);
        QFETCH(bool, complete);
        Screen s(windowWith(status));
        // The badge is the first Badge found under the read-only sections.
        QCOMPARE(s.view->readOnlySections()->findChild<Badge*>()->text(), badge);
        QCOMPARE(s.view->startButton() != nullptr, start);
        QCOMPARE(s.view->completeButton() != nullptr, complete);
        QVERIFY(s.view->deleteButton()->isVisible());
        QCOMPARE(s.view->deleteButton()->text(), QStringLiteral("Delete Maintenance"));
        if (start)
            QCOMPARE(s.view->startButton()->text(), QStringLiteral("Start Maintenance"));
        if (complete)
            QCOMPARE(s.view->completeButton()->text(), QStringLiteral("Complete Maintenance"));
        // The stack's title is the maintenance title.
        QCOMPARE(s.stack.title(), QStringLiteral("Database upgrade"));
    }

    // The status badge, the timeline and the delete button read on the window after the theme
    // switched between light and dark while the screen was open.
    void everyTextReadsAfterAThemeSwitch_data()
    {
        ThemeReadability::addSwitchRows();
    }

    void everyTextReadsAfterAThemeSwitch()
    {
        QFETCH(QPalette, opened);
        QFETCH(QPalette, switchedTo);
        // theme is built from opened before the screen exists, so the screen is first laid out
        // under one palette and then sees the other.
        const ThemeReadability::AppPalette theme(opened);
        Screen s(windowWith(QStringLiteral("scheduled")));
        QApplication::setPalette(switchedTo);
        QCoreApplication::processEvents();
        const QStringList problems = ThemeReadability::unreadable(s.view);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

    // The actions menu draws the symbol of the entry under the pointer in the highlighted-text
    // colour, as its text: in a high-contrast theme the text colour would vanish on the highlight.
    void theActionsMenuSymbolsReadOnItsHighlight()
    {
        const QPalette original = QApplication::palette();
        // The guard puts the original palette back however the test ends, so later screens are not
        // built under the contrast palette.
        const auto restore = qScopeGuard([&] { QApplication::setPalette(original); });
        QPalette contrast = ThemeReadability::palette("#000000", "#000000", "#ffffff");
        // The highlight is yellow and its text black, and the symbol of a hovered entry must be
        // drawn in that black.
        contrast.setColor(QPalette::Highlight, QColor("#ffff00"));
        contrast.setColor(QPalette::HighlightedText, Qt::black);
        QApplication::setPalette(contrast);
        Screen s(windowWith(QStringLiteral("scheduled")));
        for (QAction* action : {s.view->editAction(), s.view->deleteAction()}) {
            // The icon is rendered in Active mode, as for an entry under the pointer, and
            // symbolInk reads the colour drawn over the yellow.
            const QColor ink =
                ThemeReadability::symbolInk(action->icon().pixmap(16, QIcon::Active), QColor("#ffff00"));
            // A contrast ratio of at least 3 to 1 between the symbol and the highlight passes. The
            // action's text and the ink colour name the failing case.
            QVERIFY2(Contrast::ratio(ink, QColor("#ffff00")) >= 3.0, qPrintable(action->text() + u' ' + ink.name()));
        }
    }

    // Where the screen is a window of its own, its title is the window's title as typed ("[*]" is
    // no modified marker there).
    void aWindowShowsTheTitleAsTyped()
    {
        MaintenanceFixture f;
        Maintenance m = windowWith(QStringLiteral("scheduled"));
        // Qt treats [*] in a widget's window title as the place for the modified marker, so the
        // characters would drop out unless the title is passed through as typed.
        m.title = QStringLiteral("db [*] upgrade[*]");
        MaintenanceDetailView view(m, QStringLiteral("p1"), &f.api, {}, {});
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.windowHandle()->title(), m.title);
        // Marking the window modified must leave the title exactly as typed too.
        view.setWindowModified(true);
        QCOMPARE(view.windowHandle()->title(), m.title);
    }

    void theDescriptionRendersAnyMessage_data()
    {
        QTest::addColumn<std::optional<QString>>("message");
        QTest::addColumn<bool>("shown");
        QTest::newRow("absent: no box") << std::optional<QString>() << false;
        // A missing message and an empty one both hide the box, while three spaces are enough to
        // show it.
        QTest::newRow("empty: no box") << std::optional<QString>(QString()) << false;
        QTest::newRow("spaces: the box") << std::optional<QString>(QStringLiteral("   ")) << true;
        // The test compares the renderer's source text, so the markup has to reach it unchanged
        // and unescaped.
        QTest::newRow("markup goes to the renderer as sent") << std::optional<QString>(QStringLiteral("# Plan\n<b>x</b> & <img src=file:///etc>")) << true;
    }
    void theDescriptionRendersAnyMessage()
    {
        QFETCH(std::optional<QString>, message);
        QFETCH(bool, shown);
        Screen s(windowWith(QStringLiteral("scheduled"), message));
        QWidget* description = nullptr;
        for (QFrame* w : s.view->readOnlySections()->findChildren<QFrame*>()) {
            // Only a frame named Description that is not a label counts as the box.
            if (w->accessibleName() == u"Description" && !qobject_cast<QLabel*>(w))
                description = w;
        }
        QCOMPARE(description != nullptr, shown);
        if (shown) {
            const QString text = textOf(description);
            QCOMPARE(text, *message);
        }
    }

    void timelineRowsAreNamedForScreenReaders()
    {
        Screen s(windowWith(QStringLiteral("scheduled")));
        QStringList names;
        for (QWidget* w : s.view->readOnlySections()->findChildren<QWidget*>()) {
            // Timeline rows carry names of the form Scheduled Start: followed by a value, and only
            // the part before the colon is kept.
            if (w->accessibleName().startsWith(u"Scheduled ") && w->accessibleName().contains(u':'))
                names.append(w->accessibleName().section(u':', 0, 0));
        }
        // Exactly these two rows, start before end: windowWith sets no created or started time.
        QCOMPARE(names, (QStringList{"Scheduled Start", "Scheduled End"}));
        QCOMPARE(s.view->actionsButton()->accessibleName(), QStringLiteral("Actions"));
    }

    void everySymbolAndButtonHasAName_data()
    {
        QTest::addColumn<QString>("status");
        QTest::newRow("scheduled") << "scheduled";
        QTest::newRow("in_progress") << "in_progress";
    }
    void everySymbolAndButtonHasAName()
    {
        QFETCH(QString, status);
        Maintenance m = windowWith(status, QStringLiteral("Body"));
        // Created and started times add their own timeline rows, so their symbols are checked for
        // names as well.
        m.createdAt = now;
        m.startedAt = now;
        Screen s(m);
        QCOMPARE(unnamedOwnControls(s.view), QStringList());
        // The check is repeated after startEditing to cover the edit form's controls.
        s.view->startEditing();
        QCOMPARE(unnamedOwnControls(s.view), QStringList());
        QCOMPARE(s.view->titleField()->accessibleName(), QStringLiteral("Title"));
        QCOMPARE(s.view->messageEditor()->accessibleName(), QStringLiteral("Message"));
        QCOMPARE(s.view->startPicker()->accessibleName(), QStringLiteral("Start"));
        QCOMPARE(s.view->endPicker()->accessibleName(), QStringLiteral("End"));
    }

    void editingProposesTheWindowsValuesOrDefaultsFromNow_data()
    {
        QTest::addColumn<int>("startHours"); // from now; -1 for none
        QTest::addColumn<bool>("hasEnd");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::newRow("the window's dates") << 1 << true << now.addSecs(3600) << now.addSecs(2 * 3600);
        QTest::newRow("no dates: now and an hour later") << -1 << false << now << now.addSecs(3600);
        QTest::newRow("a start and no end: an hour from now") << 1 << false << now.addSecs(3600) << now.addSecs(3600);
        QTest::newRow("a start a week ahead and no end: an end before the start")
            << 7 * 24 << false << now.addSecs(7 * 24 * 3600) << now.addSecs(3600);
    }
    void editingProposesTheWindowsValuesOrDefaultsFromNow()
    {
        QFETCH(int, startHours);
        QFETCH(bool, hasEnd);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        Maintenance m = windowWith(QStringLiteral("scheduled"), QStringLiteral("Body"));
        // A negative startHours removes the start. Otherwise the start sits that many hours after
        // now.
        if (startHours < 0)
            m.scheduledFor.reset();
        else
            m.scheduledFor = now.addSecs(startHours * 3600);
        if (!hasEnd)
            m.completedAt.reset();
        Screen s(m);
        // Triggering the menu action takes the same path as choosing Edit from the actions menu.
        s.view->editAction()->trigger();
        QVERIFY(s.view->isEditing());
        // While editing, the stack's title reads Edit Maintenance instead of the window title.
        QCOMPARE(s.stack.title(), QStringLiteral("Edit Maintenance"));
        QCOMPARE(s.view->titleField()->text(), QStringLiteral("Database upgrade"));
        QCOMPARE(s.view->messageEditor()->toPlainText(), QStringLiteral("Body"));
        QCOMPARE(s.view->startPicker()->dateTime(), start);
        QCOMPARE(s.view->endPicker()->dateTime(), end);
        QVERIFY(s.view->editForm()->isVisible());
        QVERIFY(!s.view->readOnlySections()->isVisible());
        QVERIFY(!s.view->actionsButton()->isVisible());
        QVERIFY(s.view->saveButton()->isVisible());
        // Whatever the proposed end, Save sends both dates as they are: the service judges them.
        QVERIFY(s.view->saveButton()->isEnabled());
        QTest::mouseClick(s.view->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(s.writes().size(), 1);
        const QJsonObject body = s.writes().first().json().toObject();
        // Both dates go in the body even in the week-ahead row, where end_at is earlier than
        // start_at.
        QCOMPARE(body.value(QLatin1String("start_at")).toString(), wire(start));
        QCOMPARE(body.value(QLatin1String("end_at")).toString(), wire(end));
    }

    void saveNeedsOnlyATitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("endMinutes"); // after the start
        QTest::addColumn<bool>("enabled");
        QTest::newRow("a title and an end after the start") << "Upgrade" << 30 << true;
        QTest::newRow("blank title") << " \t" << 30 << false;
        // Unlike the create sheet, equal or reversed dates leave Save enabled.
        QTest::newRow("an end equal to the start goes to the service") << "Upgrade" << 0 << true;
        QTest::newRow("an end before the start goes to the service") << "Upgrade" << -30 << true;
    }
    void saveNeedsOnlyATitle()
    {
        QFETCH(QString, title);
        QFETCH(int, endMinutes);
        QFETCH(bool, enabled);
        Screen s(windowWith(QStringLiteral("scheduled")));
        s.view->startEditing();
        s.view->titleField()->setText(title);
        const QDateTime start = s.view->startPicker()->dateTime();
        const QDateTime end = start.addSecs(endMinutes * 60);
        s.view->endPicker()->setDateTime(end);
        QCOMPARE(s.view->saveButton()->isEnabled(), enabled);
        s.view->save(); // pressed anyway: nothing goes out when disabled
        if (enabled) {
            QTRY_COMPARE(s.writes().size(), 1);
            const QJsonObject body = s.writes().first().json().toObject();
            // The body carries the picked dates, so an equal or reversed pair is sent untouched.
            QCOMPARE(body.value(QLatin1String("start_at")).toString(), wire(start));
            QCOMPARE(body.value(QLatin1String("end_at")).toString(), wire(end));
        } else {
            QTest::qWait(50);
            QVERIFY(s.writes().isEmpty());
        }
    }

    // Each keystroke in the title decides whether Save is enabled, without reading the message:
    // reading it whole cost its length at every key, so typing beside a long one lagged. The work
    // is counted, not timed: a title's keys together allocate less than reading the message once.
    void typingATitleBesideALongMessageDecidesSaveAlone()
    {
        Screen s(windowWith(QStringLiteral("scheduled")));
        s.view->startEditing();
        // 200000 repetitions of a five-character word make a one-million-character message.
        const QString message = QStringLiteral("word ").repeated(200000);
        s.view->messageEditor()->setText(message);
        // Clearing the title turns Save off, so the typed keys are what turn it back on.
        s.view->titleField()->clear();
        QVERIFY(!s.view->saveButton()->isEnabled());
        const auto readTheMessage = [&] { QCOMPARE(s.view->messageEditor()->text().size(), message.size()); };
        QCOMPARE(ThreadAllocation::typingOutweighs(s.view->titleField(), 20, readTheMessage, QStringLiteral("the message")),
                 QString());
        QVERIFY(s.view->saveButton()->isEnabled());
        // A space and a tab together count as blank.
        s.view->titleField()->setText(QStringLiteral(" \t"));
        QVERIFY(!s.view->saveButton()->isEnabled());
        // The message is left intact by all the typing.
        QCOMPARE(s.view->messageEditor()->text(), message);
    }

    void saveSendsTheEditedFieldsAsTyped()
    {
        Screen s(windowWith(QStringLiteral("scheduled"), QStringLiteral("Old body")));
        s.view->startEditing();
        // Leading and trailing spaces are kept, in the body and in the updated window alike.
        s.view->titleField()->setText(QStringLiteral(" Kernel upgrade "));
        // An emptied message is left out of the body, which then holds only the title and both
        // dates.
        s.view->messageEditor()->clear();
        // Picked on the calendar and typed, in the machine's zone (Asia/Kolkata, UTC+05:30).
        s.view->startPicker()->calendar()->setSelectedDate(QDate(2025, 3, 10));
        // 09:15 and 11:00 in Kolkata on 10 March, less five and a half hours, become 03:45Z and
        // 05:30Z.
        s.view->startPicker()->timeEdit()->setTime(QTime(9, 15));
        s.view->endPicker()->calendar()->setSelectedDate(QDate(2025, 3, 10));
        s.view->endPicker()->timeEdit()->setTime(QTime(11, 0));
        QVERIFY(s.view->saveButton()->isEnabled());
        QTest::mouseClick(s.view->saveButton(), Qt::LeftButton);

        QTRY_COMPARE(s.updates.size(), 1);
        const QList<FakeService::Request> writes = s.writes();
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes[0].method, QByteArray("PATCH"));
        QCOMPARE(writes[0].rawPath, QByteArray("/user/api/v1/maintenances/m1"));
        QCOMPARE(writes[0].json().toObject(), (QJsonObject{{"title", " Kernel upgrade "},
                                                          {"start_at", "2025-03-10T03:45:00Z"},
                                                          {"end_at", "2025-03-10T05:30:00Z"}}));
        // Editing ends once the request finishes, and the callback then received the same window
        // that currentMaintenance returns.
        QTRY_VERIFY(!s.view->isPerformingAction());
        QVERIFY(!s.view->isEditing());
        QCOMPARE(s.view->currentMaintenance().title, QStringLiteral(" Kernel upgrade "));
        QCOMPARE(s.updates[0], s.view->currentMaintenance());
        QCOMPARE(s.stack.title(), QStringLiteral(" Kernel upgrade "));
    }

    void theMessageGoesBackAsTheServiceWroteIt_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("appended"); // typed at the end of the message; none when empty
        QTest::addColumn<QString>("sent");
        // The written message mixes a no-break space, U+2028, U+2029 and CR LF. An untouched
        // message goes back with each of them as it came.
        const QString written = QStringLiteral("Line\u00a0one\u2028two\u2029three\r\nfour");
        QTest::newRow("only the title changed: the message as written") << written << "" << written;
        QTest::newRow("an addition leaves the rest as written")
            << written << "\nfive" << written + QStringLiteral("\nfive");
        // A message that already uses CR LF gets CR LF for a typed newline too: a\r\nb plus \nc
        // becomes a\r\nb\r\nc.
        QTest::newRow("a CR LF message gets CR LF for a typed line")
            << QStringLiteral("a\r\nb") << "\nc" << QStringLiteral("a\r\nb\r\nc");
    }
    void theMessageGoesBackAsTheServiceWroteIt()
    {
        QFETCH(QString, message);
        QFETCH(QString, appended);
        QFETCH(QString, sent);
        Screen s(windowWith(QStringLiteral("scheduled"), message));
        s.view->startEditing();
        // The title always changes, so a save goes out even in the row that leaves the message
        // untouched.
        s.view->titleField()->setText(QStringLiteral("Database upgrade, part 2"));
        if (!appended.isEmpty()) {
            s.view->messageEditor()->moveCursor(QTextCursor::End);
            // Text is inserted at the end, so everything before it keeps its original form.
            s.view->messageEditor()->insertPlainText(appended);
        }
        QTest::mouseClick(s.view->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(s.writes().size(), 1);
        QCOMPARE(s.writes().first().json().toObject().value(QLatin1String("message")).toString(), sent);
    }

    // A title longer than a line editor holds by default goes back whole when only the message
    // changed: it is never saved cut.
    void aLongTitleGoesBackWhole()
    {
        Maintenance m = windowWith(QStringLiteral("scheduled"), QStringLiteral("Body"));
        // 3000 copies of a 17-character phrase plus end make 51003 characters, more than
        // QLineEdit's default maximum length of 32767.
        m.title = QStringLiteral("Database upgrade ").repeated(3000) + QStringLiteral("end");
        Screen s(m);
        s.view->startEditing();
        s.view->messageEditor()->moveCursor(QTextCursor::End);
        // Only the message changes, and the title field is never touched.
        s.view->messageEditor()->insertPlainText(QStringLiteral("!"));
        QTest::mouseClick(s.view->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(s.writes().size(), 1);
        QCOMPARE(s.writes().first().json().toObject().value(QLatin1String("title")).toString(), m.title);
    }

    void cancelDropsTheEditsAndEditStartsAfresh()
    {
        Screen s(windowWith(QStringLiteral("scheduled")));
        s.view->startEditing();
        s.view->titleField()->setText(QStringLiteral("Discarded"));
        // Cancel drops the edits without any request and puts the window title back on the stack.
        QTest::mouseClick(s.view->cancelButton(), Qt::LeftButton);
        QVERIFY(!s.view->isEditing());
        QCOMPARE(s.stack.title(), QStringLiteral("Database upgrade"));
        s.view->startEditing();
        // Editing again starts from the saved title, not from the discarded text.
        QCOMPARE(s.view->titleField()->text(), QStringLiteral("Database upgrade"));
        QVERIFY(s.writes().isEmpty());
    }

    void aFailedSaveKeepsTheFormAndShowsTheError()
    {
        Screen s(windowWith(QStringLiteral("scheduled")));
        // A 422 on the PATCH route fails the save.
        s.f.fake.on("PATCH", "/user/api/v1/maintenances/m1", FakeService::Reply::json(R"({})", 422));
        s.view->startEditing();
        s.view->titleField()->setText(QStringLiteral("Typed"));
        s.view->save();
        QTRY_VERIFY(!s.view->isPerformingAction());
        // alertMessage holds the text that the box also shows as informative text under the Error
        // heading.
        QCOMPARE(s.view->alertMessage(), std::optional<QString>(QStringLiteral("Server returned HTTP status code 422.")));
        QMessageBox* box = Alerts::current(s.view);
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Error"));
        QCOMPARE(box->informativeText(), QStringLiteral("Server returned HTTP status code 422."));
        QVERIFY(s.view->isEditing());
        QCOMPARE(s.view->titleField()->text(), QStringLiteral("Typed"));
        QVERIFY(s.view->saveButton()->isEnabled());
        QVERIFY(s.updates.isEmpty());
        QTest::mouseClick(boxButton(box, QStringLiteral("OK")), Qt::LeftButton);
        // Dismissing with OK clears the alert message.
        QTRY_VERIFY(!s.view->alertMessage());
    }

    void oneClickActionsSendOnlyTheirTime_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("newStatus");
        QTest::newRow("start sends the start, now") << "scheduled" << "start_at" << "In Progress";
        // Each action sends a single key, set to now in whole seconds: 12:00:30Z.
        QTest::newRow("complete sends the end, now") << "in_progress" << "end_at" << "Completed";
    }
    void oneClickActionsSendOnlyTheirTime()
    {
        QFETCH(QString, status);
        QFETCH(QString, member);
        QFETCH(QString, newStatus);
        Screen s(windowWith(status));
        // Start exists only for scheduled and Complete only for in_progress, so each row clicks
        // the one its status offers.
        QPushButton* button = status == u"scheduled" ? s.view->startButton() : s.view->completeButton();
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(s.updates.size(), 1);
        const QList<FakeService::Request> writes = s.writes();
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes[0].method, QByteArray("PATCH"));
        QCOMPARE(writes[0].rawPath, QByteArray("/user/api/v1/maintenances/m1"));
        QCOMPARE(writes[0].json().toObject(), (QJsonObject{{member, "2025-03-01T12:00:30Z"}}));
        QTRY_VERIFY(!s.view->isPerformingAction());
        // The screen follows the returned window's status.
        QCOMPARE(s.view->readOnlySections()->findChild<Badge*>()->text(), newStatus);
        // After either action Start is gone, and Complete remains only while the window is in
        // progress.
        QCOMPARE(s.view->startButton(), nullptr);
        QCOMPARE(s.view->completeButton() != nullptr, newStatus == u"In Progress");
    }

    void whileARequestRunsOnlyCloseStaysUsable()
    {
        Screen s(windowWith(QStringLiteral("scheduled")));
        // A 300 ms delay keeps the PATCH in flight while the controls are checked.
        s.f.fake.on("PATCH", "/user/api/v1/maintenances/m1",
                    FakeService::Reply::json(QJsonObject{{"data", maintenanceRecord("m1", "p1")}})
                        .after(std::chrono::milliseconds(300)));
        QTest::mouseClick(s.view->startButton(), Qt::LeftButton);
        QVERIFY(s.view->isPerformingAction());
        QVERIFY(s.view->overlay()->isBusy());
        QVERIFY(!s.view->startButton()->isEnabled());
        QVERIFY(!s.view->deleteButton()->isEnabled());
        QVERIFY(!s.view->editAction()->isEnabled());
        QVERIFY(!s.view->deleteAction()->isEnabled());
        // Close stays enabled so the user can leave while the request runs.
        QVERIFY(s.view->closeButton()->isEnabled());
        s.view->startMaintenance(); // a second press sends nothing
        QTRY_VERIFY(!s.view->isPerformingAction());
        // The ignored second press left the write count at one.
        QCOMPARE(s.writes().size(), 1);
        QVERIFY(!s.view->overlay()->isBusy());
        QVERIFY(s.view->editAction()->isEnabled());
        QVERIFY(s.view->deleteButton()->isEnabled());
    }

    void deletingAsksFirst_data()
    {
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("from the button") << false;
        QTest::newRow("from the menu") << true;
    }
    void deletingAsksFirst()
    {
        QFETCH(bool, fromMenu);
        Screen s(windowWith(QStringLiteral("completed")));
        if (fromMenu)
            s.view->deleteAction()->trigger();
        else
            QTest::mouseClick(s.view->deleteButton(), Qt::LeftButton);
        QMessageBox* box = Alerts::current(s.view);
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Delete Maintenance"));
        QCOMPARE(box->informativeText(),
                 QStringLiteral("Are you sure you want to delete this maintenance? This action cannot be undone."));
        // Cancel in the confirmation sends nothing.
        QTest::mouseClick(boxButton(box, QStringLiteral("Cancel")), Qt::LeftButton);
        QTest::qWait(50);
        QVERIFY(s.writes().isEmpty());

        // confirmDelete opens the same confirmation without a click.
        s.view->confirmDelete();
        box = Alerts::current(s.view);
        QVERIFY(box);
        QTest::mouseClick(boxButton(box, QStringLiteral("Delete")), Qt::LeftButton);
        QTRY_COMPARE(s.deletions.size(), 1);
        QCOMPARE(s.deletions[0].id, QStringLiteral("m1"));
        const QList<FakeService::Request> writes = s.writes();
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes[0].method, QByteArray("DELETE"));
        QCOMPARE(writes[0].rawPath, QByteArray("/user/api/v1/maintenances/m1"));
        // The DELETE carries no body.
        QVERIFY(writes[0].body.isEmpty());
        QCOMPARE(s.stack.depth(), 1); // the screen is gone
        // The view is destroyed after the pop, and the test waits for that.
        QTRY_VERIFY(!s.view);
    }

    void aFailedDeletionKeepsTheScreen()
    {
        Screen s(windowWith(QStringLiteral("completed")));
        // A 500 on DELETE must keep the screen on top and call no callback.
        s.f.fake.on("DELETE", "/user/api/v1/maintenances/m1", FakeService::Reply::json(R"({})", 500));
        s.view->confirmDelete();
        QTest::mouseClick(boxButton(Alerts::current(s.view), QStringLiteral("Delete")), Qt::LeftButton);
        QTRY_VERIFY(s.view->alertMessage());
        QCOMPARE(*s.view->alertMessage(), QStringLiteral("Server returned HTTP status code 500."));
        QVERIFY(!s.view->isPerformingAction());
        QCOMPARE(s.stack.top(), s.view.data());
        QVERIFY(s.deletions.isEmpty());
    }

    void anAnswerAfterTheScreenClosedStillReachesTheTab()
    {
        Screen s(windowWith(QStringLiteral("scheduled")));
        s.f.fake.on("PATCH", "/user/api/v1/maintenances/m1",
                    FakeService::Reply::json(QJsonObject{{"data", maintenanceRecord("m1", "p1")}})
                        .after(std::chrono::milliseconds(200)));
        // The PATCH goes out and the screen is closed before its 200 ms reply arrives.
        s.view->startMaintenance();
        QTest::mouseClick(s.view->closeButton(), Qt::LeftButton);
        // Close pops the screen at once, while the request is still held.
        QCOMPARE(s.stack.depth(), 1);
        QTRY_VERIFY(!s.view);
        QTRY_COMPARE(s.updates.size(), 1); // and no crash resuming into the gone screen
    }

private:
    static QString textOf(QWidget* box)
    {
        auto* content = box->findChild<StatusMarkdownContent*>(QStringLiteral("message"));
        return content ? content->source() : QStringLiteral("<none>");
    }
};

int main(int argc, char** argv)
{
    // Times are picked in a zone half an hour off whole hours; the service still gets UTC.
    qputenv("TZ", "Asia/Kolkata");
    // tzset makes the C runtime read TZ again before QApplication starts.
    tzset();
    QApplication app(argc, argv);
    MaintenanceDetailViewTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "MaintenanceDetailViewTest.moc"
