// What needs the whole text of a long message (selecting all, Tab to a link further down, a
// screen reader) has the rest built a slice per turn of the event loop while the window keeps
// answering, shows that it is working once that takes longer than a moment, and then acts;
// input that makes the wait pointless drops it.
#include "MessageCopies.h"
#include "MessageTextView.h"
#include "ScreenReaderRecorder.h"
#include "StatusMarkdownContent.h"
#include "TextDocumentBuilder.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

QString paragraphs(int count)
{
    return QStringLiteral("p\n\n").repeated(count);
}

QString links(int count)
{
    QString text;
    for (int k = 0; k < count; ++k)
        text += QStringLiteral("- see [runbook %1](https://runbooks.example/%1)\n").arg(k);
    return text;
}

// A message in a window of its own, over a button that comes after it in the Tab order.
struct Shown
{
    QWidget window;
    QScrollArea* area = nullptr;
    QPushButton* after = nullptr;
    MessageTextView* view = nullptr;

    explicit Shown(const QString& source)
    {
        auto* layout = new QVBoxLayout(&window);
        area = new QScrollArea;
        area->setWidgetResizable(true);
        area->setWidget(new StatusMarkdownContent(source));
        layout->addWidget(area);
        after = new QPushButton(QStringLiteral("After"));
        layout->addWidget(after);
        window.resize(500, 400);
        window.show();
        window.activateWindow();
        if (QTest::qWaitForWindowActive(&window))
            view = area->widget()->findChild<MessageTextView*>(QStringLiteral("markdownText"));
    }
};

bool wholeSelected(const MessageTextView* view)
{
    const QTextCursor selection = view->textCursor();
    return view->isComplete() && selection.selectionStart() == 0
        && selection.selectionEnd() == view->document()->characterCount() - 1;
}

// Opens the view's context menu where the pointer is, and returns it.
QMenu* contextMenu(MessageTextView* view)
{
    const QPoint at(5, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
    return view->findChild<QMenu*>();
}

QAction* action(QMenu* menu, const QString& name)
{
    for (QAction* action : menu->actions()) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

// Lets what waits be seen as waiting longer than a moment: time passes with no event handled
// (nothing is built meanwhile), then one turn of the event loop.
void letAMomentPass()
{
    QTest::qSleep(300);
    QCoreApplication::processEvents();
}

} // namespace

class MessageWholeTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Select All (the keys, or the context menu's item, the menu opening at once) selects the
    // whole text once it is built; until then each turn of the event loop builds a unit of text
    // (a slice whose time is spent), so the window answers meanwhile.
    void selectAllSelectsTheWholeTextTurnsLater_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("keys, one-letter paragraphs") << paragraphs(3000) << false;
        QTest::newRow("keys, list items with links") << links(1500) << false;
        QTest::newRow("menu, one-letter paragraphs") << paragraphs(3000) << true;
        QTest::newRow("menu, long paragraph of lines")
            << QStringLiteral("line of *some* words\n").repeated(4000) << true;
    }

    void selectAllSelectsTheWholeTextTurnsLater()
    {
        QFETCH(QString, source);
        QFETCH(bool, byMenu);
        Shown shown(source);
        MessageTextView* view = shown.view;
        QVERIFY(view && !view->isComplete());
        view->setWaitingSlice(0);
        view->setFocus(Qt::OtherFocusReason);
        if (byMenu) {
            QMenu* menu = contextMenu(view);
            QVERIFY(menu && menu->isVisible());
            QVERIFY(!view->isComplete());
            QAction* all = action(menu, QStringLiteral("select-all"));
            QVERIFY(all);
            all->trigger();
            menu->close();
        } else {
            QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        }
        QVERIFY(view->isWaiting());
        QVERIFY(!view->isComplete());
        QVERIFY(!view->textCursor().hasSelection());

        int turns = 0;
        int blocks = view->document()->blockCount();
        while (view->isWaiting() && turns < 100000) {
            QCoreApplication::processEvents();
            ++turns;
            const int added = view->document()->blockCount() - blocks;
            QVERIFY2(added <= TextDocumentBuilder::partBlocks, qPrintable(QString::number(added)));
            blocks = view->document()->blockCount();
            QVERIFY(view->isWaiting() || wholeSelected(view));
        }
        QVERIFY(turns > 1);
        QVERIFY(wholeSelected(view));
        QApplication::clipboard()->clear();
        view->copy();
        QCOMPARE(QApplication::clipboard()->text(), view->shownText());
    }

    // A wait longer than a moment shows a busy pointer over the text, and a busy state to a
    // screen reader; both go once the action is done.
    void waitingLongerThanAMomentShowsBusy()
    {
        Shown shown(paragraphs(3000));
        MessageTextView* view = shown.view;
        QVERIFY(view && !view->isComplete());
        view->setWaitingSlice(0);
        const Qt::CursorShape pointer = view->viewport()->cursor().shape();
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
        QVERIFY(accessible);

        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(view->isWaiting());
        QVERIFY(!view->showsBusy());
        QCOMPARE(view->viewport()->cursor().shape(), pointer);

        letAMomentPass();
        QVERIFY(view->isWaiting());
        QVERIFY(view->showsBusy());
        QCOMPARE(view->viewport()->cursor().shape(), Qt::BusyCursor);
        QVERIFY(accessible->state().busy);

        QTRY_VERIFY_WITH_TIMEOUT(!view->isWaiting(), 60000);
        QVERIFY(wholeSelected(view));
        QVERIFY(!view->showsBusy());
        QCOMPARE(view->viewport()->cursor().shape(), pointer);
        QVERIFY(!accessible->state().busy);
    }

    // Input that makes the wait pointless drops what waits, and the busy look with it; the rest
    // is still built while idle, but nothing is selected at the end.
    void inputThatMakesTheWaitPointlessDropsIt_data()
    {
        QTest::addColumn<QString>("input");
        QTest::newRow("a click in the text") << "click";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("the view hidden") << "hide";
        QTest::newRow("another document shown") << "document";
        QTest::newRow("the view deleted") << "delete";
    }

    void inputThatMakesTheWaitPointlessDropsIt()
    {
        QFETCH(QString, input);
        Shown shown(paragraphs(3000));
        QPointer<MessageTextView> view = shown.view;
        QVERIFY(view && !view->isComplete());
        view->setWaitingSlice(0);
        const Qt::CursorShape pointer = view->viewport()->cursor().shape();
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        letAMomentPass();
        QVERIFY(view->isWaiting() && view->showsBusy());

        if (input == QLatin1String("click")) {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(3, 3));
        } else if (input == QLatin1String("escape")) {
            QTest::keyClick(view, Qt::Key_Escape);
        } else if (input == QLatin1String("hide")) {
            shown.window.hide();
        } else if (input == QLatin1String("document")) {
            auto* document = new QTextDocument;
            document->setPlainText(QStringLiteral("another"));
            view->showDocument(document);
        } else {
            delete view.data();
            for (int turn = 0; turn < 20; ++turn)
                QCoreApplication::processEvents();
            QVERIFY(!view);
            return;
        }
        QVERIFY(!view->isWaiting());
        QVERIFY(!view->showsBusy());
        QCOMPARE(view->viewport()->cursor().shape(), pointer);
        if (input == QLatin1String("hide"))
            return;
        QTRY_VERIFY_WITH_TIMEOUT(view->isComplete(), 60000);
        QCoreApplication::processEvents();
        QVERIFY(!wholeSelected(view));
        QVERIFY(!view->textCursor().hasSelection());
    }

    // Tab into the text reaches its first link however far down, built up to it only; Tab from
    // the last link, with nothing but text after it, builds the rest and then leaves the text.
    void tabReachesALinkBeyondWhatIsBuilt()
    {
        Shown shown(paragraphs(3000) + QStringLiteral("[far](https://far.example/)\n\n") + paragraphs(3000));
        MessageTextView* view = shown.view;
        QVERIFY(view && !view->isComplete());
        view->setWaitingSlice(0);
        QVERIFY(view->builtLinks().empty());

        view->setFocus(Qt::TabFocusReason);
        QVERIFY(view->isWaiting());
        QCOMPARE(view->focusedLink(), -1);
        QTRY_VERIFY_WITH_TIMEOUT(!view->isWaiting(), 60000);
        QVERIFY(view->hasFocus());
        QCOMPARE(view->focusedLink(), 0);
        QCOMPARE(view->linkText(0), QStringLiteral("far"));
        // Built up to the link, not further.
        QVERIFY(!view->isComplete());

        QTest::keyClick(view, Qt::Key_Tab);
        QVERIFY(view->hasFocus());
        QVERIFY(view->isWaiting());
        QTRY_VERIFY_WITH_TIMEOUT(!view->isWaiting(), 60000);
        QVERIFY(view->isComplete());
        QCOMPARE(QApplication::focusWidget(), shown.after);
    }

    // A newer request takes the place of the one waiting: Tab into the text after Select All
    // goes to the link, and nothing selects all later.
    void aNewerRequestTakesThePlaceOfTheOneWaiting()
    {
        Shown shown(paragraphs(3000) + QStringLiteral("[far](https://far.example/)\n\n") + paragraphs(3000));
        MessageTextView* view = shown.view;
        QVERIFY(view && !view->isComplete());
        view->setWaitingSlice(0);
        view->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(view->isWaiting());
        shown.after->setFocus(Qt::OtherFocusReason);
        view->setFocus(Qt::TabFocusReason);
        QVERIFY(view->isWaiting());
        QTRY_VERIFY_WITH_TIMEOUT(!view->isWaiting(), 60000);
        QCOMPARE(view->focusedLink(), 0);
        QVERIFY(!view->isComplete());
        QTRY_VERIFY_WITH_TIMEOUT(view->isComplete(), 60000);
        QCoreApplication::processEvents();
        QCOMPARE(view->focusedLink(), 0);
    }

    // A link in what is built is reached at once, by Tab and by Shift+Tab from a link.
    void aLinkBuiltIsReachedAtOnce()
    {
        Shown shown(links(2000));
        MessageTextView* view = shown.view;
        QVERIFY(view && !view->isComplete());
        view->setFocus(Qt::TabFocusReason);
        QVERIFY(!view->isWaiting());
        QCOMPARE(view->focusedLink(), 0);
        QTest::keyClick(view, Qt::Key_Tab);
        QVERIFY(!view->isWaiting());
        QCOMPARE(view->focusedLink(), 1);
        QTest::keyClick(view, Qt::Key_Backtab);
        QVERIFY(!view->isWaiting());
        QCOMPARE(view->focusedLink(), 0);
        QVERIFY(!view->isComplete());
    }

    // A caret or a selection that ends where the text built so far ends stays as it is while the
    // rest comes in.
    void aSelectionAtTheEndOfWhatIsBuiltStaysAsItIs_data()
    {
        QTest::addColumn<bool>("selection");
        QTest::newRow("selection") << true;
        QTest::newRow("caret") << false;
    }

    void aSelectionAtTheEndOfWhatIsBuiltStaysAsItIs()
    {
        QFETCH(bool, selection);
        Shown shown(paragraphs(3000));
        MessageTextView* view = shown.view;
        QVERIFY(view && !view->isComplete());
        const int end = view->document()->characterCount() - 1;
        const int anchor = selection ? end - 1 : end;
        QTextCursor cursor(view->document());
        cursor.setPosition(anchor);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        view->setTextCursor(cursor);
        view->complete();
        QCOMPARE(view->textCursor().anchor(), anchor);
        QCOMPARE(view->textCursor().position(), end);
    }

    // A screen reader reads the text as it comes in: each part it is told of, in the text's own
    // characters, one after the other, making the whole text; each link as a child of the text.
    void aScreenReaderHearsTheTextAsItComesIn()
    {
        ScreenReaderRecorder recorder;
        if (!recorder.isListening())
            QSKIP("no accessibility bus");
        Shown shown(links(1500) + QStringLiteral("\n") + QStringLiteral("line `code` \u05D0\u05D1 e\u0301\n").repeated(3000));
        MessageTextView* view = shown.view;
        QVERIFY(view);
        QTRY_VERIFY_WITH_TIMEOUT(view->isComplete(), 60000);
        const QString whole = view->textMap().reading(*view->document()).text;
        QCOMPARE(whole, view->shownText());

        int parts = 0;
        int next = -1;
        int lastChild = -1;
        for (const ScreenReaderRecorder::Event& event : recorder.events()) {
            if (event.object != view)
                continue;
            if (event.type == QAccessible::TextInserted) {
                QVERIFY(next < 0 || event.position == next);
                QVERIFY(event.position > 0);
                QCOMPARE(event.text, whole.mid(event.position, event.text.size()));
                next = event.position + int(event.text.size());
                ++parts;
            } else if (event.type == QAccessible::ObjectCreated) {
                QVERIFY(lastChild < 0 || event.child == lastChild + 1);
                lastChild = event.child;
            }
        }
        QVERIFY2(parts > 1, qPrintable(QString::number(parts)));
        QCOMPARE(next, whole.size());
        QCOMPARE(lastChild, 1499);

        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
        QVERIFY(accessible && accessible->textInterface());
        QCOMPARE(accessible->textInterface()->characterCount(), whole.size());
        QCOMPARE(accessible->textInterface()->text(0, int(whole.size())), whole);
        QCOMPARE(accessible->childCount(), 1500);
        QCOMPARE(accessible->child(1499)->text(QAccessible::Name), QStringLiteral("runbook 1499"));
    }

    // A screen reader that starts once long messages are open has each go on building, none of
    // them whole in the turn it starts or in any one turn after.
    void aScreenReaderStartingLaterBuildsNoViewWholeInOneTurn()
    {
        Shown first(paragraphs(20000));
        Shown second(links(2000) + paragraphs(20000));
        QVERIFY(first.view && !first.view->isComplete());
        QVERIFY(second.view && !second.view->isComplete());
        const auto cleanUp = qScopeGuard([] { QAccessible::setActive(false); });
        QAccessible::setActive(true);
        QVERIFY(!first.view->isComplete());
        QVERIFY(!second.view->isComplete());
        const int firstBlocks = first.view->document()->blockCount();
        const int secondBlocks = second.view->document()->blockCount();
        QCoreApplication::processEvents();
        QVERIFY(!first.view->isComplete());
        QVERIFY(!second.view->isComplete());
        // From a frame after they were last drawn on.
        QTRY_VERIFY(first.view->document()->blockCount() > firstBlocks
                    || second.view->document()->blockCount() > secondBlocks);
        QVERIFY(!first.view->isComplete());
        QVERIFY(!second.view->isComplete());
        QTRY_VERIFY_WITH_TIMEOUT(first.view->isComplete() && second.view->isComplete(), 60000);
        QCOMPARE(first.view->accessibleName(), first.view->textMap().reading(*first.view->document()).text);
    }
};

QTEST_MAIN(MessageWholeTextTest)
#include "MessageWholeTextTest.moc"
