// A scrolling area is a Tab stop only while it is the only way to move through what it shows,
// and then it has a name.
#include "ScrollStop.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A scrolling area 300 x 200 over a column of `lines` lines of text and, with `button`, a button.
struct Area
{
    Area(int lines, bool button)
    {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        for (int i = 0; i < lines; ++i)
            column->addWidget(new QLabel(QStringLiteral("Line %1").arg(i), content));
        if (button) {
            this->button = new QPushButton(QStringLiteral("Act"), content);
            column->addWidget(this->button);
        }
        area.setWidgetResizable(true);
        area.setWidget(content);
        ScrollStop::install(&area, QStringLiteral("Details"));
        area.resize(300, 200);
        area.show();
    }

    bool isStop() const { return (area.focusPolicy() & Qt::TabFocus) == Qt::TabFocus; }

    QScrollArea area;
    QPushButton* button = nullptr;
};

} // namespace

class ScrollStopTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aStopOnlyWhenItIsTheOnlyWayToScroll_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("button");
        QTest::addColumn<bool>("stop");
        QTest::newRow("what fits needs no scrolling") << 2 << false << false;
        QTest::newRow("a long text with nothing to focus") << 60 << false << true;
        QTest::newRow("a long screen with a control: Tab scrolls to it") << 60 << true << false;
        QTest::newRow("a short screen with a control") << 2 << true << false;
    }

    void aStopOnlyWhenItIsTheOnlyWayToScroll()
    {
        QFETCH(int, lines);
        QFETCH(bool, button);
        QFETCH(bool, stop);
        Area a(lines, button);
        QVERIFY(QTest::qWaitForWindowExposed(&a.area));
        QTRY_COMPARE(a.isStop(), stop);
        QCOMPARE(QAccessible::queryAccessibleInterface(&a.area)->text(QAccessible::Name), QStringLiteral("Details"));
    }

    // What the area holds and how much of it fits change while it shows: a control hidden, the
    // window made tall enough.
    void followsWhatItHoldsAndItsSize()
    {
        Area a(60, true);
        QVERIFY(QTest::qWaitForWindowExposed(&a.area));
        QTRY_VERIFY(!a.isStop());
        a.button->hide();
        QTRY_VERIFY(a.isStop());
        a.button->show();
        QTRY_VERIFY(!a.isStop());
        a.button->hide();
        QTRY_VERIFY(a.isStop());
        a.area.resize(300, 4000);
        QTRY_VERIFY(!a.isStop());
    }
};

QTEST_MAIN(ScrollStopTest)
#include "ScrollStopTest.moc"
