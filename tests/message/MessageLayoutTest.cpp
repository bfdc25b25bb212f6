// How a message is laid out when its text is long: a word wider than the view wraps at the view's
// edge, and whatever the renderer adds to make long text cheap to lay out and draw (places for long
// words to wrap) is never part of the text the user copies or a screen reader reads.
#include "DocumentWriter.h"
#include "GlyphExtent.h"
#include "InlineMarkdown.h"
#include "LeftOutText.h"
#include "MessageCopies.h"
#include "MessageScrollView.h"
#include "MessageTextView.h"
#include "SameMessage.h"
#include "StatusMarkdownContent.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QLayout>
#include <QMimeData>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <QtMath>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <tuple>

namespace {

// The widest line of a view's document, at the width the view lays it out.
qreal widestLine(const MessageTextView* view)
{
    qreal widest = 0;
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i)
            widest = qMax(widest, layout->position().x() + layout->lineAt(i).x() + layout->lineAt(i).naturalTextWidth());
    }
    return widest;
}

// Every line of a table's document: each cell drawn starts where its column's first drawn cell
// does, is no wider than the view and ends before the next column starts; each block is one line.
void checkTableColumns(const MessageTextView* table, qreal viewWidth)
{
    QTextDocument* document = table->document();
    (void)document->documentLayout()->blockBoundingRect(document->lastBlock()); // all laid out
    constexpr qreal slack = 2; // a glyph's side bearing

    // Where each column starts: where its first cell drawn starts.
    QList<qreal> columns;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        int start = 0;
        const QStringList cells = block.text().split(u'\t');
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const qreal left = glyphExtent(block, start, int(cells.at(c).size())).left;
            start += int(cells.at(c).size()) + 1;
            if (c == columns.size() && left < 1e9)
                columns << left;
        }
    }
    int blocks = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next(), ++blocks) {
        QVERIFY2(block.length() < 1000, qPrintable(QString::number(block.length())));
        QCOMPARE(block.layout()->lineCount(), 1);
        int start = 0;
        const QStringList cells = block.text().split(u'\t');
        for (qsizetype c = 0; c < cells.size(); ++c) {
            // Blanks at the end of a wrapped line draw nothing.
            const Extent ink = glyphExtent(block, start, int(cells.at(c).trimmed().size()));
            const qreal left = ink.left;
            const qreal right = ink.right;
            start += int(cells.at(c).size()) + 1;
            if (!ink.isValid())
                continue; // nothing drawn: the column a wrapped cell's line passes
            const QString where = QStringLiteral("block %1, cell %2: %3 to %4").arg(blocks).arg(c).arg(left).arg(right);
            QVERIFY2(c < columns.size() && qAbs(left - columns.at(c)) <= slack, qPrintable(where));
            QVERIFY2(right - left <= viewWidth + slack, qPrintable(where));
            if (c + 1 < columns.size())
                QVERIFY2(right <= columns.at(c + 1), qPrintable(where));
        }
    }
    QVERIFY2(blocks > 5, qPrintable(QString::number(blocks))); // it wrapped
}

int lineCount(const MessageTextView* view)
{
    int lines = 0;
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
        lines += block.layout()->lineCount();
    return lines;
}

// `content` shown in a window `width` wide, and its view named `name` (the first when unnamed), or
// none when the window was not shown.
MessageTextView* shownView(StatusMarkdownContent& content, int width, const QString& name = QString())
{
    content.resize(width, 400);
    content.show();
    if (!QTest::qWaitForWindowExposed(&content))
        return nullptr;
    return content.findChild<MessageTextView*>(name);
}

// `count` lines made by `line`, each ending in `end` (the last one too when `last`).
QString lines(int count, const std::function<QString(int)>& line, const QString& end, bool last = true)
{
    QString text;
    for (int k = 0; k < count; ++k)
        text += line(k) + (last || k + 1 < count ? end : QString());
    return text;
}

// A window of `content`, scrolled to its end until no more comes in; its last text view.
MessageTextView* scrolledToTheEnd(QScrollArea& area)
{
    QScrollBar* bar = area.verticalScrollBar();
    auto* view = area.widget()->findChildren<MessageTextView*>(QStringLiteral("markdownText")).last();
    QDeadlineTimer deadline(30000);
    while (!view->isComplete() && !deadline.hasExpired()) {
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
    }
    return view;
}

} // namespace

class MessageLayoutTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void longWordsWrapAtTheEdge_data()
    {
        QTest::addColumn<QString>("source");
        const QString hash = QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");
        QTest::newRow("a hash alone") << hash.repeated(4);
        QTest::newRow("a long address in a sentence")
            << QStringLiteral("See https://status.example.com/") + hash.repeated(3) + QStringLiteral(" for details.");
        QTest::newRow("a word through several styles")
            << QStringLiteral("x") + QStringLiteral("abc**def**`ghi`_jkl_").repeated(20);
        QTest::newRow("a long word in a list item") << QStringLiteral("- ") + hash.repeated(4);
        QTest::newRow("a long word in a quote") << QStringLiteral("> ") + hash.repeated(4);
        QTest::newRow("a long word in a heading") << QStringLiteral("## ") + hash.repeated(4);
        QTest::newRow("letters with combining marks") << QStringLiteral("e\u0301").repeated(200);
        QTest::newRow("characters outside the basic plane") << QStringLiteral("\U0001F600").repeated(150);
        QTest::newRow("opening brackets and spaces, unbreakable") << QStringLiteral("( ").repeated(200);
    }

    void longWordsWrapAtTheEdge()
    {
        QFETCH(QString, source);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* content = new StatusMarkdownContent(source);
        layout->addWidget(content);
        layout->addStretch(1);
        window.resize(300, 2000);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* view = content->findChild<MessageTextView*>();
        QVERIFY(view);
        const int width = view->viewport()->width();
        QVERIFY(width > 100 && width <= 300);
        // Wrapped, not cut: no line runs past the edge, and the word took several lines.
        QVERIFY2(widestLine(view) <= width + 0.5, qPrintable(QString::number(widestLine(view))));
        QVERIFY(lineCount(view) >= 3);
        // Whole lines: the lines but the last are filled to within a few characters of the edge.
        const QTextLayout* lines = view->document()->lastBlock().layout();
        if (lines->lineCount() >= 3)
            QVERIFY2(lines->lineAt(1).naturalTextWidth() > width - 60, qPrintable(QString::number(lines->lineAt(1).naturalTextWidth())));
        // The text, copied or read, is the text shown: nothing the wrapping added.
        QVERIFY(!view->shownText().contains(QChar(DocumentWriter::softBreak)));
        QCOMPARE(view->accessibleName(), view->shownText());
        QCOMPARE(copiedAll(view), view->shownText());
    }

    // A table cell longer than the view has room for wraps inside its column: every line of it
    // starts where its column does and is no wider than the view (nor reaches into the next
    // column), each line a short block of its own, so its cost is that of its lines; the other
    // cells stay under their headers. Copied or read, the table is its rows as the source has them.
    void aLongTableCellWrapsWithinItsColumn_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("shown"); // the table's text, as copied
        QTest::addColumn<int>("width");
        const QString prose = QStringLiteral("The gateway returned errors for some requests. ").repeated(60).trimmed();
        const QString styledSource = QStringLiteral("**bold** `code` [link](https://e.example/p) *it* ").repeated(40).trimmed();
        const QString styled = QStringLiteral("bold code link it ").repeated(40).trimmed();
        const QString word = QString(3000, u'w');
        const QString hebrew = QStringLiteral("\u05de\u05e1\u05d3 \u05d4\u05e0\u05ea\u05d5\u05e0\u05d9\u05dd "
                                              "\u05d7\u05d6\u05e8 \u05dc\u05e4\u05e2\u05d5\u05dc (v2). ")
                                   .repeated(40)
                                   .trimmed();
        const QString marks = QStringLiteral("e\u0301\u0302 ").repeated(500).trimmed();
        struct Case
        {
            const char* name;
            QString source;
            QString shown;
        };
        const Case cases[] = {
            {"the last cell of a row", QStringLiteral("| key | value |\n|---|---|\n| state | %1 |\n| next | row |").arg(prose),
             QStringLiteral("key\tvalue\nstate\t%1\nnext\trow").arg(prose)},
            {"a cell with cells after it", QStringLiteral("| a | b | c |\n|---|---|---|\n| x | %1 | after |\n| y | z | w |").arg(prose),
             QStringLiteral("a\tb\tc\nx\t%1\tafter\ny\tz\tw").arg(prose)},
            {"a header", QStringLiteral("| %1 | b |\n|---|---|\n| x | y |").arg(prose), QStringLiteral("%1\tb\nx\ty").arg(prose)},
            {"two cells of a row", QStringLiteral("| a | b |\n|---|---|\n| %1 | %1 |").arg(prose),
             QStringLiteral("a\tb\n%1\t%1").arg(prose)},
            {"one long word", QStringLiteral("| k | v |\n|---|---|\n| x | %1 |").arg(word), QStringLiteral("k\tv\nx\t%1").arg(word)},
            {"styled text and links", QStringLiteral("| k | v |\n|---|---|\n| x | %1 |").arg(styledSource),
             QStringLiteral("k\tv\nx\t%1").arg(styled)},
            {"text read right to left", QStringLiteral("| k | v |\n|---|---|\n| x | %1 |\n| y | z |").arg(hebrew),
             QStringLiteral("k\tv\nx\t%1\ny\tz").arg(hebrew)},
            {"letters under marks", QStringLiteral("| k | v |\n|---|---|\n| x | %1 |").arg(marks), QStringLiteral("k\tv\nx\t%1").arg(marks)},
            // Long enough to wait for the width the message is shown at.
            {"a long table", QStringLiteral("| k | v |\n|---|---|\n| x | %1 |\n| y | z |").arg(prose.repeated(4)),
             QStringLiteral("k\tv\nx\t%1\ny\tz").arg(prose.repeated(4))},
        };
        for (const Case& one : cases) {
            for (const int width : {250, 600})
                QTest::addRow("%s, %d wide", one.name, width) << one.source << one.shown << width;
        }
    }

    void aLongTableCellWrapsWithinItsColumn()
    {
        QFETCH(QString, source);
        QFETCH(QString, shown);
        QFETCH(int, width);
        StatusMarkdownContent content(source);
        auto* table = shownView(content, width, QStringLiteral("markdownTable"));
        QVERIFY(table);
        QCoreApplication::processEvents(); // built again at the width shown
        SameMessage::tablesBuilt(content);
        // At the width it opens at, and again narrower and wider.
        for (const int resized : {width, width * 2 / 3, width * 3 / 2}) {
            content.resize(resized, 400);
            QCoreApplication::processEvents();
            SameMessage::tablesBuilt(content);
            checkTableColumns(table, content.width());
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(table->shownText(), shown);
        QCOMPARE(table->accessibleName(), shown);
        QCOMPARE(copiedAll(table), table->shownText());
    }

    // However narrow the message, a line of a wrapped cell holds a few words: a long cell is never
    // as many lines as it has characters.
    void aLongTableCellKeepsAFewWordsALineInANarrowView()
    {
        const QString prose = QStringLiteral("The gateway returned errors for some requests. ").repeated(60).trimmed();
        StatusMarkdownContent content(QStringLiteral("| k | v |\n|---|---|\n| x | %1 |").arg(prose));
        auto* table = shownView(content, 20, QStringLiteral("markdownTable"));
        QVERIFY(table);
        QCoreApplication::processEvents();
        QTextDocument* document = table->document();
        QVERIFY2(document->blockCount() > 5 && document->blockCount() < prose.size() / 10,
                 qPrintable(QString::number(document->blockCount())));
        QCOMPARE(table->shownText(), QStringLiteral("k\tv\nx\t%1").arg(prose));
    }

    // A word gets places to break between its characters only when it is longer than the longest
    // word left whole, in any script, wherever it stands; the text shown is the word either way.
    void onlyAWordPastTheLongestGetsBreakPoints_data()
    {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("length");
        const QList<std::pair<const char*, QString>> letters{
            {"Latin", QStringLiteral("a")}, {"digits", QStringLiteral("7")}, {"Hebrew", QStringLiteral("\u05d0")},
            {"Arabic", QStringLiteral("\u0628")}};
        const QList<std::tuple<const char*, QString, QString>> places{
            {"alone", QString(), QString()},
            {"in a sentence", QStringLiteral("See "), QStringLiteral(" for details.")},
            {"in a list item", QStringLiteral("- "), QString()},
        };
        for (const auto& [script, letter] : letters) {
            for (const auto& [place, before, after] : places) {
                for (const qsizetype length : {DocumentWriter::longWord, DocumentWriter::longWord + 1}) {
                    QTest::addRow("%s, %s, %lld letters", script, place, qlonglong(length))
                        << letter << before << after << int(length);
                }
            }
        }
    }

    void onlyAWordPastTheLongestGetsBreakPoints()
    {
        QFETCH(QString, letter);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, length);
        const QString word = letter.repeated(length);
        StatusMarkdownContent content(before + word + after);
        auto* view = content.findChild<MessageTextView*>();
        QVERIFY(view);
        const QString documentText = view->document()->toPlainText();
        const qsizetype breaks = documentText.count(QChar(DocumentWriter::softBreak));
        QCOMPARE(breaks, length > DocumentWriter::longWord ? length - 1 : 0);
        QVERIFY(view->shownText().endsWith(word + after));
    }

    // The pieces of a long paragraph continue each other's lines: no space between them, a list
    // item's text in line with its first line, and none of them as long as the paragraph (a block
    // is laid out again whole whenever a cursor or a click touches it).
    void aLongParagraphIsLaidOutInPieces_data()
    {
        QTest::addColumn<QString>("source");
        const QString prose = QStringLiteral("The gateway returned *errors* for some requests. ").repeated(400);
        QTest::newRow("prose") << prose;
        QTest::newRow("lines") << QStringLiteral("2024-03-01T14:00:00Z WARN pool=checkout-db-0\n").repeated(500);
        QTest::newRow("one word") << QStringLiteral("0123456789abcdef").repeated(1200);
        QTest::newRow("a list item") << QStringLiteral("- ") + prose;
        QTest::newRow("a quote") << QStringLiteral("> ") + prose;
    }

    void aLongParagraphIsLaidOutInPieces()
    {
        QFETCH(QString, source);
        StatusMarkdownContent content(source);
        content.resize(400, 400);
        auto* view = content.findChild<MessageTextView*>();
        QVERIFY(view);
        const QTextDocument* document = view->document();
        QVERIFY2(document->blockCount() >= 3, qPrintable(QString::number(document->blockCount())));
        const QTextBlockFormat first = document->firstBlock().blockFormat();
        for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next()) {
            QVERIFY2(block.length() <= 8000, qPrintable(QString::number(block.length())));
            if (block == document->firstBlock())
                continue;
            const QTextBlockFormat piece = block.blockFormat();
            QCOMPARE(piece.topMargin(), 0.0);
            QCOMPARE(piece.textIndent(), 0.0);
            QCOMPARE(piece.leftMargin(), first.leftMargin());
            QCOMPARE(piece.hasProperty(MessageTextView::barColourProperty),
                     first.hasProperty(MessageTextView::barColourProperty));
        }
    }

    // A long message is laid out once, at the width its view is given, however many widths the
    // layouts around it ask about first (a scroll view with and without its scroll bar, a size
    // hint, a window at its old size); then the view is exactly as tall as its text, and the
    // scroll view scrolls all of it, with its scroll bar shown exactly when the text needs it.
    // The same when the window is made narrower.
    void aLongMessageIsLaidOutOnceAtItsWidth_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("one long paragraph")
            << QStringLiteral("The gateway returned *errors* for `api-v2` requests. ").repeated(600);
        QTest::newRow("many short paragraphs") << QStringLiteral("Update: *still* investigating.\n\n").repeated(400);
        QTest::newRow("a long list") << QStringLiteral("- an item with **bold** and `code`\n").repeated(400);
        QTest::newRow("a quote and a heading between paragraphs")
            << (QStringLiteral("## Impact\n\n> customers saw *errors*\n\n") + QStringLiteral("The pool drained. ").repeated(40)
                + QStringLiteral("\n\n"))
                   .repeated(20);
        QTest::newRow("about as tall as the window") << QStringLiteral("The gateway returned errors. ").repeated(80);
    }

    void aLongMessageIsLaidOutOnceAtItsWidth()
    {
        QFETCH(QString, source);
        QScrollArea area;
        makeMessageScrollView(area, {600, 400});
        auto* content = new StatusMarkdownContent(source);
        const QList<MessageTextView*> views = content->findChildren<MessageTextView*>();
        QCOMPARE(views.size(), 1);
        MessageTextView* view = views.first();
        QTextDocument* document = view->document();
        // The widths the document is laid out at, in order.
        QList<qreal> widths;
        connect(document->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [&] {
            if (widths.isEmpty() || widths.last() != document->textWidth())
                widths << document->textWidth();
        });
        const auto settled = [&] {
            for (int pass = 0; pass < 5; ++pass)
                QCoreApplication::processEvents();
            QCOMPARE(view->width(), area.viewport()->width());
            QCOMPARE(widths, QList<qreal>{qreal(area.viewport()->width())});
            // What a long text had left to build goes in at that width too.
            view->complete();
            for (int pass = 0; pass < 5; ++pass)
                QCoreApplication::processEvents();
            QCOMPARE(widths, QList<qreal>{qreal(area.viewport()->width())});
            // As tall as its text, or as the window when the text is shorter (the scroll view
            // stretches what it shows to its height).
            QCOMPARE(view->height(), qMax(qCeil(document->size().height()), area.viewport()->height()));
            QCOMPARE(area.verticalScrollBar()->maximum(), qMax(0, content->height() - area.viewport()->height()));
            QCOMPARE(area.verticalScrollBar()->isVisible(), content->height() > area.viewport()->height());
        };

        area.setWidget(content);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        settled();
        if (QTest::currentTestFailed())
            return;

        widths.clear();
        area.resize(480, 400);
        settled();
    }

    // Made narrower, a long view lays out at once only what shows and a little below it, and the
    // rest a slice at a time while the app is idle: what shows is laid out at the new width before
    // it is drawn as the reader reads down, what shows far below is drawn once the slices reach
    // it, and once all is laid out the view is as tall as its text and the scroll view scrolls
    // exactly all of it. Each kind of text a row, built whole first.
    void aLongViewIsLaidOutAtANewWidthInSlices_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("short paragraphs") << QStringLiteral("Update: *still* investigating.\n\n").repeated(6000);
        QTest::newRow("one long paragraph")
            << QStringLiteral("The gateway returned *errors* for `api-v2` requests. ").repeated(4000);
        QTest::newRow("quotes and list items")
            << QStringLiteral("> a quoted line with *emphasis*\n\n- an item with `code`\n- another\n\n").repeated(2500);
        QTest::newRow("right to left, under marks")
            << QStringLiteral("\u05E9\u05DC\u05D5\u05DD e\u0301\u0302 \u0645\u0631\u062D\u0628\u0627\n\n").repeated(6000);
    }

    void aLongViewIsLaidOutAtANewWidthInSlices()
    {
        QFETCH(QString, source);
        QScrollArea area;
        makeMessageScrollView(area, {600, 400});
        auto* content = new StatusMarkdownContent(source);
        auto* view = content->findChild<MessageTextView*>(QStringLiteral("markdownText"));
        QVERIFY(view);
        area.setWidget(content);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QTRY_COMPARE(view->document()->textWidth(), qreal(view->width()));
        view->complete();
        QTextDocument* document = view->document();
        const auto laidOut = [document](const QTextBlock& block) { return block.layout()->lineCount() > 0; };
        // The bottom of the blocks laid out at the view's width, from the first on.
        const auto laidOutBottom = [&] {
            QTextBlock last;
            for (QTextBlock block = document->begin(); block.isValid() && laidOut(block); block = block.next())
                last = block;
            return last.isValid() ? document->documentLayout()->blockBoundingRect(last).bottom() : 0.0;
        };
        QTRY_VERIFY(laidOut(document->lastBlock()));
        QScrollBar* bar = area.verticalScrollBar();

        const int wide = view->width();
        area.resize(480, 400);
        // One turn of the event loop at a time, until the view has laid its text out at its new
        // width: only a little of it is laid out then.
        for (int turn = 0; turn < 20 && document->textWidth() == wide; ++turn)
            QCoreApplication::processEvents();
        QCOMPARE(document->textWidth(), qreal(view->width()));
        QVERIFY(view->width() < wide);
        QVERIFY2(!laidOut(document->lastBlock()), "laid out whole at once");

        // Read down a page at a time meanwhile, what shows is laid out before it is drawn.
        for (int page = 0; page < 8; ++page) {
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            area.viewport()->repaint();
            const QRect shows = view->visibleRegion().boundingRect();
            QVERIFY2(laidOut(document->lastBlock()) || laidOutBottom() >= shows.bottom(),
                     qPrintable(QStringLiteral("%1 laid out, %2 shows").arg(laidOutBottom()).arg(shows.bottom())));
        }
        // Far down, it shows once the text above it is laid out, a slice a turn.
        bar->setValue(bar->maximum() * 9 / 10);
        QTRY_VERIFY(laidOut(document->lastBlock()));

        // And then the height is the text's.
        for (int pass = 0; pass < 5; ++pass)
            QCoreApplication::processEvents();
        QCOMPARE(view->height(), qCeil(document->size().height()));
        QCOMPARE(bar->maximum(), content->height() - area.viewport()->height());
        // Laid out in slices, it is laid out as it would be at once.
        std::unique_ptr<QTextDocument> fresh(document->clone());
        fresh->setTextWidth(document->textWidth());
        QCOMPARE(qCeil(fresh->size().height()), qCeil(document->size().height()));
    }

    // A long message of short parts (text between tables) lays each part out once, at its width,
    // and each part is as tall as its text.
    void theShortPartsOfALongMessageAreLaidOutOnce()
    {
        QString source;
        for (qsizetype k = 0; k < StatusMarkdownContent::maxTables; ++k)
            source += QStringLiteral("Step %1 is *done*; the next one starts at once, as the runbook says it should. ")
                          .arg(k)
                          .repeated(3)
                + QStringLiteral("\n\n| check | state |\n|---|---|\n| db | ok |\n\n");
        QVERIFY(source.size() > StatusMarkdownContent::longMessage);
        QScrollArea area;
        area.setWidgetResizable(true);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.resize(600, 400);
        auto* content = new StatusMarkdownContent(source);
        const QList<MessageTextView*> parts = content->findChildren<MessageTextView*>("markdownText");
        QCOMPARE(parts.size(), StatusMarkdownContent::maxTables);
        QHash<MessageTextView*, QList<qreal>> widths;
        for (MessageTextView* part : parts) {
            QTextDocument* document = part->document();
            connect(document->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [&widths, part, document] {
                QList<qreal>& laidOut = widths[part];
                if (laidOut.isEmpty() || laidOut.last() != document->textWidth())
                    laidOut << document->textWidth();
            });
        }
        area.setWidget(content);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        for (int pass = 0; pass < 5; ++pass)
            QCoreApplication::processEvents();
        for (MessageTextView* part : parts) {
            QCOMPARE(widths.value(part), QList<qreal>{qreal(area.viewport()->width())});
            QCOMPARE(part->height(), qCeil(part->document()->size().height()));
        }
    }

    // The blocks drawn keep their shaped text, so the next scroll step does not shape the screen
    // again; the blocks never drawn keep nothing, so a long message costs no more memory than it
    // did to lay out.
    void onlyTheBlocksDrawnKeepTheirShapedText()
    {
        QScrollArea area;
        area.setWidgetResizable(true);
        area.resize(400, 300);
        auto* content = new StatusMarkdownContent(QStringLiteral("Line *with* e\u0301 marks.\n\n").repeated(2000));
        area.setWidget(content);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QCoreApplication::processEvents();
        const auto* view = content->findChild<MessageTextView*>();
        QVERIFY(view);
        const auto kept = [&] {
            QList<int> blocks;
            for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
                if (block.layout()->cacheEnabled())
                    blocks << block.blockNumber();
            }
            return blocks;
        };
        const QList<int> top = kept();
        QVERIFY(!top.isEmpty());
        QVERIFY2(top.size() < 40 && top.first() == 0, qPrintable(QString::number(top.size())));

        QScrollBar* bar = area.verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        // A jump builds in slices, a frame's time each: the middle shows once the text before it
        // is built.
        const int middle = bar->value();
        QTRY_VERIFY_WITH_TIMEOUT(view->document()->size().height() > middle + area.viewport()->height(), 30000);
        bar->setValue(middle);
        area.viewport()->repaint();
        QCoreApplication::processEvents();
        const QList<int> both = kept();
        QVERIFY2(both.size() > top.size() && both.size() < 80, qPrintable(QString::number(both.size())));
        QVERIFY(both.last() > 900 && both.last() < 1100);
    }

    // A long message builds about a screen of its text when it opens, and the rest as it comes
    // into view: scrolled to its end, it shows its end, as tall as its text, and the text is the
    // whole message's, numbers of long lists and all.
    void aLongMessageBuildsWhatComesIntoView_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("shown");
        const QString line(u'\n');
        QTest::newRow("one-letter paragraphs")
            << QStringLiteral("a\n\n").repeated(3000) << lines(3000, [](int) { return QStringLiteral("a"); }, line, false);
        QTest::newRow("a long bullet list")
            << lines(3000, [](int k) { return QStringLiteral("- item %1").arg(k); }, line)
            << lines(3000, [](int k) { return QStringLiteral("\u2022\titem %1").arg(k); }, line, false);
        QTest::newRow("a long numbered list")
            << lines(3000, [](int k) { return QStringLiteral("1. step %1").arg(k); }, line)
            << lines(3000, [](int k) { return QStringLiteral("%1.\tstep %2").arg(k + 1).arg(k); }, line, false);
        // A list as long as a part is built in: the list after it counts from 1 again.
        QTest::newRow("a numbered list a part long, then another")
            << lines(200, [](int k) { return QStringLiteral("1. x%1").arg(k); }, line) + line
                   + lines(300, [](int k) { return QStringLiteral("1. y%1").arg(k); }, line)
            << lines(200, [](int k) { return QStringLiteral("%1.\tx%2").arg(k + 1).arg(k); }, line)
                   + lines(300, [](int k) { return QStringLiteral("%1.\ty%2").arg(k + 1).arg(k); }, line, false);
        QTest::newRow("headings, quotes and lists")
            << QStringLiteral("# Update\n\n> quoted\n\n- one\n- two\n\nSome text *here*.\n\n").repeated(500)
            << QStringLiteral("Update\nquoted\n\u2022\tone\n\u2022\ttwo\nSome text here.\n").repeated(500).chopped(1);
        // A long paragraph goes in a part at a time too: parts end at a line break, or after a
        // blank, and its text and styles are the paragraph's.
        QTest::newRow("a paragraph of many short lines")
            << lines(3000, [](int k) { return QStringLiteral("line %1").arg(k); }, line)
            << lines(3000, [](int k) { return QStringLiteral("line %1").arg(k); }, line, false);
        const QString prose = QStringLiteral("The *gateway* returned **errors** for `api-v2`, then recovered. ").repeated(800);
        QTest::newRow("a long paragraph of prose")
            << prose << QString(prose).remove(u'*').remove(u'`');
        QTest::newRow("a bold paragraph longer than a part")
            << QStringLiteral("**") + QStringLiteral("word ").repeated(8000).trimmed() + QStringLiteral("**")
            << QStringLiteral("word ").repeated(8000).trimmed();
        // Without a blank, a part ends between two characters of the word, never inside one.
        const QString word = QStringLiteral("ab\u0301\U0001F1E9\U0001F1EA\u05D0").repeated(3000);
        QTest::newRow("a word longer than a part") << word << word;
        QTest::newRow("a long right-to-left paragraph")
            << QStringLiteral("\u05D0\u05D1\u05D2 \u05D3\u05D4 ").repeated(5000).trimmed()
            << QStringLiteral("\u05D0\u05D1\u05D2 \u05D3\u05D4 ").repeated(5000).trimmed();
        // Tables past the most shown are paragraphs of the text around them.
        QString tables = QStringLiteral("| a | b |\n|---|---|\n| c | d |\n\n").repeated(StatusMarkdownContent::maxTables + 10);
        QTest::newRow("tables past the most shown")
            << tables + QStringLiteral("p\n\n").repeated(1000)
            << QStringLiteral("a | b\nc | d\n").repeated(10) + lines(1000, [](int) { return QStringLiteral("p"); }, line, false);
    }

    void aLongMessageBuildsWhatComesIntoView()
    {
        QFETCH(QString, source);
        QFETCH(QString, shown);
        QScrollArea area;
        area.setWidgetResizable(true);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.resize(500, 400);
        area.setWidget(new StatusMarkdownContent(source));
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        for (int pass = 0; pass < 5; ++pass)
            QCoreApplication::processEvents();
        auto* view = area.widget()->findChildren<MessageTextView*>(QStringLiteral("markdownText")).last();
        QVERIFY(!view->isComplete());
        QVERIFY2(view->document()->blockCount() <= 400, qPrintable(QString::number(view->document()->blockCount())));
        const int estimated = view->height();

        QVERIFY(scrolledToTheEnd(area) == view);
        QVERIFY(view->isComplete());
        for (int pass = 0; pass < 5; ++pass)
            QCoreApplication::processEvents();
        QCOMPARE(view->height(), qCeil(view->document()->size().height()));
        QCOMPARE(area.verticalScrollBar()->maximum(), area.widget()->height() - area.viewport()->height());
        // The height it had before it was built whole was about the height it has.
        QVERIFY2(qAbs(estimated - view->height()) < view->height() / 4,
                 qPrintable(QStringLiteral("%1 estimated, %2 built").arg(estimated).arg(view->height())));
        QCOMPARE(view->shownText(), shown);
        QCOMPARE(view->accessibleName(), shown);
        // A paragraph built in parts keeps its styles and its first part's direction throughout.
        const QTextBlock first = view->document()->begin();
        if (QString(QTest::currentDataTag()).startsWith(QStringLiteral("a bold")))
            QVERIFY(view->document()->lastBlock().begin().fragment().charFormat().fontWeight() >= QFont::Bold);
        if (QString(QTest::currentDataTag()).contains(QStringLiteral("right-to-left"))) {
            for (QTextBlock block = first; block.isValid(); block = block.next())
                QCOMPARE(block.textDirection(), Qt::RightToLeft);
        }
        // No block starts inside a character: with a mark, or the second half of a surrogate pair.
        for (QTextBlock block = first; block.isValid(); block = block.next()) {
            const QString text = block.text();
            if (!text.isEmpty()) {
                QVERIFY(!text.front().isLowSurrogate());
                QVERIFY(text.front().category() != QChar::Mark_NonSpacing);
            }
        }
        // Items of a list built in parts are spaced as items of one list.
        for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
            if (block.text().startsWith(QStringLiteral("201.\t")) || block.text().startsWith(QStringLiteral("\u2022\titem 200"))) {
                QCOMPARE(block.blockFormat().topMargin(), StatusMarkdownContent::itemSpacing);
                QCOMPARE(block.blockFormat().textIndent(), block.previous().blockFormat().textIndent());
            }
        }
    }

    // Left alone while shown, a long message builds the rest a slice at a time; hidden, it waits.
    void aLongMessageBuildsTheRestWhileShownAndIdle()
    {
        QScrollArea area;
        auto* view = showInMessageScrollView(area, QStringLiteral("a\n\n").repeated(3000));
        QVERIFY(view && !view->isComplete());
        area.hide();
        QTest::qWait(1500);
        QVERIFY(!view->isComplete());

        area.show();
        QTRY_VERIFY_WITH_TIMEOUT(view->isComplete(), 30000);
        QCOMPARE(area.verticalScrollBar()->value(), 0);
        QTRY_COMPARE(view->height(), qCeil(view->document()->size().height()));
        QCOMPARE(view->shownText(), lines(3000, [](int) { return QStringLiteral("a"); }, QStringLiteral("\n"), false));
    }

    // A long paragraph built a part at a time shows, copies and links exactly what it shows built
    // in one go. Paragraphs are drawn at random from inline pieces (styles and links that run
    // across the places parts may end, long words, clusters, text that reads right to left).
    void aParagraphBuiltInPartsIsTheParagraph_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed = 1; seed <= 30; ++seed)
            QTest::addRow("seed %u", seed) << seed;
    }

    void aParagraphBuiltInPartsIsTheParagraph()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        const QStringList pieces{
            QStringLiteral("word "), QStringLiteral("**bold** "), QStringLiteral("`code` "), QStringLiteral("*open "),
            QStringLiteral("close* "), QStringLiteral("_under_ "), QStringLiteral("**"), QStringLiteral("`"),
            QStringLiteral("[link](https://a.example/p) "), QStringLiteral("[open "), QStringLiteral("<a@b.example> "),
            QStringLiteral("https://example.com/") + QString(90, u'x') + u' ', QString(120, u'7'),
            QStringLiteral("\u200B"), QStringLiteral("\u00AD"), QStringLiteral("\u05D0\u05D1 "),
            QStringLiteral("\u0627\u0644 "), QStringLiteral("&amp; "), QStringLiteral("e\u0301 "),
            QStringLiteral("\U0001F600"), QStringLiteral("\nline "), QStringLiteral("\nline\nline "),
            QStringLiteral(" "), QStringLiteral("a") + QString(80, QChar(0x301)) + u' ', QString(400, QChar(0x200B)),
            QStringLiteral("\u200E\u00AD\u2060").repeated(100),
            QStringLiteral("The gateway returned *errors* for some requests. ").repeated(20)};
        // Every line has a word: the source is one paragraph.
        QString source = QStringLiteral("Start ");
        while (source.size() < 40000 + int(random.bounded(30000)))
            source += pieces.at(random.bounded(int(pieces.size())));

        // Built in one go, as one paragraph.
        QTextDocument* whole = new QTextDocument;
        DocumentTextMap edits;
        QTextCursor cursor(whole);
        cursor.beginEditBlock();
        DocumentWriter::insert(cursor, InlineMarkdown::parseText(source), QTextCharFormat(), false, &edits);
        cursor.endEditBlock();
        MessageTextView reference(MessageTextView::Flow::wrapping);
        reference.showDocument(whole, -1, edits);
        const auto anchors = [](const MessageTextView& shown) {
            QStringList found;
            for (const MessageTextView::Link& link : shown.links()) {
                if (found.isEmpty() || found.last() != link.href)
                    found << link.href;
            }
            return found;
        };

        StatusMarkdownContent content(source);
        auto* view = shownView(content, 150 + int(random.bounded(450)));
        QVERIFY(view);
        QCOMPARE(content.blocks().size(), 1);
        QVERIFY(!view->isComplete());
        QCOMPARE(view->shownText(), reference.shownText());
        QCOMPARE(copiedAll(view), reference.shownText());
        QCOMPARE(anchors(*view), anchors(reference));
    }

    // Whatever needs the whole text has it built, in slices, before it acts: selecting all to copy
    // it, Tab moving through its links, a screen reader, then or later.
    void whatNeedsTheWholeTextBuildsIt()
    {
        const QString source = QStringLiteral("- see [runbook %1](https://runbooks.example/%1)\n").repeated(2000);
        const auto opened = [&source](QScrollArea& area) {
            area.setWidgetResizable(true);
            area.resize(500, 400);
            area.setWidget(new StatusMarkdownContent(source));
            area.show();
            area.activateWindow();
            if (!QTest::qWaitForWindowActive(&area))
                return static_cast<MessageTextView*>(nullptr);
            return area.widget()->findChild<MessageTextView*>(QStringLiteral("markdownText"));
        };
        QString whole;
        {
            QScrollArea area;
            MessageTextView* view = opened(area);
            QVERIFY(view && !view->isComplete());
            QVERIFY(view->accessibleName().isEmpty());
            whole = copiedAll(view);
            QVERIFY(view->isComplete());
            QCOMPARE(whole, view->shownText());
            QCOMPARE(whole.count(QStringLiteral("runbook")), 2000);
            QCOMPARE(view->accessibleName(), whole);
        }
        {
            // Tab into the text, then Shift+Tab back from below: the last link is reached.
            QScrollArea area;
            MessageTextView* view = opened(area);
            QVERIFY(view && !view->isComplete());
            view->clearFocus();
            view->setFocus(Qt::BacktabFocusReason);
            QVERIFY(view->hasFocus());
            QVERIFY(!view->isComplete());
            QTRY_VERIFY_WITH_TIMEOUT(view->isComplete(), 30000);
            QCOMPARE(view->focusedLink(), 1999);
        }
        {
            // Clicked into, then Tab from link to link: the links further down are reached.
            QScrollArea area;
            MessageTextView* view = opened(area);
            QVERIFY(view && !view->isComplete());
            view->clearFocus();
            view->setFocus(Qt::MouseFocusReason);
            QVERIFY(!view->isComplete());
            QTest::keyClick(view, Qt::Key_Tab);
            QCOMPARE(view->focusedLink(), 0);
            bool waited = false;
            for (int k = 1; k < 2000; ++k) {
                QTest::keyClick(view, Qt::Key_Tab);
                waited = waited || view->isWaiting();
                QTRY_VERIFY_WITH_TIMEOUT(!view->isWaiting(), 30000);
                QCOMPARE(view->focusedLink(), k);
            }
            QVERIFY(waited);
        }
        {
            // A screen reader that starts after the message opened, and one already running.
            QScrollArea area;
            MessageTextView* view = opened(area);
            QVERIFY(view && !view->isComplete());
            QAccessible::setActive(true);
            QVERIFY(!view->isComplete());
            QTRY_VERIFY_WITH_TIMEOUT(view->isComplete(), 30000);
            QCOMPARE(view->accessibleName(), whole);
            QScrollArea another;
            MessageTextView* opensComplete = opened(another);
            QVERIFY(opensComplete);
            QTRY_VERIFY_WITH_TIMEOUT(opensComplete->isComplete(), 30000);
            QAccessible::setActive(false);
            QCOMPARE(opensComplete->accessibleName(), whole);
        }
    }

    // A letter under more marks than any script stacks shows its first marks only, and a long run
    // of characters that draw nothing (joiners, directional marks, zero-width spaces) keeps its
    // first few: the rest is left out of the document (every mark laid out costs, the marks of one
    // cluster the square of their number, and characters that take no room would all share one
    // line). The text, copied whole or in two parts anywhere, or read, is whole, and a character
    // outside the basic plane is never split.
    void whatDrawsNothingIsLeftOutOfTheDocumentOnly_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("view");
        const QString marks = QString(1000, QChar(0x301));
        const QString cluster = QStringLiteral("a") + marks;
        QTest::newRow("marks in a paragraph") << cluster + QStringLiteral(" b") << cluster + QStringLiteral(" b")
                                              << "markdownText";
        QTest::newRow("marks, several, in a long paragraph")
            << (cluster + QStringLiteral(" word ")).repeated(8) << (cluster + QStringLiteral(" word ")).repeated(8)
            << "markdownText";
        QTest::newRow("marks through two styles")
            << QStringLiteral("a") + QString(20, QChar(0x301)) + u'*' + QString(40, QChar(0x301)) + QStringLiteral("* b")
            << QStringLiteral("a") + QString(60, QChar(0x301)) + QStringLiteral(" b") << "markdownText";
        QTest::newRow("marks in a long word") << (QStringLiteral("xy") + cluster).repeated(3)
                                              << (QStringLiteral("xy") + cluster).repeated(3) << "markdownText";
        QTest::newRow("marks in a list item") << QStringLiteral("- ") + cluster << QStringLiteral("\u2022\t") + cluster
                                              << "markdownText";
        QTest::newRow("marks in a table cell") << QStringLiteral("| h |\n|---|\n| ") + cluster + QStringLiteral(" |")
                                               << QStringLiteral("h\n") + cluster << "markdownTable";
        const QString astral = QStringLiteral("a") + QStringLiteral("\U0001D167").repeated(100);
        QTest::newRow("marks outside the basic plane") << astral + u'.' << astral + u'.' << "markdownText";
        const QString joiners = QStringLiteral("a") + QString(5000, QChar(0x200D)) + QStringLiteral("b");
        QTest::newRow("joiners") << joiners << joiners << "markdownText";
        const QString spaces = QStringLiteral("a ") + QString(5000, QChar(0x200B)) + QStringLiteral(" b");
        QTest::newRow("zero-width spaces") << spaces << spaces << "markdownText";
        const QString mixed = QStringLiteral("\u200E\u00AD\u2060\uFEFF\u2066\u2069\u200B").repeated(300);
        QTest::newRow("directional marks, soft hyphens and joiners")
            << QStringLiteral("x ") + mixed + QStringLiteral(" y") << QStringLiteral("x ") + mixed + QStringLiteral(" y")
            << "markdownText";
        const QString tags = QStringLiteral("\U000E0001").repeated(300);
        QTest::newRow("tag characters") << tags + u'z' << tags + u'z' << "markdownText";
        QTest::newRow("zero-width spaces in a table cell")
            << QStringLiteral("| h |\n|---|\n| a") + QString(3000, QChar(0x200B)) + QStringLiteral("b |")
            << QStringLiteral("h\na") + QString(3000, QChar(0x200B)) + u'b' << "markdownTable";
    }

    void whatDrawsNothingIsLeftOutOfTheDocumentOnly()
    {
        QFETCH(QString, source);
        QFETCH(QString, shown);
        QFETCH(QString, view);
        StatusMarkdownContent content(source);
        auto* shownIn = shownView(content, 300, view);
        QVERIFY(shownIn);
        QCOMPARE(shownIn->shownText(), shown);
        QCOMPARE(shownIn->accessibleName(), shown);
        QCOMPARE(copiedAll(shownIn), shown);
        // Rich text has what is left out too.
        QTextDocument pasted;
        pasted.setHtml(QApplication::clipboard()->mimeData()->html());
        QCOMPARE(DocumentTextMap::documentCharacters(pasted), shown);

        // The document is short: no cluster longer than longCluster code units or with more than
        // clusterMarks marks, and no run of characters that draw nothing more than twice as long
        // (the soft breaks of a long word go between them).
        const QString laidOut = shownIn->document()->toPlainText();
        QVERIFY2(laidOut.size() < 1000, qPrintable(QString::number(laidOut.size())));
        QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, laidOut);
        for (qsizetype from = 0, to = clusters.toNextBoundary(); to > 0; from = to, to = clusters.toNextBoundary()) {
            int marks = 0;
            for (qsizetype i = from; i < to; ++i) {
                const char32_t code = laidOut.at(i).isHighSurrogate() ? QChar::surrogateToUcs4(laidOut.at(i), laidOut.at(i + 1))
                                                                       : laidOut.at(i).unicode();
                marks += QChar::isMark(code);
                i += laidOut.at(i).isHighSurrogate();
            }
            QVERIFY2(to - from <= LeftOutText::longCluster && marks <= LeftOutText::clusterMarks,
                     qPrintable(QStringLiteral("%1 code units, %2 marks").arg(to - from).arg(marks)));
            QVERIFY(!laidOut.at(to - 1).isHighSurrogate());
        }
        qsizetype invisible = 0;
        for (QChar c : laidOut) {
            invisible = c.category() == QChar::Other_Format || c.isSurrogate() ? invisible + 1 : 0;
            QVERIFY(invisible <= 2 * LeftOutText::longCluster + 2);
        }

        // Copied in two parts, split at any place, it is the whole text, nothing twice.
        const int end = shownIn->document()->characterCount() - 1;
        for (int split = 1; split < end; ++split) {
            QTextCursor part(shownIn->document());
            part.setPosition(split, QTextCursor::KeepAnchor);
            shownIn->setTextCursor(part);
            QApplication::clipboard()->clear();
            shownIn->copy();
            const QString head = QApplication::clipboard()->text();
            part.setPosition(split);
            part.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            shownIn->setTextCursor(part);
            QApplication::clipboard()->clear();
            shownIn->copy();
            QVERIFY2(head + QApplication::clipboard()->text() == shown, qPrintable(QString::number(split)));
        }
    }

    // The clusters of real scripts and emoji, and the formatting characters of real text, stay
    // whole in the document.
    void ordinaryClustersStayWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("Vietnamese, decomposed") << QStringLiteral("Vie\u0323\u0302t Nam co\u0301 nhi\u00ea\u0300u");
        // Shin with a dot, dagesh, a vowel and two accents.
        QTest::newRow("pointed Hebrew") << QStringLiteral("\u05e9\u05c1\u05bc\u05b8\u0591\u05bd\u05dc\u05d5\u05dd");
        QTest::newRow("a family with skin tones")
            << QStringLiteral("\U0001F469\U0001F3FB\u200D\U0001F469\U0001F3FC\u200D\U0001F467\U0001F3FD\u200D\U0001F466\U0001F3FE");
        QTest::newRow("a flag of tags")
            << QStringLiteral("\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F");
        QTest::newRow("a keycap") << QStringLiteral("1\uFE0F\u20E3 #\uFE0F\u20E3");
        QTest::newRow("Tibetan stacks") << QStringLiteral("\u0f67\u0fb1\u0fb2\u0f74\u0f7e \u0f66\u0f90\u0fb1\u0f7c");
        QTest::newRow("Persian with non-joiners") << QStringLiteral("\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645 \u200f(1)\u200f");
        QTest::newRow("soft hyphens") << QStringLiteral("Donau\u00addampf\u00adschiff\u00adfahrts\u00adgesellschaft");
    }

    void ordinaryClustersStayWhole()
    {
        QFETCH(QString, text);
        for (const QString& source : {text, QStringLiteral("| %1 |\n|---|\n| %1 |").arg(text)}) {
            StatusMarkdownContent content(source);
            const auto* view = content.findChild<MessageTextView*>();
            QVERIFY(view);
            QVERIFY(view->document()->toPlainText().contains(text));
        }
    }

    void copyingGivesTheTextAsShown_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("shown");
        const QString word = QString(100, u'a');
        QTest::newRow("a long word") << word << word;
        QTest::newRow("a long word between styled ones")
            << QStringLiteral("**bold** ") + word + QStringLiteral(" `code`")
            << QStringLiteral("bold ") + word + QStringLiteral(" code");
        QTest::newRow("lines of a paragraph") << QStringLiteral("one\ntwo\nthree") << QStringLiteral("one\ntwo\nthree");
        // A paragraph of many thousand characters is laid out in several blocks; the text is one.
        const QString prose = QStringLiteral("The gateway returned *errors* for some requests. ").repeated(200);
        QTest::newRow("a long paragraph") << prose << QString(prose).remove(u'*');
        const QString log = QStringLiteral("2024-03-01T14:00:00Z WARN pool=checkout-db-0 wait_ms=300\n").repeated(200);
        QTest::newRow("a long paragraph of lines") << log << log.trimmed();
        QTest::newRow("a long list item") << QStringLiteral("- ") + prose << QStringLiteral("\u2022\t") + QString(prose).remove(u'*').trimmed();
        QTest::newRow("zero-width spaces of the text's own")
            << QStringLiteral("a\u200Bb ") + word + QStringLiteral("\u200B") << QStringLiteral("a\u200Bb ") + word + QStringLiteral("\u200B");
    }

    void copyingGivesTheTextAsShown()
    {
        QFETCH(QString, source);
        QFETCH(QString, shown);
        StatusMarkdownContent content(source);
        auto* view = shownView(content, 200);
        QVERIFY(view);
        QCOMPARE(view->shownText(), shown);
        QCOMPARE(view->accessibleName(), shown);
        QCOMPARE(copiedAll(view), shown);
        QVERIFY(!QApplication::clipboard()->mimeData()->html().contains(QChar(DocumentWriter::softBreak))
                || shown.contains(QChar(DocumentWriter::softBreak)));

        // A part of it: from the middle of the first word to the middle of the last.
        QTextCursor part(view->document());
        part.setPosition(1);
        part.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        part.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor);
        view->setTextCursor(part);
        QApplication::clipboard()->clear();
        view->copy();
        QCOMPARE(QApplication::clipboard()->text(), shown.mid(1, shown.size() - 2));
    }

    // Any part copied is the text shown there: the parts copied on either side of any point make up
    // the part across it, and the whole is the text shown. Messages are drawn at random from pieces
    // the document lays out apart from the text (long words, paragraphs long enough to be laid out
    // in pieces, text isolated for its direction, entities, links, characters that draw nothing).
    void copyingAnyPartGivesTheTextShownThere_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed = 1; seed <= 200; ++seed)
            QTest::addRow("seed %u", seed) << seed;
    }
    void copyingAnyPartGivesTheTextShownThere()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        const QStringList pieces{
            QStringLiteral("word "), QStringLiteral("**bold** "), QStringLiteral("`code` "),
            QStringLiteral("[link](https://a.example/p) "), QStringLiteral("<a@b.example> "),
            QStringLiteral("https://example.com/") + QString(90, u'x') + u' ', QString(120, u'7'),
            QStringLiteral("\u200B"), QStringLiteral("\u00AD"), QStringLiteral("\u05D0\u05D1 "),
            QStringLiteral("\u0627\u0644 "), QStringLiteral("&amp; "), QStringLiteral("e\u0301 "),
            QStringLiteral("\U0001F600"), QStringLiteral("\n"), QStringLiteral("\n\n"), QStringLiteral("\n- "),
            QStringLiteral("\n> "), QStringLiteral("\n1. "), QStringLiteral("\n# "), QStringLiteral("\t"),
            QStringLiteral("a") + QString(80, QChar(0x301)) + u' ', QString(400, QChar(0x200B)),
            QStringLiteral("\u200E\u00AD\u2060").repeated(100),
            QStringLiteral("The gateway returned *errors* for some requests. ").repeated(120)};
        QString source;
        for (int i = 1 + random.bounded(30); i > 0; --i)
            source += pieces.at(random.bounded(int(pieces.size())));
        StatusMarkdownContent content(source);
        content.resize(150 + random.bounded(450), 400);
        content.show();
        QVERIFY(QTest::qWaitForWindowExposed(&content));

        const auto copied = [](MessageTextView* view, int from, int to) { return copiedRange(view, from, to).text; };
        for (MessageTextView* view : content.findChildren<MessageTextView*>()) {
            const int end = view->document()->characterCount() - 1;
            QCOMPARE(copiedAll(view), view->shownText());
            for (int trial = 0; trial < 8; ++trial) {
                std::array<int, 3> at{int(random.bounded(end + 1)), int(random.bounded(end + 1)),
                                      int(random.bounded(end + 1))};
                std::sort(at.begin(), at.end());
                QCOMPARE(copied(view, at[0], at[1]) + copied(view, at[1], at[2]), copied(view, at[0], at[2]));
            }
        }
    }
};

QTEST_MAIN(MessageLayoutTest)
#include "MessageLayoutTest.moc"
