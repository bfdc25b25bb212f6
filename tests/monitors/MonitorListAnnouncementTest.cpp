// What a screen reader hears while the keyboard and an assistive tool work the Monitors list, on an
// X server of its own where Qt's accessibility bridge can be switched on: the control that takes
// the focus is announced last, however the focus got there, and a row's button pressed through its
// action is heard as a click is.
#include "MonitorListView.h"
#include "MonitorRowView.h"
#include "MonitorsFixture.h"
#include "MonitorsTabWindow.h"
#include "ScreenReaderRecorder.h"
#include "StatusPageMonitorsView.h"

#include <QAccessibleActionInterface>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// A page p1 with `count` monitors L0 to L<count-1>, all up.
void setLongAccount(MonitorsFixture& f, int count)
{
    QJsonArray monitors;
    for (int i = 0; i < count; ++i)
        monitors.append(MonitorsFixture::monitorRecord(QStringLiteral("L%1").arg(i), "p1"));
    f.fake.setAccount(QJsonObject{{"monitors", monitors}});
}

using Window = MonitorsTabWindow;

// What a screen reader should hear for the focus as it is now: the focused widget by role and name,
// with the monitor of the row that holds it.
QString focusNow()
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("<nowhere>");
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(focus);
    return ScreenReaderRecorder::describe(iface->role(), iface->text(QAccessible::Name));
}

// The kinds of event sent about `object`, in order, as "NameChanged", "StateChanged" and so on.
QStringList eventsAbout(const QList<ScreenReaderRecorder::Event>& events, QObject* object)
{
    QStringList out;
    const QMetaEnum kinds = QMetaEnum::fromType<QAccessible::Event>();
    for (const ScreenReaderRecorder::Event& event : events) {
        if (event.object == object)
            out << QString::fromLatin1(kinds.valueToKey(event.type));
    }
    return out;
}

} // namespace

class MonitorListAnnouncementTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_ears = std::make_unique<ScreenReaderRecorder>();
        QVERIFY2(m_ears->isListening(), "Qt's accessibility bridge did not switch on");
    }
    void cleanupTestCase() { m_ears.reset(); }

    // Entering the list, Tab and Shift+Tab from control to control and row to row, and the keys that
    // move by rows: each time the last thing announced is the control that now holds the focus.
    void theControlThatTakesTheFocusIsAnnouncedLast()
    {
        MonitorsFixture f;
        setLongAccount(f, 40);
        Window w(f);
        QVERIFY(ScreenReaderRecorder::activate(&w.window));
        QTRY_VERIFY(!w.view->viewModel()->isLoading());
        ScreenReaderRecorder::settle();

        m_ears->clear();
        w.list()->setFocus(Qt::TabFocusReason);
        ScreenReaderRecorder::settle();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.list()->rowWidget(0)->latencyButton()));
        QCOMPARE(m_ears->lastFocus(), focusNow());

        QStringList heard;
        QStringList expected;
        const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            m_ears->clear();
            QTest::keyClick(QApplication::focusWidget(), key, modifiers);
            ScreenReaderRecorder::settle();
            heard << m_ears->lastFocus();
            expected << focusNow();
        };
        for (int i = 0; i < 9; ++i)
            press(Qt::Key_Tab);
        for (int i = 0; i < 5; ++i)
            press(Qt::Key_Backtab, Qt::ShiftModifier);
        press(Qt::Key_End);
        press(Qt::Key_PageUp);
        press(Qt::Key_Home);
        QCOMPARE(heard, expected);
        QVERIFY(!heard.contains(QStringLiteral("List: Monitors")));

        // Shift+Tab arriving from below lands on the last row's last control, and says so.
        m_ears->clear();
        w.below->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(w.below, Qt::Key_Backtab, Qt::ShiftModifier);
        ScreenReaderRecorder::settle();
        QVERIFY(w.list()->rowWidget(39));
        QVERIFY(w.list()->rowWidget(39)->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(m_ears->lastFocus(), focusNow());
    }

    // "Pause" pressed through its action is heard as a click on it is: the button's own events, the
    // request reaching the service, and the row read anew.
    void pauseThroughItsActionIsHeardAsAClick()
    {
        MonitorsFixture f;
        setLongAccount(f, 10);
        Window w(f);
        QVERIFY(ScreenReaderRecorder::activate(&w.window));
        QTRY_VERIFY(!w.view->viewModel()->isLoading());
        ScreenReaderRecorder::settle();

        QPushButton* pressed = w.list()->rowWidget(3)->pauseResumeButton();
        QPushButton* clicked = w.list()->rowWidget(4)->pauseResumeButton();
        QCOMPARE(pressed->text(), QStringLiteral("Pause"));

        f.fake.clearRequests();
        m_ears->clear();
        QAccessibleInterface* pause = QAccessible::queryAccessibleInterface(pressed);
        pause->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(f.requestLines().contains(QStringLiteral("POST /user/api/monitors/L3/pause")));
        QTRY_COMPARE(pressed->text(), QStringLiteral("Resume"));
        ScreenReaderRecorder::settle();
        const QStringList byAction = eventsAbout(m_ears->events(), pressed);

        m_ears->clear();
        QTest::mouseClick(clicked, Qt::LeftButton);
        QTRY_VERIFY(f.requestLines().contains(QStringLiteral("POST /user/api/monitors/L4/pause")));
        QTRY_COMPARE(clicked->text(), QStringLiteral("Resume"));
        ScreenReaderRecorder::settle();
        QStringList byClick = eventsAbout(m_ears->events(), clicked);
        // A click also gives the button the focus, which the action leaves where it was.
        byClick.removeAll(QStringLiteral("Focus"));

        QVERIFY(byAction.contains(QStringLiteral("NameChanged")));
        QCOMPARE(byAction, byClick);
    }

private:
    std::unique_ptr<ScreenReaderRecorder> m_ears;
};

QTEST_MAIN(MonitorListAnnouncementTest)
#include "MonitorListAnnouncementTest.moc"
