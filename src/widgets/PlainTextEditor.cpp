#include "PlainTextEditor.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace {

// The characters the editor turns into a line break when it loads a text: besides CR, LF and
// the paragraph separator, the two frame marks of its document.
bool breaksLine(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case 0x2029:
    case 0xfdd0:
    case 0xfdd1:
        return true;
    default:
        return false;
    }
}

} // namespace

PlainTextEditor::PlainTextEditor(QWidget* parent)
    : QPlainTextEdit(parent)
{
}

void PlainTextEditor::setText(const QString& text)
{
    m_loaded = text;
    m_loadedLines.clear();
    m_loadedLines.reserve(text.size());
    m_crLfAt.clear();
    qsizetype lineBreaks = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!breaksLine(c)) {
            m_loadedLines.append(c);
            continue;
        }
        ++lineBreaks;
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            m_crLfAt.append(m_loadedLines.size());
            ++i;
        }
        m_loadedLines.append(u'\n');
    }
    const bool allCrLf = lineBreaks > 0 && m_crLfAt.size() == lineBreaks;
    m_typedLineBreak = allCrLf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    setPlainText(text);
}

QString PlainTextEditor::text() const
{
    const QString shown = shownText();
    if (shown == m_loadedLines)
        return m_loaded;

    // The edit lies between the longest common start and the longest common end of the loaded
    // and the shown text; both ends come from the loaded text as it was given.
    const qsizetype shorter = std::min(shown.size(), m_loadedLines.size());
    qsizetype head = 0;
    while (head < shorter && shown.at(head) == m_loadedLines.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head
           && shown.at(shown.size() - 1 - tail) == m_loadedLines.at(m_loadedLines.size() - 1 - tail))
        ++tail;

    QString out = m_loaded.left(loadedOffset(head));
    const QStringView edited = QStringView(shown).mid(head, shown.size() - head - tail);
    out.reserve(out.size() + edited.size() + (m_loaded.size() - loadedOffset(m_loadedLines.size() - tail)));
    for (const QChar c : edited) {
        if (c == u'\n')
            out.append(m_typedLineBreak);
        else
            out.append(c);
    }
    out.append(QStringView(m_loaded).mid(loadedOffset(m_loadedLines.size() - tail)));
    return out;
}

QString PlainTextEditor::shownText() const
{
    // Block by block: toPlainText() would turn no-break spaces into spaces and line separators
    // into line feeds.
    QString out;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin())
            out.append(u'\n');
        out.append(block.text());
    }
    return out;
}

qsizetype PlainTextEditor::loadedOffset(qsizetype index) const
{
    const auto crLfsBefore = std::lower_bound(m_crLfAt.cbegin(), m_crLfAt.cend(), index) - m_crLfAt.cbegin();
    return index + crLfsBefore;
}

void PlainTextEditor::keyPressEvent(QKeyEvent* event)
{
    if (!isReadOnly() && event->matches(QKeySequence::InsertLineSeparator)) {
        insertPlainText(QStringLiteral("\n"));
        ensureCursorVisible();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}
