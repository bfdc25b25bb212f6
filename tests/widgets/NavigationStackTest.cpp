/*
 * Tests NavigationStack, a stack of screens above a root that cannot be removed. push adds a
 * screen on top, pop(screen) removes that screen together with every screen above it, and back
 * removes only the top one. Further cases check that the stack's title follows the title of
 * whichever screen is on top, and that of() finds the stack from any widget shown inside it.
 */
#include "NavigationStack.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

class NavigationStackTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void popTakesTheScreenAndThoseAboveIt()
    {
        NavigationStack stack(new QWidget);
        QPointer<QWidget> page = new QWidget;
        QPointer<QWidget> detail = new QWidget;
        stack.push(page);
        stack.push(detail);
        // The spy is created after both pushes, so it counts only the pops.
        QSignalSpy popped(&stack, &NavigationStack::popped);

        // Popping the lower screen also takes the detail screen above it: two popped signals, and
        // both widgets end up deleted. QTRY_VERIFY keeps processing events, so a deferred deletion
        // still satisfies the check.
        QVERIFY(stack.pop(page));
        QCOMPARE(stack.depth(), 1);
        QCOMPARE(stack.top(), stack.root());
        QCOMPARE(popped.count(), 2);
        QTRY_VERIFY(!page && !detail);
    }

    void aLatePopOfAGoneScreenPopsNothing()
    {
        NavigationStack stack(new QWidget);
        auto* first = new QWidget;
        stack.push(first);
        QVERIFY(stack.pop(first));
        auto* second = new QWidget;
        stack.push(second);

        // The first screen is already gone; popping it again must return false and leave the
        // second screen on top.
        QVERIFY(!stack.pop(first));
        QCOMPARE(stack.top(), second);
    }

    void theRootStays()
    {
        auto* root = new QWidget;
        NavigationStack stack(root);
        QVERIFY(!stack.pop(root));
        stack.back();
        QCOMPARE(stack.depth(), 1);
        QCOMPARE(stack.top(), root);
    }

    void backPopsTheTopOnly()
    {
        NavigationStack stack(new QWidget);
        auto* page = new QWidget;
        stack.push(page);
        stack.push(new QWidget);
        stack.back();
        QCOMPARE(stack.top(), page);
        QCOMPARE(stack.currentWidget(), page);
    }

    void theTitleIsTheTopScreens()
    {
        auto* root = new QWidget;
        root->setWindowTitle(QStringLiteral("Orvanta"));
        NavigationStack stack(root);
        QSignalSpy titles(&stack, &NavigationStack::titleChanged);
        auto* page = new QWidget;
        page->setWindowTitle(QStringLiteral("Checkout"));
        stack.push(page);
        QCOMPARE(stack.title(), QStringLiteral("Checkout"));

        root->setWindowTitle(QStringLiteral("Hidden"));
        page->setWindowTitle(QStringLiteral("Checkout EU"));
        stack.back();
        // There are three title changes: the push (Checkout), the page renaming itself while on
        // top (Checkout EU), and back revealing the root's new title (Hidden). The root's rename
        // while covered emits nothing.
        QCOMPARE(titles.count(), 3);
        QCOMPARE(titles.at(1).first().toString(), QStringLiteral("Checkout EU"));
        QCOMPARE(titles.last().first().toString(), QStringLiteral("Hidden"));
    }

    void aScreenFindsTheStackItIsShownIn()
    {
        auto* root = new QWidget;
        NavigationStack stack(root);
        auto* screen = new QWidget;
        auto* button = new QWidget(screen);
        stack.push(screen);
        // of() finds the stack from a pushed screen's child, from the screen itself and from the
        // root; a widget never pushed, or nullptr, gives nullptr.
        QCOMPARE(NavigationStack::of(button), &stack);
        QCOMPARE(NavigationStack::of(screen), &stack);
        QCOMPARE(NavigationStack::of(root), &stack);

        QWidget loose;
        QCOMPARE(NavigationStack::of(&loose), nullptr);
        QCOMPARE(NavigationStack::of(nullptr), nullptr);
    }
};

QTEST_MAIN(NavigationStackTest)
#include "NavigationStackTest.moc"
