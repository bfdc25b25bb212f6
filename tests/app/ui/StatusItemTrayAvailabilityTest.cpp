/*
 * Checks that on a platform with no system tray the status item controller prints nothing while it
 * keeps looking for one and makes no tray icon. It still builds its menu and icon from the
 * snapshot.
 */
#include "MessageRecorder.h"
#include "StatusItemController.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QtTest>

namespace {

// One operational page named "Web", enough to show in the menu.
StatusMenuModel::Snapshot snapshotWithAPage()
{
    StatusMenuModel::Snapshot snapshot;
    snapshot.overallStatus = AppStateManager::OverallStatus::operational;
    StatusPage page;
    page.id = QStringLiteral("p1");
    page.name = QStringLiteral("Web");
    page.status = StatusPage::StatusPageStatus::operational;
    snapshot.statusPages = {page};
    return snapshot;
}

} // namespace

// A desktop without a tray (offscreen has none): the item starts quietly and keeps its menu.
class StatusItemTrayAvailabilityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Every case assumes no tray exists, so the run stops early if one does.
        QVERIFY2(!QSystemTrayIcon::isSystemTrayAvailable(), "this test needs a desktop without a tray");
    }

    void startingWithoutATrayPrintsNothing()
    {
        // Records messages while the controller starts.
        MessageRecorder recorder;
        StatusItemController item([] { return snapshotWithAPage(); });
        // Looks every 20 ms; the 150 ms wait below then covers several looks.
        item.setTrayPollInterval(std::chrono::milliseconds(20));
        item.setupMenuBar();
        // Several looks for a tray, each as quiet as the first.
        QTest::qWait(150);
        QCOMPARE(recorder.messages(), QStringList());
        QVERIFY(!item.trayIcon());
    }

    void withoutATrayTheMenuIsStillBuilt()
    {
        StatusItemController item([] { return snapshotWithAPage(); });
        item.setupMenuBar();
        QVERIFY(item.menu());
        QVERIFY(!item.trayIcon());
        QStringList texts;
        for (const QAction *action : item.menu()->actions())
            texts << action->text();
        // On failure, lists every entry's text joined by '|'.
        QVERIFY2(texts.contains(QStringLiteral("Web")), qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY(!item.icon().isNull());
    }
};

QTEST_MAIN(StatusItemTrayAvailabilityTest)
#include "StatusItemTrayAvailabilityTest.moc"
