// A long table is built a step at a time, a slice of steps per turn of the event loop: the table
// built so is the table built in one go; a step builds a bounded amount whatever the table holds;
// the view says it is working until the table is there the first time, keeps the table it shows
// until the one for a new width is complete, and drops what it was building once that is of no
// use any more.
#include "MarkdownBlockReader.h"
#include "MessageCopies.h"
#include "MessageTextView.h"
#include "MessageScrollView.h"
#include "SameMessage.h"
#include "StatusMarkdownContent.h"
#include "TableDocumentBuilder.h"

#include <QPointer>
#include <QStyle>
#include <QScrollArea>
#include <QTest>
#include <QTextDocument>

#include <functional>
#include <memory>
#include <set>

namespace {

const QString prose = QStringLiteral("The *gateway* returned `502` for [some](https://e.example/p) requests. ");
const QString hebrew = QStringLiteral("\u05de\u05e1\u05d3 \u05d4\u05e0\u05ea\u05d5\u05e0\u05d9\u05dd \u05d7\u05d6\u05e8 (v2). ");

// A table of `rows` rows, each cell `cell(row, column)` (the header's row -1), `columns` wide;
// rows may hold fewer cells than that.
QString table(int rows, int columns, const std::function<QString(int, int)>& cell,
              const std::function<int(int)>& cellsOf = {})
{
    QString text;
    for (int c = 0; c < columns; ++c)
        text += QStringLiteral("| %1 ").arg(cell(-1, c));
    text += QStringLiteral("|\n") + QStringLiteral("|---").repeated(columns) + QStringLiteral("|\n");
    for (int r = 0; r < rows; ++r) {
        const int cells = cellsOf ? cellsOf(r) : columns;
        for (int c = 0; c < cells; ++c)
            text += QStringLiteral("| %1 ").arg(cell(r, c));
        text += QStringLiteral("|\n");
    }
    return text;
}

// Tables of every shape that costs: one long cell, ragged rows under a wide header, more columns
// than are shown, text read right to left, long cells with cells after them, what is left out.
struct Shape
{
    const char* name;
    std::function<QString(int)> source; // at a size
};

const std::vector<Shape>& shapes()
{
    static const std::vector<Shape> all = {
        {"one long cell",
         [](int size) {
             return table(2, 2, [size](int r, int c) { return r == 1 && c == 1 ? prose.repeated(size) : QStringLiteral("k"); });
         }},
        {"ragged rows under a wide header",
         [](int size) {
             return table(
                 size * 4, 60, [](int r, int c) { return QStringLiteral("v%1").arg((r + c) % 10); },
                 [](int r) { return 1 + r * 7 % 60; });
         }},
        {"more columns than are shown",
         [](int size) { return table(size, 120, [](int r, int c) { return QStringLiteral("%1").arg((r * c) % 100); }); }},
        {"cells read right to left",
         [](int size) {
             return table(size, 3, [size](int r, int c) {
                 return c != 1 ? hebrew.left(4 + (r + c) % 5) : hebrew.repeated(r == 0 ? size : r % 3 == 0 ? 3 : 1);
             });
         }},
        {"long cells with cells after them",
         [](int size) {
             return table(size, 4, [size](int r, int c) {
                 return c != 1 ? QStringLiteral("**c%1**").arg(c) : prose.repeated(r == 0 ? size : r % 2 == 0 ? 2 + r % 3 : 1);
             });
         }},
        {"a header only", [](int size) { return table(0, size, [](int, int c) { return prose.repeated(1 + c % 3); }); }},
        {"what draws nothing and long clusters",
         [](int size) {
             const QString cluster = QStringLiteral("e\u0301\u0302\u0303 ");
             return table(size, 2, [size, cluster](int r, int) {
                 return r % 2 ? QString(300, QChar(0x200B)) + u'x' : cluster.repeated(r == 0 ? size * 4 : 20);
             });
         }},
    };
    return all;
}

MarkdownBlock tableBlock(const QString& source)
{
    for (const MarkdownBlock& block : MarkdownBlockReader::parseBlocks(source)) {
        if (block.kind == MarkdownBlock::Kind::table)
            return block;
    }
    return {};
}

// The first difference between two tables; empty when none.
QString difference(const TableDocumentBuilder::Table& a, const TableDocumentBuilder::Table& b)
{
    if (a.width != b.width || a.widestColumn != b.widestColumn)
        return QStringLiteral("the widths");
    if (const QString found = SameMessage::difference(*a.document, *b.document); !found.isEmpty())
        return found;
    return SameMessage::difference(a.edits, b.edits);
}

struct OwnedTable
{
    explicit OwnedTable(TableDocumentBuilder::Table built)
        : table(std::move(built))
        , document(table.document)
    {
    }
    TableDocumentBuilder::Table table;
    std::unique_ptr<QTextDocument> document;
};

// The table built `spentSteps` steps at a time, each alone, and then the rest in one go.
OwnedTable builtInSteps(const MarkdownBlock& block, Qt::LayoutDirection layout, qreal width, int spentSteps,
                        int* steps = nullptr)
{
    TableDocumentBuilder builder(block, QFont(), layout, width);
    int taken = 0;
    bool more = true;
    while (more && taken < spentSteps) {
        more = builder.advance(QDeadlineTimer()); // already passed: one step
        ++taken;
    }
    if (more)
        builder.advance(QDeadlineTimer(QDeadlineTimer::Forever));
    if (steps)
        *steps = taken;
    return OwnedTable(builder.take());
}

int tableWidth(const StatusMarkdownContent& content)
{
    return qMax(1, content.width() - content.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &content));
}

// A message of one long table, shown `width` wide, building one step a turn, its table built.
struct ShownTable
{
    explicit ShownTable(const QString& source, int width, Qt::LayoutDirection layout = Qt::LeftToRight)
    {
        content.setLayoutDirection(layout);
        content.setTableSliceMs(0);
        content.setSource(source);
        content.resize(width, 400);
        content.show();
        if (QTest::qWaitForWindowExposed(&content))
            view = content.findChild<MessageTextView*>(QStringLiteral("markdownTable"));
    }
    StatusMarkdownContent content;
    MessageTextView* view = nullptr;
};

const QString standIn = QStringLiteral("Loading the table\u2026");

// A row for each direction of the layout, as an int column "layout".
void layoutRows()
{
    QTest::addColumn<int>("layout");
    QTest::addRow("left to right") << int(Qt::LeftToRight);
    QTest::addRow("right to left") << int(Qt::RightToLeft);
}

// A long table (longer than a message builds at once), wrapping at the widths the tests resize it
// to.
const QString longTable = table(80, 3, [](int r, int c) { return c == 1 ? prose.repeated(2 + r % 4) : QStringLiteral("row %1").arg(r); });

} // namespace

class TableBuildTest : public QObject
{
    Q_OBJECT

private slots:
    void aTableBuiltInStepsIsTheTableBuiltWhole_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("width");
        for (const Shape& shape : shapes()) {
            for (const int size : {1, 7, 24}) {
                for (const int width : {0, 250, 600}) {
                    QTest::addRow("%s, size %d, %d wide", shape.name, size, width)
                        << shape.source(size) << int(Qt::LeftToRight) << width;
                }
                QTest::addRow("%s, size %d, laid out right to left", shape.name, size)
                    << shape.source(size) << int(Qt::RightToLeft) << 300;
            }
        }
    }

    // Whatever the steps a slice ends after (each step alone, a few alone and then the rest),
    // the table is the one built whole: its text, formats, runs, widths and map to the message.
    void aTableBuiltInStepsIsTheTableBuiltWhole()
    {
        QFETCH(QString, source);
        QFETCH(int, layout);
        QFETCH(int, width);
        const MarkdownBlock block = tableBlock(source);
        QCOMPARE(block.kind, MarkdownBlock::Kind::table);
        const auto direction = Qt::LayoutDirection(layout);
        const OwnedTable whole(TableDocumentBuilder::build(block, QFont(), direction, width));
        int steps = 0;
        const OwnedTable alone = builtInSteps(block, direction, width, std::numeric_limits<int>::max(), &steps);
        QString found = difference(alone.table, whole.table);
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("each step alone: ") + found));
        for (const int first : {1, 2, 3, steps / 2, steps - 2, steps - 1}) {
            if (first <= 0 || first >= steps)
                continue;
            const OwnedTable some = builtInSteps(block, direction, width, first);
            found = difference(some.table, whole.table);
            QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1 steps alone, then the rest: ").arg(first) + found));
        }
    }

    void aStepBuildsABoundedAmount_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("width");
        for (const Shape& shape : shapes()) {
            for (const int width : {250, 600})
                QTest::addRow("%s, %d wide", shape.name, width) << shape.source(150) << width;
        }
    }

    // A step reads and measures one cell, or puts in one cell or one line of a long cell: what it
    // adds is bounded by a cell of a short table or a line, however long the table or its cells.
    void aStepBuildsABoundedAmount()
    {
        QFETCH(QString, source);
        QFETCH(int, width);
        const MarkdownBlock block = tableBlock(source);
        qsizetype cells = qMin(block.headers.size(), StatusMarkdownContent::maxTableColumns);
        for (const QStringList& row : std::as_const(block.rows))
            cells += qMin(row.size(), StatusMarkdownContent::maxTableColumns);
        TableDocumentBuilder builder(block, QFont(), Qt::LeftToRight, width);
        qsizetype reading = 0;
        while (!builder.document() && builder.advance(QDeadlineTimer()))
            ++reading;
        QVERIFY2(reading >= cells, qPrintable(QStringLiteral("%1 cells read in %2 steps").arg(cells).arg(reading)));
        QVERIFY(builder.document());
        constexpr int mostCharacters = 800; // a cell of a short table, or a line at these widths
        int blocks = builder.document()->blockCount();
        int characters = builder.document()->characterCount();
        for (bool more = true; more;) {
            more = builder.advance(QDeadlineTimer());
            const QTextDocument* document = builder.document();
            QVERIFY2(document->blockCount() - blocks <= 2, qPrintable(QString::number(document->blockCount() - blocks)));
            QVERIFY2(document->characterCount() - characters <= mostCharacters,
                     qPrintable(QString::number(document->characterCount() - characters)));
            blocks = document->blockCount();
            characters = document->characterCount();
        }
        const OwnedTable built(builder.take());
        QVERIFY(built.document->characterCount() > 5 * mostCharacters); // long enough to tell
    }

    void aLongTableSaysItIsBuildingUntilItIsThere_data() { layoutRows(); }

    // The first time, until the table is there, the view says it is working (on screen from the
    // layout's leading side, to a screen reader, with the pointer) and copying it gives nothing;
    // then it shows the table.
    void aLongTableSaysItIsBuildingUntilItIsThere()
    {
        QFETCH(int, layout);
        const auto direction = Qt::LayoutDirection(layout);
        ShownTable shown(longTable, 600, direction);
        QVERIFY(shown.view);
        int turnsBuilding = 0;
        while (shown.content.isBuildingTables()) {
            QCoreApplication::processEvents();
            if (!shown.content.isBuildingTables())
                break;
            ++turnsBuilding;
            QCOMPARE(shown.view->document()->toPlainText(), standIn);
            QCOMPARE(shown.view->accessibleName(), standIn);
            QCOMPARE(shown.view->shownText(), QString());
            QCOMPARE(copiedAll(shown.view), QString());
            QCOMPARE(shown.view->viewport()->cursor().shape(), Qt::BusyCursor);
            QCOMPARE(shown.view->document()->begin().blockFormat().layoutDirection(), direction);
        }
        QVERIFY(turnsBuilding > 10);
        const OwnedTable whole(
            TableDocumentBuilder::build(tableBlock(longTable), shown.content.font(), direction, tableWidth(shown.content)));
        const QString found = SameMessage::difference(*shown.view->document(), *whole.document);
        QVERIFY2(found.isEmpty(), qPrintable(found));
        QVERIFY(!shown.view->shownText().contains(standIn));
        QCOMPARE(shown.view->accessibleName(), shown.view->shownText());
        QCOMPARE(copiedAll(shown.view), shown.view->shownText());
        QVERIFY(!shown.view->viewport()->testAttribute(Qt::WA_SetCursor));
    }

    // A long table, once there, is laid out as a long text is: what shows at once, the rest a
    // slice a turn, the view as tall meanwhile as the part laid out makes the whole, and as tall as
    // the table once it is laid out. A table shown in the place of a long one (a resize) is laid
    // out the same way, not whole because the view was as tall as the one before. Select All waits
    // for it and then selects all of it.
    void aLongTableIsLaidOutInSlices_data() { layoutRows(); }

    void aLongTableIsLaidOutInSlices()
    {
        QFETCH(int, layout);
        // Rows alike, each with a cell that wraps at either width.
        const QString rows = table(600, 3, [](int r, int c) { return c == 1 ? prose.repeated(2) : QStringLiteral("row %1").arg(r); });
        QScrollArea area;
        makeMessageScrollView(area, {600, 400});
        auto* content = new StatusMarkdownContent;
        content->setLayoutDirection(Qt::LayoutDirection(layout));
        content->setTableSliceMs(0);
        content->setSource(rows);
        area.setWidget(content);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        auto* view = content->findChild<MessageTextView*>(QStringLiteral("markdownTable"));
        QVERIFY(view);
        SameMessage::tablesBuilt(*content);
        QTextDocument* document = view->document();
        const auto laidOut = [](const QTextBlock& block) { return block.layout()->lineCount() > 0; };
        // A turn at a time until the view shows a table other than `before`.
        const auto shownAnew = [view](const QTextDocument* before) {
            for (int turn = 0; turn < 100000 && view->document() == before; ++turn)
                QCoreApplication::processEvents();
            return view->document() != before;
        };
        for (int pass = 0; pass < 2; ++pass) {
            QVERIFY(view->isLayingOut());
            QVERIFY2(!laidOut(document->lastBlock()), "laid out whole at once");
            QVERIFY(laidOut(document->begin()));
            QTRY_VERIFY(!view->isLayingOut());
            QVERIFY(laidOut(document->lastBlock()));
            for (int turn = 0; turn < 5; ++turn)
                QCoreApplication::processEvents();
            QCOMPARE(view->height(), qCeil(document->size().height()));
            if (pass == 1)
                break;
            // Narrower by more than the slack a scroll bar leaves: built again, and shown in the
            // place of the table before.
            area.resize(540, 400);
            QVERIFY(shownAnew(document));
            document = view->document();
        }
        // Select All while it is laid out.
        area.resize(600, 400);
        QVERIFY(shownAnew(document));
        QVERIFY(view->isLayingOut());
        view->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        QTRY_VERIFY(!view->isWaiting());
        QVERIFY(!view->isLayingOut());
        QCOMPARE(copiedAll(view), view->shownText());
        const QTextCursor selection = view->textCursor();
        QCOMPARE(selection.selectionStart(), 0);
        QCOMPARE(selection.selectionEnd(), view->document()->characterCount() - 1);
    }

    void aResizeSwapsTheTableOnlyOnceComplete_data()
    {
        QTest::addColumn<QList<int>>("widths"); // resized to each, the next after a few turns
        QTest::addRow("narrower") << QList<int>{300};
        QTest::addRow("wider") << QList<int>{900};
        QTest::addRow("narrower, then wider before it is built") << QList<int>{300, 450};
        QTest::addRow("narrower, then back before it is built") << QList<int>{300, 600};
        QTest::addRow("three times") << QList<int>{300, 700, 350};
    }

    // A new width builds the table again while the one built for the width before stays in view
    // (the same document, the same text); the new one is swapped in once complete, at the latest
    // width: what was built for a width left before it was done is dropped, never shown.
    void aResizeSwapsTheTableOnlyOnceComplete()
    {
        QFETCH(QList<int>, widths);
        ShownTable shown(longTable, 600);
        QVERIFY(shown.view);
        SameMessage::tablesBuilt(shown.content);
        const QTextDocument* first = shown.view->document();
        const QString text = shown.view->shownText();
        std::set<const QTextDocument*> seen{first};
        for (const int width : widths) {
            shown.content.resize(width, 400);
            for (int turn = 0; turn < 5; ++turn) {
                QCoreApplication::processEvents();
                seen.insert(shown.view->document());
            }
        }
        while (shown.content.isBuildingTables()) {
            QVERIFY(shown.view->document() == first); // compared by address: a replaced one may be gone
            QCOMPARE(shown.view->shownText(), text);
            QCoreApplication::processEvents();
            seen.insert(shown.view->document());
        }
        QCOMPARE(seen.size(), size_t(2)); // the table before, and the one now
        QCOMPARE(shown.view->shownText(), text);
        const OwnedTable whole(
            TableDocumentBuilder::build(tableBlock(longTable), shown.content.font(), Qt::LeftToRight, tableWidth(shown.content)));
        const QString found = SameMessage::difference(*shown.view->document(), *whole.document);
        QVERIFY2(found.isEmpty(), qPrintable(found));
    }

    void whatIsReplacedDropsTheTableBeingBuilt_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addRow("another message") << "source";
        QTest::addRow("a message without tables") << "text";
        QTest::addRow("another font") << "font";
        QTest::addRow("the message deleted") << "delete";
    }

    // A table half built is dropped with what it belongs to: a new message, a new look, the
    // message gone. Nothing is shown from it, and nothing touches a view no longer there.
    void whatIsReplacedDropsTheTableBeingBuilt()
    {
        QFETCH(QString, change);
        auto shown = std::make_unique<ShownTable>(longTable, 600);
        QVERIFY(shown->view);
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        QVERIFY(shown->content.isBuildingTables());
        const QPointer<MessageTextView> view = shown->view;
        const QString other = table(40, 2, [](int r, int c) { return c ? prose.repeated(3) : QStringLiteral("other %1").arg(r); });
        if (change == QLatin1String("source")) {
            shown->content.setSource(other);
        } else if (change == QLatin1String("text")) {
            shown->content.setSource(prose.repeated(40));
            QVERIFY(!shown->content.isBuildingTables());
        } else if (change == QLatin1String("font")) {
            QFont larger = shown->content.font();
            larger.setPointSizeF(larger.pointSizeF() * 1.5);
            shown->content.setFont(larger);
        } else {
            shown.reset();
        }
        QVERIFY(!view); // its view went with it
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        if (!shown)
            return;
        SameMessage::tablesBuilt(shown->content);
        const QString source = shown->content.source();
        auto* now = shown->content.findChild<MessageTextView*>(QStringLiteral("markdownTable"));
        if (change == QLatin1String("text")) {
            QVERIFY(!now);
            return;
        }
        QVERIFY(now);
        const OwnedTable whole(
            TableDocumentBuilder::build(tableBlock(source), shown->content.font(), Qt::LeftToRight, tableWidth(shown->content)));
        const QString found = SameMessage::difference(*now->document(), *whole.document);
        QVERIFY2(found.isEmpty(), qPrintable(found));
    }
};

QTEST_MAIN(TableBuildTest)
#include "TableBuildTest.moc"
