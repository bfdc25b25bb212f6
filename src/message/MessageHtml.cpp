#include "MessageHtml.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>

namespace {

// Blanks and tabs as they are, and no space of the paragraph's own: the text is all there is.
const QString paragraph = QStringLiteral("<p style=\"margin:0; white-space:pre-wrap\">");

bool writtenAsReference(char16_t c)
{
    // Controls (but the tab), noncharacters, the object mark, lone halves of a pair, and the line
    // and paragraph separators a reader would take for its own breaks.
    return (c < 0x20 && c != u'\t') || (c >= 0x7F && c < 0xA0) || (c >= 0xFDD0 && c <= 0xFDEF) || c == 0xFFFE
        || c == 0xFFFF || c == 0xFFFC || c == 0x2028 || c == 0x2029;
}

} // namespace

QString MessageHtml::escaped(QStringView text)
{
    QString html;
    html.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case u'<':
            html += QLatin1String("&lt;");
            continue;
        case u'>':
            html += QLatin1String("&gt;");
            continue;
        case u'&':
            html += QLatin1String("&amp;");
            continue;
        case u'"':
            html += QLatin1String("&quot;");
            continue;
        case u'\n':
            html += QLatin1String("<br />");
            continue;
        case 0xA0:
            html += QLatin1String("&nbsp;");
            continue;
        default:
            break;
        }
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        if (pair) {
            html += c;
            html += text.at(++i);
        } else if (c.isSurrogate() || writtenAsReference(c.unicode())) {
            html += QStringLiteral("&#x%1;").arg(c.unicode(), 0, 16);
        } else {
            html += c;
        }
    }
    return html;
}

QString MessageHtml::styled(const QString& html, const QTextCharFormat& format, const QString& href)
{
    QString style;
    if (format.hasProperty(QTextFormat::FontWeight) && format.fontWeight() != QFont::Normal)
        style += QStringLiteral("font-weight:%1;").arg(format.fontWeight());
    if (format.fontItalic())
        style += QLatin1String("font-style:italic;");
    if (format.fontUnderline() || format.fontStrikeOut()) {
        style += QLatin1String("text-decoration:");
        style += format.fontUnderline() ? QLatin1String(" underline") : QLatin1String("");
        style += format.fontStrikeOut() ? QLatin1String(" line-through") : QLatin1String("");
        style += u';';
    }
    if (format.fontFixedPitch())
        style += QLatin1String("font-family:monospace;");
    if (format.hasProperty(QTextFormat::FontPointSize))
        style += QStringLiteral("font-size:%1pt;").arg(format.fontPointSize());
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() == Qt::SolidPattern)
        style += QStringLiteral("color:%1;").arg(format.foreground().color().name());
    QString result = style.isEmpty() ? html : QStringLiteral("<span style=\"%1\">%2</span>").arg(style, html);
    if (!href.isEmpty())
        result = QStringLiteral("<a href=\"%1\">%2</a>").arg(escaped(href), result);
    return result;
}

QString MessageHtml::of(const QTextDocument& document, const DocumentTextMap& map, int from, int to)
{
    const QString characters = DocumentTextMap::documentCharacters(document);
    to = qMin(to, int(characters.size()));
    QString html = QStringLiteral("<!DOCTYPE HTML><html><head><meta charset=\"utf-8\" /></head><body>");
    // A paragraph with nothing in it is written as one that is empty, not as none.
    QString text;
    const auto endParagraph = [&] {
        if (text.isEmpty())
            html += QLatin1String("<p style=\"-qt-paragraph-type:empty; margin:0\"><br /></p>\n");
        else
            html += paragraph + text + QLatin1String("</p>\n");
        text.clear();
    };
    // The text of the ranges from `from` on, each following the one before, is the text from
    // `from` up to `to`.
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() <= to; block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = qMax(from, fragment.position());
            const int end = qMin(to, fragment.position() + fragment.length());
            if (start >= end)
                continue;
            // A link's text is runs of its own (DocumentWriter::linkMark): a run is in a link whole.
            const int link = map.linkAt(start);
            text += styled(escaped(map.text(characters, start, end)), fragment.charFormat(),
                           link >= 0 ? map.links[size_t(link)].href : QString());
        }
        const int blockEnd = block.position() + block.length() - 1;
        if (blockEnd >= to)
            break;
        // The block's end: a new paragraph, unless it is no line break of the text.
        QString after = map.text(characters, blockEnd, blockEnd + 1);
        if (after.startsWith(u'\n')) {
            endParagraph();
            after.remove(0, 1);
        }
        text += escaped(after);
    }
    endParagraph();
    html += QLatin1String("</body></html>");
    return html;
}
