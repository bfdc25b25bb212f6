// A message as the service may send it, read by the message renderer's parsers and built into its
// view (offscreen) at a fixed width. Every input gives documents whose every character is text:
// no image or other object, and links only to web and mail addresses; nothing the service sent is
// ever read as markup. The same text, as a name or title a line shows, is cut to a bounded length
// without splitting a character and without a line break left in a one-line text.
#include "FuzzSupport.h"

#include "InlineMarkdown.h"
#include "LeftOutText.h"
#include "MessageLink.h"
#include "MarqueeText.h"
#include "MessageTextView.h"
#include "StatusMarkdownContent.h"

#include <QApplication>
#include <QLayout>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>


namespace {

void check(const QTextDocument* document)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat() || format.objectType() != QTextFormat::NoObject) {
                std::fprintf(stderr, "fuzz: the message put an object into its view\n");
                std::abort();
            }
            if (format.isAnchor()) {
                const QUrl url(format.anchorHref(), QUrl::StrictMode);
                if (!MessageLink::isOpenable(url)) {
                    std::fprintf(stderr, "fuzz: a link to a refused address: %s\n", url.toEncoded().constData());
                    std::abort();
                }
            }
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
    const QString source = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    FuzzSupport::runExpectingOnlyDecodingErrors(size, [&] {
        StatusMarkdownContent view(source);
        view.resize(480, 100);
        QCoreApplication::sendPostedEvents(&view); // what waits for the width
        view.layout()->activate();
        (void)view.heightForWidth(480);
        for (const MessageTextView* part : view.findChildren<MessageTextView*>())
            check(part->document());
        checkOneLine(source);
    });
    return 0;
}
