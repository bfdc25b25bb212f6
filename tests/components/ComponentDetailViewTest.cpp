/*
 * Drives ComponentDetailView against the loopback service of ComponentViewFixture and checks both
 * what the view displays and what it sends. DetailFixture seeds the fake account with two groups
 * and one component, pushes a view for a chosen component onto the fixture's stack, and records
 * the components passed to the view's update and delete callbacks. Tests find widgets by object
 * name, act on them as a user would, wait with QTRY or qWaitFor for the replies, then inspect the
 * requests the fake recorded. Replies can be replaced per method and path with fake.on, including
 * delayed, failing and dropped ones.
 */
#include "Alerts.h"
#include "BusyOverlay.h"
#include "ComponentDetailView.h"
#include "ComponentViewFixture.h"
#include "PlainLabel.h"
#include "ThemeReadability.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace std::chrono_literals;
using Details = ComponentDetailView::Details;

namespace {

// Path of the group list, used both to find its GET requests and to override its reply; the
// recorded target also carries the status_page_id query.
const QByteArray groupsPath = "/user/api/component-groups";

// The baseline component c1 in group g1 with status operational, a name, a description and a web
// address; several tests change one field of it, and the deletion test compares against a fresh
// copy.
Component operational()
{
    Component c = component("c1", QStringLiteral("g1"), QStringLiteral("operational"));
    c.name = QStringLiteral("API");
    c.description = QStringLiteral("Public endpoints");
    c.url = QStringLiteral("https://api.example.com/health");
    return c;
}

struct DetailFixture : ComponentViewFixture
{
    // Goes null if the view is destroyed, which groupsLoaded checks before touching it.
    QPointer<ComponentDetailView> detail;
    // Every component passed to the view's update and delete callbacks, in order, so tests can
    // count them.
    QList<Component> updates;
    QList<Component> deletions;

    explicit DetailFixture(const Component& shown = operational())
    {
        // Seeds groups g1 Core and g2 Edge and component c1 on page-1; later tests replace the
        // account to change what the next group load returns.
        fake.setAccount(R"({
            "component_groups": [
                {"id": "g1", "name": "Core", "status_page_id": "page-1"},
                {"id": "g2", "name": "Edge", "status_page_id": "page-1"}
            ],
            "components": [
                {"id": "c1", "name": "API", "monitor_state": "operational", "component_group_id": "g1",
                 "description": "Public endpoints", "status_page_id": "page-1"}
            ]})");
        // A root screen comes first and the stack's depth counts it: after a deletion pops the
        // view the depth is 1, and with a second view open it is 2.
        show(new QWidget);
        open(shown);
    }

    // Each call builds a new view and points detail at it; the callbacks capture the fixture and
    // append to updates or deletions, and an earlier view stays reachable only through a pointer
    // the test kept.
    void open(const Component& shown)
    {
        detail = new ComponentDetailView(
            shown, [this](const Component& c) { updates << c; }, [this](const Component& c) { deletions << c; },
            QStringLiteral("page-1"), &api);
        stack->push(detail);
    }

    bool groupsLoaded() const
    {
        // Polls for up to five seconds until the view exists and has groups; a group load that
        // fails or returns none leaves this false.
        return QTest::qWaitFor([this] { return detail && !detail->groups().isEmpty(); }, 5000);
    }

    template<typename T>
    T* child(const char* name) const
    {
        // Looks the widget up by object name below the view and returns null when none exists,
        // which tests use to check that a row is absent.
        return detail->findChild<T*>(QString::fromLatin1(name));
    }
    QLineEdit* nameField() const { return child<QLineEdit>("nameField"); }
    QPlainTextEdit* descriptionField() const { return child<QPlainTextEdit>("descriptionField"); }
    QComboBox* groupPicker() const { return child<QComboBox>("groupPicker"); }
    QPushButton* button(const char* name) const { return child<QPushButton>(name); }

    // The PUT requests to c1's path recorded so far.
    QList<FakeService::Request> puts() const { return requestsTo("PUT", "/user/api/components/c1"); }
};

} // namespace

// The component screen against the loopback service: what it reads out, what it sends.
class ComponentDetailViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // detailsFor is checked without any widgets: whether the details box shows, which group name
    // it carries and whether an address row exists.
    void detailsShowOnlyWhatIsKnown_data()
    {
        QTest::addColumn<std::optional<QString>>("groupId");
        QTest::addColumn<std::optional<QString>>("url");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<std::optional<QString>>("groupName");
        QTest::addColumn<bool>("hasUrlRow");

        using S = std::optional<QString>;
        QTest::newRow("known group and an address") << S("g2") << S("https://x.example") << true << S("Edge") << true;
        // Two groups share id g1; the first, Core, names the component's group, not the twin
        // listed last.
        QTest::newRow("the first group with the id wins") << S("g1") << S() << true << S("Core") << false;
        QTest::newRow("an unknown group and no url show no box") << S("zz") << S() << false << S() << false;
        QTest::newRow("no group and no url show no box") << S() << S() << false << S() << false;
        // Any given url makes the box show even when it fails to parse; only its row is left out.
        QTest::newRow("a url that does not parse leaves the box empty")
            << S() << S("http://exa mple.com") << true << S() << false;
        QTest::newRow("an empty url leaves the box empty") << S() << S("") << true << S() << false;
        // G1 finds no group, because ids must match case for case.
        QTest::newRow("group ids compare exactly") << S("G1") << S() << false << S() << false;
    }
    void detailsShowOnlyWhatIsKnown()
    {
        QFETCH(std::optional<QString>, groupId);
        QFETCH(std::optional<QString>, url);
        QFETCH(bool, shown);
        QFETCH(std::optional<QString>, groupName);
        QFETCH(bool, hasUrlRow);

        Component c = component("c1", groupId);
        c.url = url;
        const QList<ComponentGroup> groups{group("g1", "Core"), group("g2", "Edge"), group("g1", "Core twin")};
        const Details details = ComponentDetailView::detailsFor(c, groups);
        QCOMPARE(details.shown, shown);
        QCOMPARE(details.groupName, groupName);
        QCOMPARE(details.url.has_value(), hasUrlRow);
    }

    void theReadingModeShowsTheComponent()
    {
        DetailFixture f;
        QCOMPARE(f.stack->title(), QStringLiteral("Component Details"));
        QCOMPARE(f.child<QLabel>("title")->text(), QStringLiteral("API"));
        QCOMPARE(f.child<QLabel>("title")->textFormat(), Qt::PlainText);
        auto* badge = f.child<QLabel>("statusBadge");
        QCOMPARE(badge->text(), QStringLiteral("Operational"));
        QCOMPARE(badge->accessibleName(), QStringLiteral("Operational"));
        QCOMPARE(f.child<QLabel>("descriptionText")->text(), QStringLiteral("Public endpoints"));

        // The group row comes with the groups.
        QVERIFY(!f.child<QLabel>("groupName"));
        QVERIFY(f.groupsLoaded());
        // The group request asks for page-1's groups through the status_page_id query.
        QCOMPARE(f.requestsTo("GET", groupsPath).first().target,
                 QByteArray("/user/api/component-groups?status_page_id=page-1"));
        QCOMPARE(f.child<QLabel>("groupName")->text(), QStringLiteral("Core"));
        QCOMPARE(f.child<QLabel>("folderSymbol")->accessibleName(), QStringLiteral("Group"));
        QCOMPARE(f.child<QLabel>("urlLink")->accessibleName(), QStringLiteral("https://api.example.com/health"));
        // The delete button shows no text, so its accessible name is what a screen reader
        // announces.
        QCOMPARE(f.child<QPushButton>("deleteButton")->accessibleName(), QStringLiteral("Delete"));
        QVERIFY(f.child<QPushButton>("deleteButton")->text().isEmpty());
    }

    // The status badge, the details' names and the group's symbol read on the window after the
    // theme switched between light and dark while the screen was open.
    void everyTextReadsAfterAThemeSwitch_data()
    {
        ThemeReadability::addSwitchRows();
    }

    void everyTextReadsAfterAThemeSwitch()
    {
        QFETCH(QPalette, opened);
        QFETCH(QPalette, switchedTo);
        const ThemeReadability::AppPalette theme(opened);
        DetailFixture f;
        QVERIFY(f.groupsLoaded());
        // The switch happens after the view was built and its groups loaded; processEvents lets
        // the change events reach the widgets before unreadable() inspects them, and the problems
        // it returns are joined into the failure message.
        QApplication::setPalette(switchedTo);
        QCoreApplication::processEvents();
        const QStringList problems = ThemeReadability::unreadable(f.detail);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

    void everySymbolAndButtonHasAName()
    {
        DetailFixture f;
        QVERIFY(f.groupsLoaded());
        // Run in reading mode and again after startEditing, which brings up the form's own buttons
        // and fields.
        QCOMPARE(unnamedSymbolsAndButtons(f.detail), QStringList());
        f.detail->startEditing();
        QCOMPARE(unnamedSymbolsAndButtons(f.detail), QStringList());
    }

    // Only http and https addresses become the link label urlLink; a file address or a custom
    // scheme becomes the plain-text label urlText.
    void onlyWebAddressesBecomeLinks_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("link");
        QTest::newRow("https opens") << "https://status.example.com" << true;
        QTest::newRow("http opens") << "http://status.example.com" << true;
        QTest::newRow("a local file is only text") << "file:///etc/passwd" << false;
        QTest::newRow("a custom scheme is only text") << "myapp://run" << false;
    }
    void onlyWebAddressesBecomeLinks()
    {
        QFETCH(QString, url);
        QFETCH(bool, link);
        Component c = operational();
        c.url = url;
        DetailFixture f(c);
        // Exactly one of the two labels exists for each address.
        QCOMPARE(f.child<QLabel>("urlLink") != nullptr, link);
        QCOMPARE(f.child<QLabel>("urlText") != nullptr, !link);
        if (!link)
            QCOMPARE(f.child<QLabel>("urlText")->textFormat(), Qt::PlainText);
    }

    // A name or description as long as a message, or a letter under a hundred thousand marks,
    // shows what a screen can and is read whole.
    void hostileNamesShowWhatAScreenCanAndReadWhole()
    {
        Component c = operational();
        c.name = QStringLiteral("API ").repeated(250000);
        c.description = QStringLiteral("a") + QString(100000, QChar(0x301)) + QStringLiteral(" degraded");
        DetailFixture f(c);
        QLabel* title = f.child<QLabel>("title");
        QLabel* description = f.child<QLabel>("descriptionText");
        QVERIFY(title && description);
        // The name is 1,000,000 characters (four times 250,000); the title keeps at most
        // longestLabel plus one of them, taken from the front.
        QVERIFY(title->text().size() <= longestLabel + 1);
        QVERIFY(title->text().startsWith(QStringLiteral("API API")));
        // The 100,000 combining marks on the letter are cut to eight, and the rest of the
        // description follows unchanged.
        QCOMPARE(description->text(), QStringLiteral("a") + QString(8, QChar(0x301)) + QStringLiteral(" degraded"));
        QCOMPARE(QAccessible::queryAccessibleInterface(title)->text(QAccessible::Name), c.name);
        QCOMPARE(QAccessible::queryAccessibleInterface(description)->text(QAccessible::Name), *c.description);
    }

    // Service text that looks like HTML shows literally in the plain-text title. In the link
    // label, which is rich text, the address's ampersand is escaped as an entity and the percent
    // escapes stay as they are; the label does not open links by itself.
    void serviceTextIsNeverMarkup()
    {
        Component c = operational();
        c.name = QStringLiteral("<img src=file:///x>API");
        c.url = QStringLiteral("https://x.example/?a=1&b=%3Cb%3E");
        DetailFixture f(c);
        QCOMPARE(f.child<QLabel>("title")->textFormat(), Qt::PlainText);
        QCOMPARE(f.child<QLabel>("title")->text(), c.name);
        QLabel* link = f.child<QLabel>("urlLink");
        QVERIFY(link);
        QVERIFY(!link->openExternalLinks());
        QVERIFY(link->text().contains(QStringLiteral(">https://x.example/?a=1&amp;b=%3Cb%3E</a>")));
    }

    void aLongAddressIsShortenedButReadWhole()
    {
        Component c = operational();
        c.url = QStringLiteral("https://status.example.com/") + QString(300, u'a') + QStringLiteral("/end");
        DetailFixture f(c);
        QLabel* link = f.child<QLabel>("urlLink");
        const QString text = link->text();
        const QString shown = text.mid(text.indexOf(u'>') + 1).chopped(4); // between <a ...> and </a>
        QVERIFY(text.endsWith(QStringLiteral("</a>")));
        // The 300 letters are left out of the shown text while its end stays; the anchor's target
        // and the accessible name keep the whole address, and the label asks for less than 400
        // pixels of width.
        QVERIFY(!shown.contains(QString(300, u'a')));
        QVERIFY(shown.endsWith(QStringLiteral("/end")));
        QVERIFY(text.contains(QString(300, u'a'))); // the link goes to the whole address
        QCOMPARE(link->accessibleName(), *c.url);
        QVERIFY(link->sizeHint().width() < 400);
    }

    void aSaveSendsExactlyTheForm_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QJsonObject>("body");

        // The body a save sends when nothing is touched: the component's name, status, description
        // and group id. Each row then changes one key.
        const QJsonObject unchanged{{"name", "API"},
                                    {"status", "operational"},
                                    {"description", "Public endpoints"},
                                    {"group_id", "g1"}};
        // Builds a row's expected body: an undefined value removes the key, and any other value
        // sets it.
        auto with = [&](const char* key, const QJsonValue& value) {
            QJsonObject body = unchanged;
            if (value.isUndefined())
                body.remove(QLatin1String(key));
            else
                body.insert(QLatin1String(key), value);
            return body;
        };
        QTest::newRow("an untouched status goes unchanged") << "nothing" << unchanged;
        QTest::newRow("picking Down sends down") << "down" << with("status", "down");
        // The typed name, with spaces, a tab and a newline around Gateway, is trimmed to Gateway
        // before it is sent.
        QTest::newRow("the name goes trimmed") << "spaced name" << with("name", "Gateway");
        QTest::newRow("an emptied description is left out") << "no description" << with("description", QJsonValue::Undefined);
        QTest::newRow("a description goes untrimmed") << "spaced description" << with("description", "  two\nlines  ");
        // Unlike the name, a description is sent as typed, even when it is only whitespace.
        QTest::newRow("a description of blanks only goes as typed")
            << "blank description" << with("description", QStringLiteral(" \t\u3000 "));
        // Index 0 of the picker is None and index 2 is Edge, with Core at index 1; emitting
        // activated directly stands in for a user's pick.
        QTest::newRow("None leaves the group out") << "no group" << with("group_id", QJsonValue::Undefined);
        QTest::newRow("another group sends its id") << "edge" << with("group_id", "g2");
    }
    void aSaveSendsExactlyTheForm()
    {
        QFETCH(QString, change);
        QFETCH(QJsonObject, body);

        DetailFixture f;
        QVERIFY(f.groupsLoaded());
        f.detail->startEditing();
        QVERIFY(f.detail->isEditing());
        if (change == u"down")
            f.button("status-down")->click();
        else if (change == u"spaced name")
            f.nameField()->setText(QStringLiteral(" \tGateway\n "));
        else if (change == u"no description")
            f.descriptionField()->clear();
        else if (change == u"spaced description")
            f.descriptionField()->setPlainText(QStringLiteral("  two\nlines  "));
        else if (change == u"blank description")
            f.descriptionField()->setPlainText(QStringLiteral(" \t\u3000 "));
        else if (change == u"no group")
            f.groupPicker()->activated(0);
        else if (change == u"edge")
            f.groupPicker()->activated(2);

        f.button("saveButton")->click();
        // QTRY waits for the request to arrive; the body must then match exactly, with no extra
        // keys.
        QTRY_COMPARE(f.puts().size(), 1);
        const FakeService::Request put = f.puts().first();
        QCOMPARE(put.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(put.json().toObject(), body);
        // Editing ends only once the reply is handled, and the update callback then receives the
        // component the view now holds.
        QTRY_VERIFY(!f.detail->isEditing());
        QCOMPARE(f.updates.size(), 1);
        QCOMPARE(f.updates.first(), f.detail->component());
    }

    void theDescriptionGoesBackAsTheServiceWroteIt_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("appended"); // typed at the end of the description; none when empty
        QTest::addColumn<QString>("sent");
        // A description with special separators and a CRLF. Saving must send it back unchanged
        // when only the name changes, and with only the typed text added when its end is edited.
        const QString written = QStringLiteral("Public\u00a0API\u2028v2\u2029docs\r\nstatus");
        QTest::newRow("only the name changed: the description as written") << written << "" << written;
        QTest::newRow("an addition leaves the rest as written") << written << "!" << written + u'!';
    }
    void theDescriptionGoesBackAsTheServiceWroteIt()
    {
        QFETCH(QString, description);
        QFETCH(QString, appended);
        QFETCH(QString, sent);
        Component shown = operational();
        shown.description = description;
        DetailFixture f(shown);
        f.detail->startEditing();
        f.nameField()->setText(QStringLiteral("Gateway"));
        // The text is typed at the end through the editor's cursor, as a user would, instead of
        // replacing the whole text.
        if (!appended.isEmpty()) {
            f.descriptionField()->moveCursor(QTextCursor::End);
            f.descriptionField()->insertPlainText(appended);
        }
        f.button("saveButton")->click();
        QTRY_COMPARE(f.puts().size(), 1);
        QCOMPARE(f.puts().first().json().toObject().value(QLatin1String("description")).toString(), sent);
    }

    // A name longer than a line editor holds by default goes back whole when something else is
    // changed: it is never saved cut.
    void aLongNameGoesBackWhole()
    {
        Component shown = operational();
        // "API gateway " is 12 characters, so 4000 repeats make 48,000, above the 32,767-character
        // default maxLength of a QLineEdit; the sent name is that text trimmed, which drops only
        // the final space.
        shown.name = QStringLiteral("API gateway ").repeated(4000);
        DetailFixture f(shown);
        QVERIFY(f.groupsLoaded());
        f.detail->startEditing();
        f.button("status-down")->click();
        f.button("saveButton")->click();
        QTRY_COMPARE(f.puts().size(), 1);
        QCOMPARE(f.puts().first().json().toObject().value(QLatin1String("name")).toString(), shown.name.trimmed());
    }

    void aSavedComponentIsShownAsTheServiceReturnedIt()
    {
        DetailFixture f;
        // The PUT reply differs from the form. The view then shows the service's name, status and
        // description even though the form had cleared the description, and it stays on top of the
        // stack with its busy state cleared.
        f.fake.on("PUT", "/user/api/components/c1",
                  FakeService::Reply::json(R"({"id": "c1", "name": "API v2", "monitor_state": "degraded",
                                               "description": "From the service"})"));
        f.detail->startEditing();
        f.descriptionField()->clear();
        f.button("saveButton")->click();
        QTRY_VERIFY(!f.detail->isEditing());
        QCOMPARE(f.child<QLabel>("title")->text(), QStringLiteral("API v2"));
        QCOMPARE(f.child<QLabel>("statusBadge")->text(), QStringLiteral("Degraded"));
        QCOMPARE(f.child<QLabel>("descriptionText")->text(), QStringLiteral("From the service"));
        QVERIFY(!f.detail->isPerformingAction());
        QVERIFY(!f.detail->busyOverlay()->isBusy());
        QCOMPARE(f.stack->top(), f.detail.data());
    }

    void aBlankNameCannotBeSaved()
    {
        DetailFixture f;
        f.detail->startEditing();
        QVERIFY(f.button("saveButton")->isEnabled());
        // A whitespace-only name disables the save button, and calling save() directly sends
        // nothing either; the 50 ms wait gives a stray request time to reach the fake.
        f.nameField()->setText(QStringLiteral(" \t \n"));
        QVERIFY(!f.button("saveButton")->isEnabled());
        f.detail->save();
        QTest::qWait(50);
        QVERIFY(f.puts().isEmpty());
    }

    void theStatusPickerShowsOnlyItsOwnThree()
    {
        DetailFixture f;
        f.detail->startEditing();
        // "operational" is none of Up, Degraded and Down: no segment, and the text stays.
        for (const char* name : {"status-up", "status-degraded", "status-down"})
            QVERIFY(!f.button(name)->isChecked());
        // Until a segment is clicked, the edited status is the component's own text; the segments
        // then act as one exclusive choice, as clicking Up unchecks Degraded.
        QCOMPARE(f.detail->editedStatus(), QStringLiteral("operational"));
        QCOMPARE(f.button("status-up")->text(), QStringLiteral("Up"));
        QCOMPARE(f.nameField()->accessibleName(), QStringLiteral("Name"));
        QCOMPARE(f.nameField()->placeholderText(), QStringLiteral("Component Name"));
        QCOMPARE(f.descriptionField()->accessibleName(), QStringLiteral("Description"));
        f.button("status-degraded")->click();
        QCOMPARE(f.detail->editedStatus(), QStringLiteral("degraded"));
        QVERIFY(f.button("status-degraded")->isChecked());
        f.button("status-up")->click();
        QCOMPARE(f.detail->editedStatus(), QStringLiteral("up"));
        QVERIFY(!f.button("status-degraded")->isChecked());
    }

    void theGroupPickerKeepsTheChoiceWhenGroupsArriveAgain()
    {
        Component c = operational();
        c.groupId = QStringLiteral("retired");
        DetailFixture f(c);
        QVERIFY(f.groupsLoaded());
        f.detail->startEditing();
        QComboBox* picker = f.groupPicker();
        QVERIFY(picker->isVisibleTo(f.detail));
        // Three entries: None, Core and Edge; the component's group id retired matches none of
        // them.
        QCOMPARE(picker->count(), 3);
        QCOMPARE(picker->itemText(0), QStringLiteral("None"));
        QCOMPARE(picker->itemText(2), QStringLiteral("Edge"));
        QCOMPARE(picker->accessibleName(), QStringLiteral("Group"));
        // An id no entry stands for selects nothing and is kept.
        QCOMPARE(picker->currentIndex(), -1);
        QCOMPARE(f.detail->editedGroupId(), QStringLiteral("retired"));

        // Sets the index and emits activated, as a user's pick does; the view takes the group from
        // the activated entry.
        picker->setCurrentIndex(2);
        Q_EMIT picker->activated(2);
        QCOMPARE(f.detail->editedGroupId(), QStringLiteral("g2"));

        // Shown again: the groups load again, now with one more in front, and the picker is
        // rebuilt around the choice.
        f.fake.setAccount(R"({"component_groups": [
            {"id": "g0", "name": "Ops", "status_page_id": "page-1"},
            {"id": "g1", "name": "Core", "status_page_id": "page-1"},
            {"id": "g2", "name": "Edge", "status_page_id": "page-1"}]})");
        f.detail->hide();
        f.detail->show();
        // Trace: the new list is None, Ops, Core, Edge. The old index 2 would now be Core, but the
        // picker shows Edge at index 3, so the choice is kept by group id, not by position.
        QTRY_COMPARE(picker->count(), 4);
        QCOMPARE(picker->currentText(), QStringLiteral("Edge"));
        QCOMPARE(f.detail->editedGroupId(), QStringLiteral("g2"));
    }

    void aLongGroupNameNeverWidensTheForm()
    {
        DetailFixture f;
        const QString longName = QStringLiteral("Storefront ").repeated(30);
        // The name holds only letters and spaces, so inserting it into the JSON text with arg
        // keeps the JSON valid.
        f.fake.setAccount(QStringLiteral(R"({"component_groups": [{"id": "g1", "name": "%1", "status_page_id": "page-1"}]})")
                              .arg(longName)
                              .toUtf8()
                              .constData());
        f.detail->hide();
        f.detail->show();
        QTRY_COMPARE(f.detail->groups().size(), 1);
        f.detail->startEditing();
        QCOMPARE(f.groupPicker()->currentText(), longName);
        // The long name still shows whole as the current text, yet the picker asks for less than
        // 400 pixels and fits inside the view.
        QVERIFY(f.groupPicker()->sizeHint().width() < 400);
        QVERIFY(f.groupPicker()->width() <= f.detail->width());
    }

    void withoutGroupsTheSaveSendsTheCopiedGroup()
    {
        DetailFixture f;
        QVERIFY(f.groupsLoaded());
        // From here on the group load answers with status 500. Hiding and showing the view loads
        // the groups again, and the failure empties the groups already loaded without raising an
        // alert.
        f.fake.on("GET", groupsPath, FakeService::Reply::json("{}", 500));
        f.detail->hide();
        f.detail->show();
        QTRY_VERIFY(f.detail->groups().isEmpty());
        QVERIFY(!Alerts::current(f.detail));
        QVERIFY(!f.child<QLabel>("groupName"));
        f.detail->startEditing();
        QVERIFY(!f.groupPicker()->isVisibleTo(f.detail));
        f.detail->save();
        QTRY_COMPARE(f.puts().size(), 1);
        // With no groups the picker is hidden, and the save sends the group id the component
        // already had.
        QCOMPARE(f.puts().first().json().toObject().value("group_id").toString(), QStringLiteral("g1"));
    }

    void cancelSendsNothingAndForgetsTheEdits()
    {
        DetailFixture f;
        f.detail->startEditing();
        f.nameField()->setText(QStringLiteral("Changed"));
        f.button("status-down")->click();
        // The leading button reads Cancel while editing and Close otherwise. Cancelling restores
        // the shown values, and editing again starts from the component, not from the discarded
        // edits.
        QCOMPARE(f.button("leadingButton")->text(), QStringLiteral("Cancel"));
        f.button("leadingButton")->click();
        QVERIFY(!f.detail->isEditing());
        QCOMPARE(f.button("leadingButton")->text(), QStringLiteral("Close"));
        QCOMPARE(f.child<QLabel>("title")->text(), QStringLiteral("API"));

        f.detail->startEditing();
        QCOMPARE(f.nameField()->text(), QStringLiteral("API"));
        QCOMPARE(f.detail->editedStatus(), QStringLiteral("operational"));
        QVERIFY(!f.button("status-down")->isChecked());
        QTest::qWait(50);
        QVERIFY(f.puts().isEmpty());
    }

    void aFailedSaveKeepsTheFormAndSaysWhy()
    {
        DetailFixture f;
        // Every PUT to c1 now fails with status 422.
        f.fake.on("PUT", "/user/api/components/c1", FakeService::Reply::json("{}", 422));
        f.detail->startEditing();
        f.nameField()->setText(QStringLiteral("Gateway"));
        f.button("saveButton")->click();
        QTRY_VERIFY(f.detail->errorAlert());
        QMessageBox* alert = f.detail->errorAlert();
        // The alert's title is Error and its informative text names the HTTP status, the same text
        // alertMessage returns. After OK the form keeps what was typed and save is enabled again,
        // while neither the callback nor the shown component has changed.
        QCOMPARE(alert->text(), QStringLiteral("Error"));
        QCOMPARE(alert->informativeText(), QStringLiteral("Server returned HTTP status code 422."));
        QCOMPARE(f.detail->alertMessage(), QStringLiteral("Server returned HTTP status code 422."));
        buttonWithText(alert, QStringLiteral("OK"))->click();
        QTRY_VERIFY(!Alerts::current(f.detail));

        QVERIFY(f.detail->isEditing());
        QCOMPARE(f.nameField()->text(), QStringLiteral("Gateway"));
        QVERIFY(f.button("saveButton")->isEnabled());
        QVERIFY(f.updates.isEmpty());
        QCOMPARE(f.detail->component().name, QStringLiteral("API"));
    }

    void whileSavingNothingReacts()
    {
        DetailFixture f;
        // The reply is held back 300 ms so the test can inspect the view while the save is
        // running.
        f.fake.on("PUT", "/user/api/components/c1",
                  FakeService::Reply::json(R"({"data": {"id": "c1", "name": "API"}})").after(300ms));
        f.detail->startEditing();
        f.button("saveButton")->click();
        QVERIFY(f.detail->isPerformingAction());
        QVERIFY(f.detail->busyOverlay()->isBusy());
        QCOMPARE(f.detail->busyOverlay()->text(), QStringLiteral("Processing..."));
        for (const char* name : {"leadingButton", "saveButton"})
            QVERIFY(!f.button(name)->isEnabled());
        QVERIFY(!f.nameField()->isEnabled());
        QVERIFY(!f.button("status-down")->isEnabled());
        // A second save while the first runs adds no request; the count below stays one.
        f.detail->save(); // a second press sends nothing more
        QTRY_VERIFY(!f.detail->isPerformingAction());
        QCOMPARE(f.puts().size(), 1);
        QVERIFY(f.button("leadingButton")->isEnabled());
        QVERIFY(f.nameField()->isEnabled());
    }

    void deletingAsksFirst()
    {
        DetailFixture f;
        // The first confirmation is cancelled, so it sends nothing and leaves the view on top. The
        // second is confirmed: it sends one DELETE with an empty body, pops the view and hands the
        // deleted component to the callback.
        f.detail->confirmDeletion();
        QMessageBox* box = f.detail->deleteConfirmation();
        QCOMPARE(Alerts::current(f.detail), box);
        QCOMPARE(box->text(), QStringLiteral("Delete Component"));
        QVERIFY(box->informativeText().isEmpty());
        buttonWithText(box, QStringLiteral("Cancel"))->click();
        QTest::qWait(50);
        QVERIFY(f.requestsTo("DELETE", "/user/api/components/c1").isEmpty());
        QCOMPARE(f.stack->top(), f.detail.data());

        f.detail->confirmDeletion();
        buttonWithText(f.detail->deleteConfirmation(), QStringLiteral("Delete"))->click();
        QTRY_COMPARE(f.stack->depth(), 1);
        const auto deletes = f.requestsTo("DELETE", "/user/api/components/c1");
        QCOMPARE(deletes.size(), 1);
        QVERIFY(deletes.first().body.isEmpty());
        QCOMPARE(f.deletions, QList<Component>{operational()});
    }

    void aFailedDeletionStaysAndSaysWhy()
    {
        DetailFixture f;
        // The connection is dropped without a reply. The view stays, shows an error with a reason,
        // records no deletion and enables Edit again.
        f.fake.on("DELETE", "/user/api/components/c1", FakeService::Reply::dropped());
        f.detail->remove();
        QTRY_VERIFY(f.detail->errorAlert());
        QVERIFY(!f.detail->errorAlert()->informativeText().isEmpty());
        QCOMPARE(f.stack->top(), f.detail.data());
        QVERIFY(!f.detail->isEditing());
        QVERIFY(f.deletions.isEmpty());
        QVERIFY(f.button("editButton")->isEnabled());
    }

    void aLateDeletionPopsOnlyItsOwnScreen()
    {
        DetailFixture f;
        // The DELETE reply is held back 300 ms so the user can leave the first view and open a
        // second before the deletion finishes.
        f.fake.on("DELETE", "/user/api/components/c1", FakeService::Reply::empty().after(300ms));
        QPointer<ComponentDetailView> first = f.detail;
        first->remove();
        // While the deletion runs, no button reacts and "Processing..." covers the content.
        for (const char* name : {"leadingButton", "editButton", "deleteButton"})
            QVERIFY(!f.button(name)->isEnabled());
        QCOMPARE(first->busyOverlay()->text(), QStringLiteral("Processing..."));
        QVERIFY(first->busyOverlay()->isBusy());
        f.stack->back();
        f.open(operational()); // the user opened another screen meanwhile
        QPointer<ComponentDetailView> second = f.detail;
        // The late reply still reports its deletion once, but it pops nothing: the stack still
        // holds the root and the second view, with the second on top.
        QTRY_COMPARE(f.deletions.size(), 1);
        QTest::qWait(50);
        QCOMPARE(f.stack->depth(), 2);
        QCOMPARE(f.stack->top(), second.data());
    }
};

// QTEST_MAIN builds a full application, which these widget tests need.
QTEST_MAIN(ComponentDetailViewTest)
#include "ComponentDetailViewTest.moc"
