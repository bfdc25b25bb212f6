/*
 * Checks the static rules of ComponentChoice. They merge a page's flat components with the copies
 * embedded in its groups, sort them by name under a locale, and build the entry lists of the
 * group, component and monitor pickers. Every fixture is JSON text decoded through listFrom, and
 * every result is flattened by namesOf or entriesOf into one string, so each expectation is a
 * single readable line. The final component test chains groupOptions into componentOptions to find
 * which components a user can reach at all.
 */
#include "ComponentChoice.h"

#include "JsonDecoder.h"
#include "JsonParser.h"

#include <QLocale>
#include <QStringList>
#include <QTest>

// The rules that turn a page's components and groups into the entries of the creation forms'
// pickers. Fixtures are the service's JSON; results are written as "id:name" or "tag=text".
namespace {

// Parses the raw JSON with a fresh JsonParser and decodes the result into a list of T; the tests
// use it for Component, ComponentGroup and ComponentMonitor fixtures.
template<typename T>
QList<T> listFrom(const char *json)
{
    JsonParser parser;
    return decodeJson<QList<T>>(parser.parse(QByteArray(json)));
}

// Renders each component as id, colon, name and joins them with a comma and space in list order,
// so an empty list gives an empty string and a reordered list gives a different string.
QString namesOf(const QList<Component> &components)
{
    QStringList parts;
    for (const Component &c : components)
        parts << c.id + QLatin1Char(':') + c.name;
    return parts.join(QLatin1String(", "));
}

// Renders each option as tag, equals sign, text; an entry with an empty tag, such as the leading
// whole-page or none entry, therefore starts with the equals sign.
QString entriesOf(const QList<PickerOption> &options)
{
    QStringList parts;
    for (const PickerOption &o : options)
        parts << o.tag + QLatin1Char('=') + o.text;
    return parts.join(QLatin1String(", "));
}

// A fixed US English locale is passed to every merge and sort below, so their expected orders do
// not depend on the machine's own locale.
const QLocale english(QLocale::English, QLocale::UnitedStates);

} // namespace

class ComponentChoiceTest : public QObject
{
    Q_OBJECT

private slots:
    // Rows fix the merge's precedence: a flat record beats any group copy, and among records with
    // one id the first met wins; the merged list is then ordered by name without regard to case.
    void allComponentsMergesAndSorts_data()
    {
        QTest::addColumn<QByteArray>("components");
        QTest::addColumn<QByteArray>("groups");
        QTest::addColumn<QString>("merged");
        QTest::newRow("the flat list's record wins over a group's embedded copy")
            << QByteArray(R"([{"id":"c1","name":"Flat"}])")
            << QByteArray(R"([{"id":"g1","name":"G","components":[{"id":"c1","name":"Embedded"}]}])")
            << "c1:Flat";
        QTest::newRow("of two flat records with one id only the first remains")
            << QByteArray(R"([{"id":"c1","name":"First"},{"id":"c1","name":"Second"}])")
            << QByteArray("[]") << "c1:First";
        QTest::newRow("an earlier group's copy wins over a later group's")
            << QByteArray("[]")
            << QByteArray(R"([{"id":"g1","name":"A","components":[{"id":"c1","name":"One"}]},
                             {"id":"g2","name":"B","components":[{"id":"c1","name":"Two"}]}])")
            << "c1:One";
        // Case is ignored but length is not: Alpha is a prefix of alpha2, so it comes first, and
        // both precede beta.
        QTest::newRow("names sort without regard to case")
            << QByteArray(R"([{"id":"b","name":"beta"},{"id":"a","name":"Alpha"},{"id":"a2","name":"alpha2"}])")
            << QByteArray("[]") << "a:Alpha, a2:alpha2, b:beta";
        // A collator that minds case would put web before WEB (or Api before api) whatever the
        // list's order; equal names keep the order of the merged list.
        QTest::newRow("names that differ only in case compare equal")
            << QByteArray(R"([{"id":"W","name":"WEB"},{"id":"w","name":"web"},{"id":"a","name":"api"},{"id":"A","name":"Api"}])")
            << QByteArray("[]") << "a:api, A:Api, W:WEB, w:web";
        // Group g1 has no components key at all and contributes nothing; the embedded API from g2
        // and the flat Web merge and sort to API before Web.
        QTest::newRow("groups' embedded components join the flat ones, a group without a list adds nothing")
            << QByteArray(R"([{"id":"c2","name":"Web"}])")
            << QByteArray(R"([{"id":"g1","name":"G"},{"id":"g2","name":"H","components":[{"id":"c1","name":"API"}]}])")
            << "c1:API, c2:Web";
        QTest::newRow("nothing loaded gives nothing") << QByteArray("[]") << QByteArray("[]") << "";
    }
    void allComponentsMergesAndSorts()
    {
        QFETCH(QByteArray, components);
        QFETCH(QByteArray, groups);
        QFETCH(QString, merged);
        QCOMPARE(namesOf(ComponentChoice::allComponents(listFrom<Component>(components),
                                                        listFrom<ComponentGroup>(groups), english)),
                 merged);
    }

    void sortFollowsTheLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("sorted");
        QTest::newRow("German places Ö beside O") << QLocale(QLocale::German, QLocale::Germany)
                                                  << "1:Öl, 2:Ost, 3:Zeta";
        QTest::newRow("Swedish places Ö after Z") << QLocale(QLocale::Swedish, QLocale::Sweden)
                                                  << "2:Ost, 3:Zeta, 1:Öl";
    }
    // The same three names are sorted under two locales, and the test reads the list back after
    // the call, which shows that sortComponentsByName reorders the caller's own list.
    void sortFollowsTheLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, sorted);
        QList<Component> components = listFrom<Component>(
            R"([{"id":"3","name":"Zeta"},{"id":"1","name":"Öl"},{"id":"2","name":"Ost"}])");
        ComponentChoice::sortComponentsByName(components, locale);
        QCOMPARE(namesOf(components), sorted);
    }

    // Rows fix the group picker: its first entry has an empty tag and the whole-page text, and a
    // group is listed, in the service's order, only if it embeds a component or a merged record
    // names it by component_group_id.
    void groupOptionsOfferGroupsWithComponents_data()
    {
        QTest::addColumn<QByteArray>("components");
        QTest::addColumn<QByteArray>("groups");
        QTest::addColumn<QString>("entries");
        QTest::newRow("only the whole page before anything is loaded")
            << QByteArray("[]") << QByteArray("[]") << "=Entire status page";
        QTest::newRow("a group nobody names and that embeds nothing is not offered")
            << QByteArray(R"([{"id":"c1","name":"Web"}])")
            << QByteArray(R"([{"id":"g1","name":"Empty"}])") << "=Entire status page";
        QTest::newRow("a group named by a flat component's group id is offered")
            << QByteArray(R"([{"id":"c1","name":"Web","component_group_id":"g1"}])")
            << QByteArray(R"([{"id":"g1","name":"Front"}])") << "=Entire status page, g1=Front";
        QTest::newRow("a group whose components sit only in its record is offered")
            << QByteArray("[]")
            << QByteArray(R"([{"id":"g1","name":"Front","components":[{"id":"c1","name":"Web"}]}])")
            << "=Entire status page, g1=Front";
        // Zulu stays ahead of Alpha: groups are not sorted by name, unlike components.
        QTest::newRow("groups keep the service's order")
            << QByteArray(R"([{"id":"c1","name":"a","component_group_id":"gz"},{"id":"c2","name":"b","component_group_id":"ga"}])")
            << QByteArray(R"([{"id":"gz","name":"Zulu"},{"id":"ga","name":"Alpha"}])")
            << "=Entire status page, gz=Zulu, ga=Alpha";
        QTest::newRow("an embedded record naming another group makes that group offered too")
            << QByteArray("[]")
            << QByteArray(R"([{"id":"gA","name":"A","components":[{"id":"c1","name":"Web","component_group_id":"gB"}]},
                             {"id":"gB","name":"B"}])")
            << "=Entire status page, gA=A, gB=B";
        // The flat c1 carries no group id and replaces gA's copy, so nothing names gB any more; gA
        // is still offered because it embeds c1.
        QTest::newRow("a group named only by a copy that the flat record overrides is not offered")
            << QByteArray(R"([{"id":"c1","name":"Web"}])")
            << QByteArray(R"([{"id":"gA","name":"A","components":[{"id":"c1","name":"Web","component_group_id":"gB"}]},
                             {"id":"gB","name":"B"}])")
            << "=Entire status page, gA=A";
    }
    void groupOptionsOfferGroupsWithComponents()
    {
        QFETCH(QByteArray, components);
        QFETCH(QByteArray, groups);
        QFETCH(QString, entries);
        QCOMPARE(entriesOf(ComponentChoice::groupOptions(listFrom<Component>(components),
                                                         listFrom<ComponentGroup>(groups), english)),
                 entries);
    }

    // Rows fix the component picker for a chosen group tag: a leading none entry with an empty
    // tag, then the merged components that the group embeds or that name it, each once, sorted by
    // name.
    void componentOptionsOfTheChosenGroup_data()
    {
        QTest::addColumn<QByteArray>("components");
        QTest::addColumn<QByteArray>("groups");
        QTest::addColumn<QString>("selectedGroup");
        QTest::addColumn<QString>("entries");
        // Shared fixture: c1 names g1, c2 names g2, c3 names no group; g1 embeds c4 and its own
        // copy of c1 under another name, and g2 embeds nothing.
        const QByteArray flat = R"([{"id":"c1","name":"web","component_group_id":"g1"},
                                    {"id":"c2","name":"Api","component_group_id":"g2"},
                                    {"id":"c3","name":"Loose"}])";
        const QByteArray groups = R"([{"id":"g1","name":"Front","components":[{"id":"c4","name":"CDN"},{"id":"c1","name":"Embedded web"}]},
                                      {"id":"g2","name":"Back"}])";
        QTest::newRow("no group chosen offers only the none entry")
            << flat << groups << "" << "=Select a component";
        QTest::newRow("an unknown group offers only the none entry")
            << flat << groups << "gX" << "=Select a component";
        // Trace for g1: the flat c1 named web and the embedded c4 named CDN qualify; the embedded
        // copy of c1 is dropped in favour of the flat record, and CDN sorts before web.
        QTest::newRow("named and embedded components, once each, the flat record kept, sorted")
            << flat << groups << "g1" << "=Select a component, c4=CDN, c1=web";
        QTest::newRow("a group with only named components lists them")
            << flat << groups << "g2" << "=Select a component, c2=Api";
        QTest::newRow("of two groups with one id the first is used")
            << QByteArray("[]")
            << QByteArray(R"([{"id":"g1","name":"A","components":[{"id":"c1","name":"One"}]},
                             {"id":"g1","name":"B","components":[{"id":"c2","name":"Two"}]}])")
            << "g1" << "=Select a component, c1=One";
        QTest::newRow("a component listed only by group A but naming group B is under B too")
            << QByteArray("[]")
            << QByteArray(R"([{"id":"gA","name":"A","components":[{"id":"c1","name":"Web","component_group_id":"gB"}]},
                             {"id":"gB","name":"B"}])")
            << "gB" << "=Select a component, c1=Web";
        // Trace: the merged list is c2 Web, c1 web, then the embedded c3 WEB and c0 Api after the
        // flat records. Api sorts first; Web, web and WEB compare equal and keep that merged
        // order.
        QTest::newRow("components of one name keep the page's order, the embedded ones last")
            << QByteArray(R"([{"id":"c2","name":"Web","component_group_id":"g1"},{"id":"c1","name":"web","component_group_id":"g1"}])")
            << QByteArray(R"([{"id":"g1","name":"Front","components":[{"id":"c3","name":"WEB"},{"id":"c0","name":"Api"}]}])")
            << "g1" << "=Select a component, c0=Api, c2=Web, c1=web, c3=WEB";
    }
    void componentOptionsOfTheChosenGroup()
    {
        QFETCH(QByteArray, components);
        QFETCH(QByteArray, groups);
        QFETCH(QString, selectedGroup);
        QFETCH(QString, entries);
        QCOMPARE(entriesOf(ComponentChoice::componentOptions(listFrom<Component>(components),
                                                             listFrom<ComponentGroup>(groups),
                                                             selectedGroup, english)),
                 entries);
    }

    // Walks every group entry, the whole-page entry included, and collects every component tag
    // offered under it. c1 names no group and c2 names a group that is not loaded, so neither is
    // offered anywhere; only c3 is reachable.
    void aComponentInNoGroupCannotBeChosen()
    {
        const auto components = listFrom<Component>(
            R"([{"id":"c1","name":"Loose"},{"id":"c2","name":"Lost","component_group_id":"gone"},
                {"id":"c3","name":"Kept","component_group_id":"g1"}])");
        const auto groups = listFrom<ComponentGroup>(R"([{"id":"g1","name":"G"}])");
        QStringList reachable;
        for (const PickerOption &group : ComponentChoice::groupOptions(components, groups, english)) {
            for (const PickerOption &c :
                 ComponentChoice::componentOptions(components, groups, group.tag, english))
                reachable << c.tag;
        }
        // Each component list starts with an empty-tagged none entry; removing the empty tags
        // leaves only real components.
        reachable.removeAll(QString());
        QCOMPARE(reachable, QStringList{"c3"});
    }

    // Monitors keep the service's order, Zeta before alpha, after a leading entry with the
    // caller's text and an empty tag; the numeric id 7 in the JSON comes out as the tag text 7,
    // and an empty monitor list yields only the leading entry.
    void monitorOptionsKeepTheServiceOrder()
    {
        const auto monitors = listFrom<ComponentMonitor>(
            R"([{"id":"m2","name":"Zeta","component_id":"c1"},{"id":7,"name":"alpha","component_id":"c1"}])");
        QCOMPARE(entriesOf(ComponentChoice::monitorOptions(monitors, "Select a monitor")),
                 "=Select a monitor, m2=Zeta, 7=alpha");
        QCOMPARE(entriesOf(ComponentChoice::monitorOptions({}, "All monitors on this component")),
                 "=All monitors on this component");
    }
};

QTEST_GUILESS_MAIN(ComponentChoiceTest)
#include "ComponentChoiceTest.moc"
