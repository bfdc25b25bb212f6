// A long message is built a part at a time, as it comes into view: where a part ends decides only
// when text is built, never what the message is. Built in parts of any size it is the same
// document as built in one go, the part it shows is built down to the bottom of what shows, and a
// block that goes on across a part's end is measured whole.
#include "DocumentWriter.h"
#include "MarkdownBlockReader.h"
#include "MessageTextView.h"
#include "StatusMarkdownContent.h"
#include "TextDocumentBuilder.h"

#include "MessageScrollView.h"
#include "SameMessage.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <QtMath>

#include <functional>
#include <limits>
#include <memory>

namespace {

using PartSize = TextDocumentBuilder::PartSize;

constexpr qsizetype all = std::numeric_limits<qsizetype>::max();

// `count` lines made by `line`, each ending in a line break.
QString lines(int count, const std::function<QString(int)>& line)
{
    QString text;
    for (int k = 0; k < count; ++k)
        text += line(k) + u'\n';
    return text;
}

// A paragraph of words exactly `length` characters long.
QString paragraphOf(qsizetype length)
{
    QString text = QStringLiteral("status ").repeated(length / 7 + 1).left(length);
    if (text.endsWith(u' '))
        text.back() = u'x';
    return text;
}

// `source` shown by `content` in `layout`, built in parts of `size`.
void showIn(StatusMarkdownContent& content, const QString& source, Qt::LayoutDirection layout, PartSize size)
{
    content.setLayoutDirection(layout);
    content.setPartSize(size);
    content.setSource(source);
}

// The height of the text a view has built, laid out at its width.
int builtHeight(MessageTextView* view)
{
    QTextDocument* document = view->document();
    (void)document->documentLayout()->blockBoundingRect(document->lastBlock());
    return qCeil(document->size().height());
}

// The rest of a document, going on in its last block: each part appends `piece` to it, and with
// `newBlocks` a block of its own after it (which the next part goes on in).
class GrowingBlock : public MessageTextView::Continuation
{
public:
    GrowingBlock(QString piece, int parts, bool newBlocks)
        : m_piece(std::move(piece))
        , m_parts(parts)
        , m_newBlocks(newBlocks)
    {
    }

    bool appendPart(QTextCursor& cursor, DocumentTextMap&, QDeadlineTimer) override
    {
        cursor.insertText(m_piece);
        if (m_newBlocks) {
            cursor.insertBlock();
            cursor.insertText(m_piece.left(40));
        }
        return --m_parts > 0;
    }
    Measure left() const override { return {}; }
    Measure built() const override { return {}; }
    void finished(MessageTextView&) override {}

private:
    const QString m_piece;
    int m_parts;
    const bool m_newBlocks;
};

} // namespace

class MessagePartsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Messages made to put a part's end where reading them could go wrong: right after a part's
    // worth of list items, with lines that would read as other blocks if a new block started
    // there; paragraphs about a part long; items reading right to left. Each is built in parts of
    // several sizes (each item a part of its own, the usual parts, parts a block longer or
    // shorter) and in one go, in either direction of the layout.
    void aMessageBuiltInPartsIsTheMessageBuiltWhole_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<Qt::LayoutDirection>("layout");
        const auto bullets = [](int k) { return QStringLiteral("- item %1").arg(k); };
        const auto numbers = [](int k) { return QStringLiteral("%1. step %1").arg(k + 1); };
        const QList<std::pair<const char*, QString>> itemTails{
            {"items that look like a table", QStringLiteral("- a | b\n- ---\n- last\n")},
            {"an item that looks like a divider", QStringLiteral("- ---\n- last\n")},
            {"items that look like a quote and a heading", QStringLiteral("- > quoted\n- # heading\n- last\n")},
            {"a table after the list", QStringLiteral("a | b\n---|---\nc | d\n")},
            {"a divider line after the list", QStringLiteral("---\n| x |\n")},
            {"a quote and a heading after the list", QStringLiteral("> quoted\n# heading\n")},
            {"a paragraph after the list", QStringLiteral("text | more\nand - more\n")},
        };
        for (const int count : {199, 200, 201, 400}) {
            for (const auto& [name, tail] : itemTails) {
                QTest::addRow("%d bullets, %s", count, name) << lines(count, bullets) + tail << Qt::LeftToRight;
            }
            QTest::addRow("%d numbered items, items that look like a table", count)
                << lines(count, numbers) + QStringLiteral("1. a | b\n2. ---\n3. last\n") << Qt::LeftToRight;
        }
        QTest::newRow("a part's worth of items, a blank line, another list")
            << lines(200, numbers) + u'\n' + lines(300, numbers) << Qt::LeftToRight;
        constexpr qsizetype piece = TextDocumentBuilder::pieceCharacters;
        for (const qsizetype length : {piece - 1, piece, piece + 1, qsizetype(7999), qsizetype(8000), qsizetype(8001)}) {
            QTest::addRow("a paragraph of %lld characters, then a list", qlonglong(length))
                << paragraphOf(length) + QStringLiteral("\n- a | b\n- ---\n") << Qt::LeftToRight;
            QTest::addRow("a paragraph of %lld characters ending at a line break", qlonglong(length))
                << paragraphOf(length) + QStringLiteral("\nmore | text\n---\n\n# after") << Qt::LeftToRight;
        }
        // Quotes, headings and list items longer than a piece go in pieces too.
        const QString link = QStringLiteral(" [a *runbook* link](https://runbooks.example.com/a) ");
        for (const qsizetype length : {piece - 1, piece + 1, qsizetype(8001)}) {
            const QString text = paragraphOf(length / 2) + link + paragraphOf(length / 2);
            QTest::addRow("a quote of %lld characters, then a list", qlonglong(length))
                << QStringLiteral("> ") + text + QStringLiteral("\n- a | b\n") << Qt::LeftToRight;
            QTest::addRow("a heading of %lld characters, then a paragraph", qlonglong(length))
                << QStringLiteral("## ") + text + QStringLiteral("\nafter") << Qt::LeftToRight;
            QTest::addRow("a list item of %lld characters between items", qlonglong(length))
                << QStringLiteral("- first\n- ") + text + QStringLiteral("\n- last\n") << Qt::LeftToRight;
            QTest::addRow("a list's last item of %lld characters, then a paragraph", qlonglong(length))
                << QStringLiteral("1. first\n2. ") + text + QStringLiteral("\n\nafter") << Qt::LeftToRight;
        }
        QTest::newRow("a quote of many lines, then more")
            << lines(TextDocumentBuilder::partBlocks + 1, [](int k) { return QStringLiteral("> line %1").arg(k); })
                   + QStringLiteral("after")
            << Qt::LeftToRight;
        QTest::newRow("a paragraph of as many lines as a part, then more")
            << lines(TextDocumentBuilder::partBlocks + 1, [](int k) { return QStringLiteral("line %1").arg(k); })
            << Qt::LeftToRight;
        const QString hebrew = QStringLiteral("\u05e9\u05e8\u05ea \u05e8\u05d0\u05e9\u05d9 %1");
        const QString arabic = QStringLiteral("\u0627\u0644\u062e\u0627\u062f\u0645 %1");
        const auto rightToLeft = [&](int k) { return QStringLiteral("- ") + (k % 2 ? hebrew : arabic).arg(k); };
        for (const Qt::LayoutDirection layout : {Qt::LeftToRight, Qt::RightToLeft}) {
            const char* side = layout == Qt::LeftToRight ? "left to right" : "right to left";
            QTest::addRow("right-to-left items, %s layout", side)
                << lines(201, rightToLeft) + QStringLiteral("- a | b\n- ---\n") << layout;
            QTest::addRow("left-to-right items, %s layout", side)
                << lines(200, bullets) + QStringLiteral("- \u05d0 | b\n- ---\n") << layout;
            const QString longHebrew = QStringLiteral("\u05e9\u05e8\u05ea \u05e8\u05d0\u05e9\u05d9 42 ").repeated(300);
            QTest::addRow("a long right-to-left quote and item, %s layout", side)
                << QStringLiteral("> ") + longHebrew + QStringLiteral("\n\n- ") + longHebrew + u'\n' << layout;
        }
    }

    void aMessageBuiltInPartsIsTheMessageBuiltWhole()
    {
        QFETCH(QString, source);
        QFETCH(Qt::LayoutDirection, layout);
        StatusMarkdownContent whole;
        showIn(whole, source, layout, PartSize::whole());
        // Built in one go: every view is whole, and shows every item the message has.
        for (const MessageTextView* view : whole.findChildren<MessageTextView*>())
            QVERIFY(view->isComplete());
        QCOMPARE(SameMessage::listItemsShown(whole), SameMessage::listItemsRead(whole));

        const QList<PartSize> sizes{{1, all},     {2, all},   {3, 5},      {7, all},   {199, all},
                                    {200, 8000},  {201, all}, {all, 1},    {all, 7999}, {all, 8001},
                                    PartSize()};
        for (const PartSize& size : sizes) {
            StatusMarkdownContent parts;
            showIn(parts, source, layout, size);
            const QString difference = SameMessage::difference(parts, whole);
            QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("parts of %1 blocks, %2 characters: %3")
                                                          .arg(size.blocks).arg(size.characters).arg(difference)));
        }
    }

    // What a scroll step or a jump shows is built down to the bottom of what shows, as it is
    // drawn, before anything is built while the app is idle.
    void whatShowsIsBuiltToItsBottom_data()
    {
        QTest::addColumn<bool>("jump");
        QTest::newRow("a page step past the text built") << false;
        QTest::newRow("a jump to the end of the text built") << true;
    }

    void whatShowsIsBuiltToItsBottom()
    {
        QFETCH(bool, jump);
        QScrollArea area;
        auto* view = showInMessageScrollView(area, QStringLiteral("a\n\n").repeated(3000));
        QVERIFY(view && !view->isComplete());
        QTRY_COMPARE(view->document()->textWidth(), qreal(view->viewport()->width()));
        // Idle building starts a second after the view shows: a machine that took that long to
        // get here may have built it all, and then there is nothing to see built as it shows.
        if (view->isComplete())
            QSKIP("the message was built whole while idle before it was scrolled");
        QScrollBar* bar = area.verticalScrollBar();
        const int shown = area.viewport()->height();

        // No event is handled from here to the check: nothing is built while idle meanwhile.
        const int built = builtHeight(view);
        if (jump) {
            bar->setValue(built - 100 + view->y());
        } else {
            bar->setValue(built - shown - 10 + view->y());
            QVERIFY(bar->value() - view->y() + shown <= built); // all that shows is built
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        }
        const int bottom = bar->value() - view->y() + shown;
        QVERIFY2(bottom > built, qPrintable(QStringLiteral("%1 shows, %2 built").arg(bottom).arg(built)));
        area.viewport()->repaint();
        QVERIFY2(builtHeight(view) >= bottom,
                 qPrintable(QStringLiteral("%1 shows, %2 built").arg(bottom).arg(builtHeight(view))));
    }

    // A part whose time is spent ends after its first block, list item or piece of a long
    // paragraph, and the message built so, a unit a part, is the message built whole. Text dense
    // to lay out is where parts end early; every kind of unit is in a row.
    void aPartWhoseTimeIsSpentHoldsOneUnit_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<Qt::LayoutDirection>("layout");
        const auto marked = [](int k) {
            QString word;
            for (int l = 0; l < 3 + k % 6; ++l) {
                word += QChar(u'a' + (k * 7 + l) % 26);
                for (int m = 0; m < 2 + (k * 31 + l * 17) % 14; ++m)
                    word += QChar(0x300 + (k + l * 5 + m * 11) % 0x70);
            }
            return word;
        };
        QTest::newRow("bullets") << lines(450, [](int k) { return QStringLiteral("- item %1").arg(k); })
                                 << Qt::LeftToRight;
        QTest::newRow("numbered items past ten and a hundred")
            << lines(120, [](int k) { return QStringLiteral("%1. step").arg(k + 1); }) << Qt::LeftToRight;
        QTest::newRow("headings, quotes and paragraphs") << lines(300, [](int k) {
            switch (k % 4) {
            case 0:
                return QStringLiteral("# heading %1\n").arg(k);
            case 1:
                return QStringLiteral("> quoted **%1**\n").arg(k);
            case 2:
                return QStringLiteral("## heading %1\n").arg(k);
            default:
                return QStringLiteral("a [link with `code`](https://example.com/%1)\n").arg(k);
            }
        }) << Qt::LeftToRight;
        QTest::newRow("a paragraph of many pieces, then a list")
            << paragraphOf(3 * TextDocumentBuilder::partCharacters + 5) + QStringLiteral("\n- a\n- b\n")
            << Qt::LeftToRight;
        QTest::newRow("paragraphs of words under combining marks")
            << lines(200, [&](int k) { return marked(k) + u' ' + marked(k + 1) + u'\n'; }) << Qt::LeftToRight;
        QTest::newRow("a long paragraph of words under combining marks")
            << lines(1, [&](int) {
                   QString text;
                   for (int k = 0; text.size() < 3 * TextDocumentBuilder::partCharacters; ++k)
                       text += marked(k) + u' ';
                   return text;
               })
            << Qt::LeftToRight;
        const QString hebrew = QStringLiteral("- \u05e9\u05e8\u05ea \u05e8\u05d0\u05e9\u05d9 %1");
        QTest::newRow("right-to-left items, right-to-left layout")
            << lines(250, [&](int k) { return hebrew.arg(k); }) << Qt::RightToLeft;
    }

    void aPartWhoseTimeIsSpentHoldsOneUnit()
    {
        QFETCH(QString, source);
        QFETCH(Qt::LayoutDirection, layout);
        StatusMarkdownContent whole;
        showIn(whole, source, layout, PartSize::whole());
        const auto* wholeView = whole.findChild<MessageTextView*>(QStringLiteral("markdownText"));
        QVERIFY(wholeView);

        // Parts of one block or one character hold one unit each: the parts cut by time go in step
        // with them.
        const QList<QStringView> read = MarkdownBlockReader::splitLines(source);
        TextDocumentBuilder builder(source, read, 0, read.size(), whole.font(), layout, PartSize());
        TextDocumentBuilder units(source, read, 0, read.size(), whole.font(), layout, PartSize{1, 1});
        QTextDocument* document = DocumentWriter::newDocument(whole.font(), QTextOption::WordWrap);
        std::unique_ptr<QTextDocument> unitDocument(DocumentWriter::newDocument(whole.font(), QTextOption::WordWrap));
        DocumentTextMap edits;
        DocumentTextMap unitEdits;
        const QDeadlineTimer spent(0);
        QVERIFY(spent.hasExpired());
        const auto append = [](TextDocumentBuilder& to, QTextDocument* in, DocumentTextMap& map, QDeadlineTimer until) {
            QTextCursor cursor(in);
            cursor.movePosition(QTextCursor::End);
            cursor.beginEditBlock();
            const bool more = to.appendPart(cursor, map, until);
            cursor.endEditBlock();
            return more;
        };
        int parts = 0;
        for (bool more = true; more;) {
            more = append(builder, document, edits, spent);
            const bool unitsMore = append(units, unitDocument.get(), unitEdits, QDeadlineTimer(QDeadlineTimer::Forever));
            ++parts;
            QCOMPARE(more, unitsMore);
            QCOMPARE(document->characterCount(), unitDocument->characterCount());
            QCOMPARE(document->blockCount(), unitDocument->blockCount());
        }
        QVERIFY(parts > 1);
        MessageTextView parted(MessageTextView::Flow::wrapping);
        parted.setObjectName(QStringLiteral("markdownText"));
        parted.showDocument(document, -1, std::move(edits));
        builder.finished(parted);
        const QString difference = SameMessage::difference(parted, *wholeView);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // A slice whose time is already spent still builds a part, and a view built a slice at a time
    // so, however many slices it takes, is the view built whole: time decides when text is built,
    // never what. Text dense to lay out, where slices end early, and text of many small blocks.
    void aSliceWhoseTimeIsSpentStillBuilds_data()
    {
        QTest::addColumn<QString>("source");
        QString marked;
        for (int k = 0; marked.size() < 3 * TextDocumentBuilder::partCharacters; ++k) {
            for (int l = 0; l < 3 + k % 6; ++l) {
                marked += QChar(u'a' + (k * 7 + l) % 26);
                for (int m = 0; m < 2 + (k * 31 + l * 17) % 14; ++m)
                    marked += QChar(0x300 + (k + l * 5 + m * 11) % 0x70);
            }
            marked += u' ';
        }
        QTest::newRow("a long paragraph of words under combining marks") << marked;
        QTest::newRow("links with styled text")
            << QStringLiteral("[the **%1** region's `edge` *gateway*](https://status.example.com/r) ").repeated(1000);
        QTest::newRow("one-letter paragraphs") << QStringLiteral("a\n\n").repeated(1500);
        QTest::newRow("short list items") << lines(900, [](int k) { return QStringLiteral("- item %1").arg(k % 100); });
        QTest::newRow("thematic breaks and hard line breaks")
            << lines(600, [](int k) { return k % 2 ? QStringLiteral("---\n") : QStringLiteral("step %1  ").arg(k); });
    }

    void aSliceWhoseTimeIsSpentStillBuilds()
    {
        QFETCH(QString, source);
        StatusMarkdownContent whole;
        showIn(whole, source, Qt::LeftToRight, PartSize::whole());
        StatusMarkdownContent sliced(source);
        auto* view = sliced.findChild<MessageTextView*>(QStringLiteral("markdownText"));
        QVERIFY(view && !view->isComplete());
        int slices = 0;
        for (bool more = true; more; ++slices) {
            const int before = view->document()->characterCount();
            const QDeadlineTimer spent(0);
            QVERIFY(spent.hasExpired());
            more = view->buildSlice(spent);
            QVERIFY2(!more || view->document()->characterCount() > before, "a slice built nothing");
        }
        QVERIFY(view->isComplete());
        QVERIFY(slices > 1);
        const QString difference = SameMessage::difference(sliced, whole);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // A part may go on in the block the part before ended in: that block is measured again, so the
    // height the view gives at another width is about that of the text laid out there.
    // A quote, a heading or a list item longer than a piece goes in several blocks, a piece at a
    // time as a long paragraph does: it reads and copies as its text, shows its marker once and
    // its quote bar beside every line, and text that reads the other way from the layout reads so
    // in every one of its blocks.
    void aLongQuoteHeadingOrItemGoesInPieces_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<Qt::LayoutDirection>("layout");
        const QString words = paragraphOf(3 * TextDocumentBuilder::pieceCharacters);
        const QString hebrew = QStringLiteral("\u05e9\u05e8\u05ea \u05e8\u05d0\u05e9\u05d9 42 ")
                                   .repeated(4 * TextDocumentBuilder::pieceCharacters / 13)
                                   .trimmed();
        const QString bullet = QStringLiteral("\u2022\t");
        QTest::newRow("a quote") << QStringLiteral("> ") + words << words << Qt::LeftToRight;
        QTest::newRow("a heading") << QStringLiteral("# ") + words << words << Qt::LeftToRight;
        QTest::newRow("an item between items")
            << QStringLiteral("- first\n- ") + words + QStringLiteral("\n- last")
            << bullet + QStringLiteral("first\n") + bullet + words + u'\n' + bullet + QStringLiteral("last")
            << Qt::LeftToRight;
        QTest::newRow("a right-to-left quote, left-to-right layout")
            << QStringLiteral("> ") + hebrew << hebrew << Qt::LeftToRight;
        QTest::newRow("a right-to-left item, left-to-right layout")
            << QStringLiteral("- ") + hebrew << bullet + hebrew << Qt::LeftToRight;
        QTest::newRow("a left-to-right quote, right-to-left layout")
            << QStringLiteral("> ") + words << words << Qt::RightToLeft;
    }

    void aLongQuoteHeadingOrItemGoesInPieces()
    {
        QFETCH(QString, source);
        QFETCH(QString, shown);
        QFETCH(Qt::LayoutDirection, layout);
        StatusMarkdownContent content;
        showIn(content, source, layout, PartSize());
        auto* view = content.findChild<MessageTextView*>();
        QVERIFY(view);
        view->complete();
        QCOMPARE(view->shownText(), shown);
        QCOMPARE(view->accessibleName(), shown);
        QCOMPARE(SameMessage::listItemsShown(content), SameMessage::listItemsRead(content));
        QTextDocument* document = view->document();
        QVERIFY2(document->blockCount() > 3, qPrintable(QString::number(document->blockCount())));
        const bool quote = source.startsWith(u'>');
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            const QString text = block.text();
            QCOMPARE(block.blockFormat().hasProperty(MessageTextView::barColourProperty), quote);
            // The first letter that has a direction reads in the layout's, or in an isolate.
            const auto letter = std::find_if(text.cbegin(), text.cend(), [](QChar c) {
                return c.direction() == QChar::DirL || c.direction() == QChar::DirR;
            });
            if (letter == text.cend() || (letter->direction() == QChar::DirR) == (layout == Qt::RightToLeft))
                continue;
            QVERIFY2(std::any_of(text.cbegin(), letter, [](QChar c) { return c >= QChar(0x2066) && c <= QChar(0x2068); }),
                     qPrintable(QStringLiteral("block %1 reads in the layout's direction").arg(block.blockNumber())));
        }
    }

    void aBlockGoingOnAcrossAPartIsMeasuredAgain_data()
    {
        QTest::addColumn<bool>("newBlocks");
        QTest::newRow("each part goes on in the same block") << false;
        QTest::newRow("each part goes on in the last block, then adds one") << true;
    }

    void aBlockGoingOnAcrossAPartIsMeasuredAgain()
    {
        QFETCH(bool, newBlocks);
        MessageTextView view(MessageTextView::Flow::wrapping);
        auto* document = new QTextDocument;
        QTextCursor(document).insertText(QStringLiteral("start"));
        const QString piece = QStringLiteral(" the service answers again and the queue drains").repeated(25);
        view.showDocument(document, -1, {}, std::make_unique<GrowingBlock>(piece, 4, newBlocks));
        view.complete();
        QVERIFY(view.isComplete());
        QVERIFY(document->characterCount() > 2000); // measured, not laid out, at widths not shown

        view.resize(480, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_COMPARE(document->textWidth(), qreal(view.viewport()->width()));
        for (const int width : {240, 360, 960}) {
            std::unique_ptr<QTextDocument> fresh(document->clone());
            fresh->setTextWidth(width);
            const qreal laidOut = fresh->size().height();
            const int given = view.heightForWidth(width);
            QVERIFY2(qAbs(given - laidOut) <= laidOut * 0.15,
                     qPrintable(QStringLiteral("at %1: %2 given, %3 laid out").arg(width).arg(given).arg(laidOut)));
        }
    }
};

QTEST_MAIN(MessagePartsTest)
#include "MessagePartsTest.moc"
