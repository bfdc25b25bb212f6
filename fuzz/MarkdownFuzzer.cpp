// A message as the service may send it, read by the message renderer's parsers and built into its
// view (offscreen) at a fixed width. Every input gives documents whose every character is text:
// no image or other object, and links only to web and mail addresses; nothing the service sent is
// ever read as markup. Built a part at a time (in parts of sizes drawn from the input, so a part
// ends anywhere) it is the same message as built in one go, and copying all of it gives its text. The same text, as a name or title a line shows, is cut to a bounded length
// without splitting a character and without a line break left in a one-line text.
#include "FuzzSupport.h"

#include "InlineMarkdown.h"
#include "LeftOutText.h"
#include "MessageLink.h"
#include "MarqueeText.h"
#include "MessageTextView.h"
#include "StatusMarkdownContent.h"
#include "TextDocumentBuilder.h"

#include "SameMessage.h"

#include <QApplication>
#include <QClipboard>
#include <QHash>
#include <QLayout>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>

#include <limits>


namespace {

void check(const MessageTextView& view)
{
    const QTextDocument* document = view.document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat() || format.objectType() != QTextFormat::NoObject) {
                std::fprintf(stderr, "fuzz: the message put an object into its view\n");
                std::abort();
            }
        }
    }
    for (const MessageTextView::Link& link : view.links()) {
        const QUrl url(link.href, QUrl::StrictMode);
        if (!MessageLink::isOpenable(url)) {
            std::fprintf(stderr, "fuzz: a link to a refused address: %s\n", url.toEncoded().constData());
            std::abort();
        }
    }
}

// Whether `text` holds half a character outside the basic plane.
bool splitsACharacter(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            return true;
    }
    return false;
}

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

// The cuts a name or title gets before a line, a tooltip or a menu lays it out.
void checkOneLine(const QString& source)
{
    const bool whole = !splitsACharacter(source);
    const QString left = LeftOutText::removed(source);
    if (left.size() > source.size() || (whole && splitsACharacter(left)))
        fail("leaving out what draws nothing made the text longer or split a character");
    for (const Qt::TextElideMode mode : {Qt::ElideRight, Qt::ElideMiddle}) {
        const QString cut = MarqueeText::bounded(source, mode);
        if (cut.size() > MarqueeText::longestLine + 1 || (whole && splitsACharacter(cut)))
            fail("a cut text is too long or splits a character");
        const QString line = MarqueeText::oneLine(source, mode);
        if (line.contains(u'\n') || line.contains(u'\r') || line.contains(QChar::LineSeparator)
            || line.contains(QChar::ParagraphSeparator))
            fail("a one-line text holds a line break");
    }
}

// The message built in parts of `size` is the message built whole, and each view's text copied
// whole is its text.
void checkParts(const QString& source, const StatusMarkdownContent& whole, TextDocumentBuilder::PartSize size)
{
    StatusMarkdownContent parts;
    parts.setPartSize(size);
    parts.setSource(source);
    const QString difference = SameMessage::difference(parts, whole);
    if (!difference.isEmpty()) {
        std::fprintf(stderr, "fuzz: built in parts of %lld blocks and %lld characters, the message differs: %s\n",
                     qlonglong(size.blocks), qlonglong(size.characters), qPrintable(difference));
        std::abort();
    }
    for (MessageTextView* view : parts.findChildren<MessageTextView*>(Qt::FindDirectChildrenOnly)) {
        QApplication::clipboard()->clear();
        view->selectAll();
        view->copy();
        if (QApplication::clipboard()->text() != view->shownText())
            fail("copying all of a view gives other than its text");
    }
}

} // namespace

// Widgets need an application object; the replay program and libFuzzer both call this first.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed among the static objects at exit, which is too late for it; the replay
    // program ends it before returning.
    if (!QCoreApplication::instance())
        new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The message is built five times below: shown, whole, and in parts of three sizes.
    constexpr int readings = 5;
    const QString source = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    FuzzSupport::runExpectingOnlyDecodingErrors(size, [&] {
        StatusMarkdownContent view(source);
        view.resize(480, 100);
        QCoreApplication::sendPostedEvents(&view); // what waits for the width
        SameMessage::tablesBuilt(view);
        view.layout()->activate();
        (void)view.heightForWidth(480);
        for (const MessageTextView* part : view.findChildren<MessageTextView*>())
            check(*part);
        checkOneLine(source);

        // Parts whose ends the input decides: a few blocks or characters each, so that over the
        // inputs a part ends after any block, item or piece of a long paragraph.
        StatusMarkdownContent whole;
        whole.setPartSize(TextDocumentBuilder::PartSize::whole());
        whole.setSource(source);
        if (SameMessage::listItemsShown(whole) != SameMessage::listItemsRead(whole))
            fail("the message shows other list items than it has");
        const size_t drawn = qHash(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), 0);
        constexpr qsizetype any = std::numeric_limits<qsizetype>::max();
        checkParts(source, whole, {1 + qsizetype(drawn % 7), any});
        checkParts(source, whole, {any, 1 + qsizetype((drawn >> 8) % 12000)});
        checkParts(source, whole, TextDocumentBuilder::PartSize());
    }, readings);
    return 0;
}
