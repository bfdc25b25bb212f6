/*
 * Checks that ReachabilityWatch reports path updates through pathUpdated. start() queues exactly
 * one report of the current state instead of emitting inside the call. onPathUpdate forwards each
 * value it is given, repeats included.
 */
#include "ReachabilityWatch.h"

#include <QSignalSpy>
#include <QTest>

class ReachabilityWatchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startQueuesOneUpdateForTheCurrentState()
    {
        ReachabilityWatch watch;
        QSignalSpy spy(&watch, &ReachabilityWatch::pathUpdated);
        watch.start();
        QCOMPARE(spy.size(), 0); // never from inside the caller
        QTRY_COMPARE(spy.size(), 1);
    }

    void everyUpdateIsPassedOnAlsoWhenUnchanged()
    {
        ReachabilityWatch watch;
        QSignalSpy spy(&watch, &ReachabilityWatch::pathUpdated);
        // Two equal values in a row still give two signals, so nothing downstream can rely on
        // pathUpdated meaning a change.
        watch.onPathUpdate(false);
        watch.onPathUpdate(false);
        watch.onPathUpdate(true);
        QCOMPARE(spy.size(), 3);
        QCOMPARE(spy.at(1).constFirst().toBool(), false);
        QCOMPARE(spy.at(2).constFirst().toBool(), true);
    }
};

QTEST_GUILESS_MAIN(ReachabilityWatchTest)
#include "ReachabilityWatchTest.moc"
