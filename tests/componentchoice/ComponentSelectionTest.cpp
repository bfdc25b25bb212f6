/*
 * Replays a creation sheet's sequence of choices against ComponentSelection and checks everything
 * it then holds. The selection is built on a ComponentChoiceLoader given no service, whose
 * monitorsComponentId tells which component's monitors are loaded; the selection sends a monitor
 * only while they belong to its chosen component. Each row lists the steps, the return of the last
 * choose call, the stored ids, validity and the ids that would be sent.
 */
#include "ComponentSelection.h"

#include "ComponentChoiceLoader.h"

#include <QStringList>
#include <QTest>

// The choice a creation sheet keeps: what a new group or component drops, what choosing the same
// again leaves alone, when the choice may be saved, and which ids it would send. The loader has
// no service, so every monitor load ends at once and only its component id matters here.
class ComponentSelectionTest : public QObject
{
    Q_OBJECT

private slots:
    void choices_data()
    {
        // Steps are "group=<id>", "component=<id>", "monitor=<id>", or "load=<id>" (the loader
        // switching to another component's monitors behind the choice's back).
        QTest::addColumn<QStringList>("steps");
        // Only the result of the last choose call is kept; a load step does not assign it, so
        // after a load the value is that of the choice before it.
        QTest::addColumn<bool>("lastChanged");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("monitor");
        // The component whose monitors the loader holds; an empty id here means a choice cleared
        // them or none were loaded.
        QTest::addColumn<QString>("monitorsOf");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("sentComponent");
        QTest::addColumn<QString>("sentMonitor");

        QTest::newRow("nothing chosen is the whole page")
            << QStringList{} << false << "" << "" << "" << "" << true << "" << "";
        QTest::newRow("a new group clears the component, the monitor and the loaded monitors")
            << QStringList{"group=g1", "component=c1", "monitor=m1", "group=g2"} << true << "g2" << ""
            << "" << "" << false << "" << "";
        QTest::newRow("choosing the same group again changes nothing")
            << QStringList{"group=g1", "component=c1", "monitor=m1", "group=g1"} << false << "g1"
            << "c1" << "m1" << "c1" << true << "c1" << "m1";
        // An empty group id returns to the whole page: everything is cleared, and the empty choice
        // is valid and sends no ids.
        QTest::newRow("the entire page again drops what was sent")
            << QStringList{"group=g1", "component=c1", "monitor=m1", "group="} << true << "" << ""
            << "" << "" << true << "" << "";
        QTest::newRow("a new component clears the monitor and loads its own monitors")
            << QStringList{"group=g1", "component=c1", "monitor=m1", "component=c2"} << true << "g1"
            << "c2" << "" << "c2" << true << "c2" << "";
        QTest::newRow("choosing the same component again keeps the monitor")
            << QStringList{"group=g1", "component=c1", "monitor=m1", "component=c1"} << false << "g1"
            << "c1" << "m1" << "c1" << true << "c1" << "m1";
        QTest::newRow("a group without a component is not valid")
            << QStringList{"group=g1"} << true << "g1" << "" << "" << "" << false << "" << "";
        QTest::newRow("going back to select a component is not valid and loads nothing")
            << QStringList{"group=g1", "component=c1", "component="} << true << "g1" << "" << ""
            << "" << false << "" << "";
        QTest::newRow("a component without a monitor is valid")
            << QStringList{"group=g1", "component=c1"} << true << "g1" << "c1" << "" << "c1" << true
            << "c1" << "";
        QTest::newRow("a monitor goes out beside its component")
            << QStringList{"group=g1", "component=c1", "monitor=m1"} << true << "g1" << "c1" << "m1"
            << "c1" << true << "c1" << "m1";
        QTest::newRow("choosing the same monitor again changes nothing")
            << QStringList{"group=g1", "component=c1", "monitor=m1", "monitor=m1"} << false << "g1"
            << "c1" << "m1" << "c1" << true << "c1" << "m1";
        // Trace: after m1 is chosen for c1, the loader switches to c2's monitors. The selection
        // still stores m1 but no longer sends it, and changed stays true from the monitor step
        // because load does not set it.
        QTest::newRow("a monitor is not sent while another component's monitors are loaded")
            << QStringList{"group=g1", "component=c1", "monitor=m1", "load=c2"} << true << "g1"
            << "c1" << "m1" << "c2" << true << "c1" << "";
        // The component and monitor are stored and c1's monitors load, but with no group nothing
        // is sent; the whole-page choice stays valid.
        QTest::newRow("without a group neither component nor monitor is sent")
            << QStringList{"component=c1", "monitor=m1"} << true << "" << "c1" << "m1" << "c1" << true
            << "" << "";
    }

    void choices()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, lastChanged);

        // Declared before the selection, which keeps a pointer to it; locals are destroyed in
        // reverse order, so the loader outlives the selection.
        ComponentChoiceLoader loader(nullptr, QStringLiteral("p1"));
        ComponentSelection selection(&loader);
        bool changed = false;
        for (const QString &step : std::as_const(steps)) {
            // section splits each step at its first equals sign: the kind comes before it, and the
            // id after it, which is empty for steps like group= that go back to no choice.
            const QString kind = step.section(QLatin1Char('='), 0, 0);
            const QString id = step.section(QLatin1Char('='), 1);
            // Any kind other than group, component or monitor is treated as a load step.
            if (kind == QLatin1String("group"))
                changed = selection.chooseGroup(id);
            else if (kind == QLatin1String("component"))
                changed = selection.chooseComponent(id);
            else if (kind == QLatin1String("monitor"))
                changed = selection.chooseMonitor(id);
            else
                loader.loadMonitors(id);
        }

        QCOMPARE(changed, lastChanged);
        QTEST(selection.groupId(), "group");
        QTEST(selection.componentId(), "component");
        QTEST(selection.monitorId(), "monitor");
        QTEST(loader.monitorsComponentId(), "monitorsOf");
        QTEST(selection.isValid(), "valid");
        QTEST(selection.affectedComponentId(), "sentComponent");
        QTEST(selection.affectedMonitorId(), "sentMonitor");
    }
};

QTEST_GUILESS_MAIN(ComponentSelectionTest)
#include "ComponentSelectionTest.moc"
