// What a screen reader hears while the keys move through the dashboard's list of pages, on an X
// server of its own where Qt's accessibility bridge can be switched on.
#include "AppStateFixture.h"
#include "DashboardView.h"
#include "RowListView.h"
#include "ScreenReaderRecorder.h"

#include <QApplication>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Single quotes stand for double quotes, to keep the JSON readable.
const QByteArray account = QByteArray("{"
                                      "  'pages': ["
                                      "    {'id': 'p1', 'name': 'Checkout', 'status': 'operational'},"
                                      "    {'id': 'p2', 'name': 'Search', 'status': 'degraded'},"
                                      "    {'id': 'p3', 'name': 'Billing', 'status': 'operational'}"
                                      "  ],"
                                      "  'incidents': [], 'maintenances': []"
                                      "}")
                               .replace('\'', '"');

} // namespace

class DashboardAnnouncementTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_ears = std::make_unique<ScreenReaderRecorder>();
        QVERIFY2(m_ears->isListening(), "Qt's accessibility bridge did not switch on");
    }
    void cleanupTestCase() { m_ears.reset(); }

    // Entering the list, the arrows and coming back with Shift+Tab each announce the page that is
    // current now, as its row reads; the summary and the "Status Pages" header never are.
    void eachMoveAnnouncesThePageThatIsFocusedNow()
    {
        AppStateFixture app(QStringLiteral("test-key"));
        app.fake.setAccount(account.constData());
        DashboardView view(&app.state, nullptr, 10s);
        QVERIFY(ScreenReaderRecorder::activate(&view));
        app.state.refreshNow();
        QTRY_COMPARE(view.content(), DashboardView::Content::list);
        ScreenReaderRecorder::settle();
        auto* list = view.findChild<RowListView*>("pageList");
        QVERIFY(list);

        // Arriving from elsewhere: the window may have given the list its first focus.
        list->clearFocus();
        QVERIFY(!list->hasFocus());
        QStringList heard;
        const auto listen = [&](const std::function<void()>& act) {
            m_ears->clear();
            act();
            ScreenReaderRecorder::settle();
            heard << m_ears->lastFocus();
            return m_ears->lastFocus();
        };
        QCOMPARE(listen([&] { list->setFocus(Qt::TabFocusReason); }), QStringLiteral("ListItem: Checkout, Operational"));
        QCOMPARE(listen([&] { QTest::keyClick(list, Qt::Key_Down); }), QStringLiteral("ListItem: Search, Degraded"));
        QCOMPARE(listen([&] { QTest::keyClick(list, Qt::Key_Down); }), QStringLiteral("ListItem: Billing, Operational"));
        QCOMPARE(listen([&] { QTest::keyClick(list, Qt::Key_Home); }), QStringLiteral("ListItem: Checkout, Operational"));
        listen([&] { QTest::keyClick(list, Qt::Key_Up); });
        listen([&] { QTest::keyClick(list, Qt::Key_PageUp); });
        QCOMPARE(listen([&] { QTest::keyClick(list, Qt::Key_End); }), QStringLiteral("ListItem: Billing, Operational"));

        // Out with Tab, back with Shift+Tab: the page left is the one announced again.
        listen([&] { QTest::keyClick(list, Qt::Key_Tab); });
        QVERIFY(!list->hasFocus());
        QCOMPARE(listen([&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier); }),
                 QStringLiteral("ListItem: Billing, Operational"));

        for (const QString& focus : std::as_const(heard)) {
            QVERIFY2(!focus.startsWith(QStringLiteral("Heading")), qPrintable(focus));
            QVERIFY2(!focus.contains(QStringLiteral("Status Pages")), qPrintable(focus));
        }
    }

private:
    std::unique_ptr<ScreenReaderRecorder> m_ears;
};

QTEST_MAIN(DashboardAnnouncementTest)
#include "DashboardAnnouncementTest.moc"
