// A message as the service may send it, read by the message renderer's parsers. Every input gives
// blocks whose texts become markup of our own tags only, with links only to web and mail
// addresses; nothing the service sent is ever passed through as markup.
#include "FuzzSupport.h"

#include "InlineMarkdown.h"
#include "StatusMarkdownContent.h"

#include <QRegularExpression>
#include <QString>

namespace {

void check(const QString& text)
{
    static const QRegularExpression tag(QStringLiteral("<(/?)([^ >/]*)"));
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    static const QStringList allowed{QStringLiteral("span"), QStringLiteral("b"), QStringLiteral("i"),
                                     QStringLiteral("s"),    QStringLiteral("code"), QStringLiteral("br"),
                                     QStringLiteral("a")};
    const QString html = InlineMarkdown::toHtml(InlineMarkdown::parse(text));
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QString name = it.next().captured(2);
        if (!allowed.contains(name)) {
            std::fprintf(stderr, "fuzz: markup of the message reached the label: <%s\n", qPrintable(name));
            std::abort();
        }
    }
    for (auto it = href.globalMatch(html); it.hasNext();) {
        const QUrl url(it.next().captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&")));
        if (!InlineMarkdown::isOpenableLink(url)) {
            std::fprintf(stderr, "fuzz: a link to a refused address: %s\n", url.toEncoded().constData());
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString source = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    FuzzSupport::runExpectingOnlyDecodingErrors(size, [&] {
        for (const MarkdownBlock& block : StatusMarkdownContent::parseBlocks(source)) {
            check(block.text);
            for (const QString& item : block.items)
                check(item);
            for (const QString& header : block.headers)
                check(header);
            for (const QStringList& row : block.rows) {
                for (const QString& cell : row)
                    check(cell);
            }
        }
    });
    return 0;
}
