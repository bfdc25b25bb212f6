/*
 * Checks how components are sorted into titled sections and flattened into list rows, and how a
 * status string maps to a tint, symbol and badge text. The section tests build inputs with the
 * fixture helpers component() and group(). They pass them through ComponentSection::build, then
 * either compare its outline text or pass the result on to ComponentSection::rows and check
 * titles, ids and keys. The status tests are table-driven: each _data slot fills rows that the
 * matching slot fetches and compares.
 */
#include "ComponentFixtures.h"
#include "ComponentSection.h"
#include "ComponentStatusLook.h"
#include "MarqueeText.h"

#include <QtTest>

using Kind = ComponentSection::Kind;

namespace {

// "Core[c1,c3] | Ungrouped[c2] | Other Components[c4]"
QString outline(const QList<ComponentSection>& sections)
{
    QStringList parts;
    for (const ComponentSection& section : sections) {
        QStringList ids;
        for (const Component& c : section.components)
            ids << c.id;
        // Each section becomes its title followed by its ids in brackets, so an empty section
        // still shows as "Edge[]" and the expectations can tell an empty header from a missing
        // one.
        parts << section.title + u'[' + ids.join(u',') + u']';
    }
    // With no sections the join yields an empty string, which the "nothing at all" row expects.
    return parts.join(QStringLiteral(" | "));
}

} // namespace

// How the tab sorts components into sections, and how a component status looks.
class ComponentListTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the components and the groups the service returned, plus the outline that
    // build must produce from them.
    void sectionsFollowTheGroups_data()
    {
        QTest::addColumn<QList<Component>>("components");
        QTest::addColumn<QList<ComponentGroup>>("groups");
        QTest::addColumn<QString>("expected");

        const QList<ComponentGroup> coreEdge{group("g1", "Core"), group("g2", "Edge")};
        // Traced: c3 names g1 and goes under Core; c1 and c5 name g2 and go under Edge in input
        // order; c2 and c6 have no group; c4 names "gone", which no group lists, so it lands in
        // Other.
        QTest::newRow("groups in service order, then Ungrouped, then Other")
            << QList<Component>{component("c1", "g2"), component("c2"), component("c3", "g1"),
                                component("c4", "gone"), component("c5", "g2"), component("c6")}
            << coreEdge << "Core[c3] | Edge[c1,c5] | Ungrouped[c2,c6] | Other Components[c4]";
        // An empty Ungrouped or Other section is left out, while an empty listed group is kept.
        QTest::newRow("a group without components keeps its header")
            << QList<Component>{component("c1", "g1")} << coreEdge << "Core[c1] | Edge[]";
        QTest::newRow("without groups every grouped component is Other")
            << QList<Component>{component("c1", "g1"), component("c2"), component("c3", "g2")}
            << QList<ComponentGroup>{} << "Ungrouped[c2] | Other Components[c1,c3]";
        // The third listing reuses g1 yet gets no members, because components attach only to the
        // first listing of an id.
        QTest::newRow("a group listed twice shows its components under the first listing")
            << QList<Component>{component("c1", "g1"), component("c2", "g1")}
            << QList<ComponentGroup>{group("g1", "Core"), group("g2", "Edge"), group("g1", "Core again")}
            << "Core[c1,c2] | Edge[] | Core again[]";
        QTest::newRow("duplicate components each keep their row")
            << QList<Component>{component("c1", "g1"), component("c1", "g1")} << coreEdge
            << "Core[c1,c1] | Edge[]";
        // "G1" does not match "g1", so c1 counts as having an unknown group and falls into Other.
        QTest::newRow("group ids compare as exact text")
            << QList<Component>{component("c1", "G1"), component("c2", "g1")} << coreEdge
            << "Core[c2] | Edge[] | Other Components[c1]";
        QTest::newRow("nothing at all gives no sections")
            << QList<Component>{} << QList<ComponentGroup>{} << "";
        QTest::newRow("groups without components give empty sections only")
            << QList<Component>{} << coreEdge << "Core[] | Edge[]";
    }
    void sectionsFollowTheGroups()
    {
        QFETCH(QList<Component>, components);
        QFETCH(QList<ComponentGroup>, groups);
        QFETCH(QString, expected);
        QCOMPARE(outline(ComponentSection::build(components, groups)), expected);
    }

    void sectionsSayWhatTheyAre()
    {
        // a joins listed g1 (group kind), b has no group (ungrouped), and c names the unlisted x
        // (other), giving three sections in that order.
        const auto sections = ComponentSection::build({component("a", "g1"), component("b"), component("c", "x")},
                                                      {group("g1", "Core")});
        QCOMPARE(sections.size(), 3);
        QCOMPARE(sections.at(0).kind, Kind::group);
        QCOMPARE(sections.at(0).groupId, QStringLiteral("g1"));
        QCOMPARE(sections.at(1).kind, Kind::ungrouped);
        QCOMPARE(sections.at(2).kind, Kind::other);
    }

    // The list's rows: each header before its components, every key unique, a component's key
    // independent of its section so a component that moves keeps its selection.
    void rowsFollowTheSectionsWithUniqueKeys()
    {
        // Traced: the second a gets key "component:a#1" and the second g1 listing gets
        // "group:g1#1", so a repeated key is suffixed with a count; the Ungrouped and Other
        // headers have fixed keys.
        const auto rows = ComponentSection::rows(ComponentSection::build(
            {component("a", "g1"), component("b"), component("a", "g1"), component("c", "x")},
            {group("g1", "Core"), group("g1", "Core again")}));
        QStringList outline;
        for (const ComponentSection::Row& row : rows)
            outline << (row.isHeader ? QStringLiteral("[") + row.title + u']' : row.component.id) + u'=' + row.key;
        QCOMPARE(outline, (QStringList{"[Core]=group:g1", "a=component:a", "a=component:a#1",
                                       "[Core again]=group:g1#1",
                                       "[Ungrouped]=ungrouped", "b=component:b",
                                       "[Other Components]=other", "c=component:c"}));

        // Row 0 is the Core header, so row 1 is b, now grouped, and its key is unchanged from when
        // it was ungrouped.
        const auto moved = ComponentSection::rows(
            ComponentSection::build({component("b", "g1")}, {group("g1", "Core")}));
        QCOMPARE(moved.at(1).key, QStringLiteral("component:b"));
    }

    // However often the answer lists a group, the list holds a row per listing and per component:
    // never a copy of the group's components for each listing.
    void aGroupListedOftenCostsItsListingsPlusItsComponents()
    {
        // Copying the members per listing would give 400 × 400 = 160000 rows; the expected count
        // is 400 + 400 = 800.
        constexpr int listings = 400;
        constexpr int members = 400;
        QList<ComponentGroup> groups;
        QList<Component> components;
        for (int i = 0; i < listings; ++i)
            groups << group("g1", QStringLiteral("Core %1").arg(i));
        for (int i = 0; i < members; ++i)
            components << component(QStringLiteral("c%1").arg(i), "g1");

        const auto rows = ComponentSection::rows(ComponentSection::build(components, groups));
        QCOMPARE(rows.size(), listings + members);
        // Row 0 is the first "Core 0" header, rows 1 to 400 are c0 to c399, and row 401 is the
        // next listing's header.
        QCOMPARE(rows.at(1).component.id, QStringLiteral("c0"));
        QCOMPARE(rows.at(members).component.id, QStringLiteral("c%1").arg(members - 1));
        QVERIFY(rows.at(members + 1).isHeader);
    }

    // Each row pairs a raw status with the tint and symbol it must map to; only letter case may
    // differ from a known word.
    void statusLookIgnoresCaseOnly_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<Tint>("tint");
        QTest::addColumn<QString>("symbol");

        const QString check = QStringLiteral("checkmark.circle.fill");
        const QString warning = QStringLiteral("exclamationmark.triangle.fill");
        const QString question = QStringLiteral("questionmark.circle");
        QTest::newRow("up") << "up" << Tint::green << check;
        QTest::newRow("Up in any case") << "Up" << Tint::green << check;
        QTest::newRow("UP") << "UP" << Tint::green << check;
        QTest::newRow("Operational") << "Operational" << Tint::green << check;
        QTest::newRow("degraded is yellow") << "degraded" << Tint::yellow << warning;
        QTest::newRow("DegradedPerformance is yellow") << "DegradedPerformance" << Tint::yellow << warning;
        QTest::newRow("partialoutage is orange") << "partialoutage" << Tint::orange << warning;
        QTest::newRow("down") << "down" << Tint::red << QStringLiteral("xmark.octagon.fill");
        QTest::newRow("MajorOutage") << "MajorOutage" << Tint::red << QStringLiteral("xmark.octagon.fill");
        QTest::newRow("UnderMaintenance") << "UnderMaintenance" << Tint::blue
                                          << QStringLiteral("wrench.and.screwdriver.fill");
        // An underscore, an inner space or a leading blank each make the text match no known
        // status, so it falls back to gray with the question symbol.
        QTest::newRow("an underscore is another word") << "major_outage" << Tint::gray << question;
        QTest::newRow("a space is another word") << "Partial Outage" << Tint::gray << question;
        QTest::newRow("blanks are not trimmed") << " up" << Tint::gray << question;
        QTest::newRow("unknown") << "unknown" << Tint::gray << question;
        QTest::newRow("empty") << "" << Tint::gray << question;
    }
    void statusLookIgnoresCaseOnly()
    {
        QFETCH(QString, status);
        QFETCH(Tint, tint);
        QFETCH(QString, symbol);
        QCOMPARE(componentStatusColor(status), tint);
        QCOMPARE(componentStatusSymbol(status), symbol);
    }

    // Each row pairs a raw status with the badge text expected from badgeText.
    void badgeCapitalisesEachWord_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("badge");
        QTest::newRow("one word") << "degraded" << "Degraded";
        // Only a space splits words, so run-together words get a single capital.
        QTest::newRow("run-together words stay one word") << "partialoutage" << "Partialoutage";
        QTest::newRow("the rest is lowered") << "OPERATIONAL" << "Operational";
        QTest::newRow("each word") << "partial OUTAGE" << "Partial Outage";
        // A row measures and draws its badge at every paint.
        QTest::newRow("a status as long as a message is cut")
            << QString(200000, u'x') << QString(u'X' + QString(MarqueeText::longestLine - 1, u'x') + QChar(0x2026));
    }
    void badgeCapitalisesEachWord()
    {
        QFETCH(QString, status);
        QFETCH(QString, badge);
        QCOMPARE(ComponentStatusLook::badgeText(status), badge);
    }
};

// No widget is shown here, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(ComponentListTest)
#include "ComponentListTest.moc"
