// What a screen reader hears while the keys move through the Components tab's list, on an X server
// of its own where Qt's accessibility bridge can be switched on.
#include "ComponentViewFixture.h"
#include "RowListView.h"
#include "ScreenReaderRecorder.h"
#include "StatusPageComponentsView.h"
#include "StatusPageComponentsViewModel.h"

#include <QApplication>
#include <QTest>

#include <memory>

namespace {

} // namespace

class ComponentListAnnouncementTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_ears = std::make_unique<ScreenReaderRecorder>();
        QVERIFY2(m_ears->isListening(), "Qt's accessibility bridge did not switch on");
    }
    void cleanupTestCase() { m_ears.reset(); }

    // Entering the list, the arrows (which pass over the section titles) and coming back with
    // Shift+Tab each announce the component that is current now, as its row reads; a section title
    // never is.
    void eachMoveAnnouncesTheComponentThatIsFocusedNow()
    {
        ComponentViewFixture f;
        StatusPage page;
        page.id = QStringLiteral("page-1");
        page.name = QStringLiteral("Checkout");
        auto* tab = new StatusPageComponentsView(page, &f.api);
        f.show(tab);
        QVERIFY(ScreenReaderRecorder::activate(f.stack));
        QTRY_COMPARE(tab->list()->model()->rowCount(), 8);
        QTRY_VERIFY(!tab->viewModel()->isLoading());
        ScreenReaderRecorder::settle();
        RowListView* list = tab->list();

        // Arriving from elsewhere: the window may have given the list its first focus, and with it a
        // current row, while the list still showed the components without their groups (the
        // groups come in after them). The list is entered afresh, with no row current yet.
        list->clearFocus();
        QVERIFY(!list->hasFocus());
        list->selectionModel()->clearCurrentIndex();
        QStringList heard;
        const auto listen = [&](const std::function<void()>& act) {
            m_ears->clear();
            act();
            ScreenReaderRecorder::settle();
            heard << m_ears->heard(QAccessible::Focus);
            return m_ears->lastFocus();
        };
        QCOMPARE(listen([&] { list->setFocus(Qt::TabFocusReason); }), QStringLiteral("ListItem: API, Up"));
        QCOMPARE(listen([&] { QTest::keyClick(list, Qt::Key_Down); }), QStringLiteral("ListItem: CDN, Down, Static files"));
        QCOMPARE(listen([&] { QTest::keyClick(list, Qt::Key_Down); }), QStringLiteral("ListItem: Docs, Degraded"));
        QCOMPARE(listen([&] { QTest::keyClick(list, Qt::Key_Up); }), QStringLiteral("ListItem: CDN, Down, Static files"));
        QCOMPARE(listen([&] { QTest::keyClick(list, Qt::Key_End); }), QStringLiteral("ListItem: Legacy, Unknown"));
        QCOMPARE(listen([&] { QTest::keyClick(list, Qt::Key_Home); }), QStringLiteral("ListItem: API, Up"));
        listen([&] { QTest::keyClick(list, Qt::Key_Up); });

        listen([&] { QTest::keyClick(list, Qt::Key_Tab); });
        QVERIFY(!list->hasFocus());
        QCOMPARE(listen([&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier); }),
                 QStringLiteral("ListItem: API, Up"));

        for (const QString& focus : std::as_const(heard))
            QVERIFY2(!focus.startsWith(QStringLiteral("Heading")), qPrintable(focus));
    }

private:
    std::unique_ptr<ScreenReaderRecorder> m_ears;
};

QTEST_MAIN(ComponentListAnnouncementTest)
#include "ComponentListAnnouncementTest.moc"
