#include "PlainTextEditor.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QPaintEvent>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <optional>
#include <utility>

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

qsizetype lineBreaksIn(QStringView text)
{
    return std::count(text.begin(), text.end(), u'\n');
}

// Whether more than PlainTextEditor::longestWord characters of `text` lie between two places a
// line may break at, in time linear in its length.
bool holdsLongWord(QStringView text)
{
    if (text.size() <= PlainTextEditor::longestWord)
        return false;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype last = 0;
    for (qsizetype at = breaks.toNextBoundary(); at >= 0; at = breaks.toNextBoundary()) {
        if (at - last > PlainTextEditor::longestWord)
            return true;
        last = at;
    }
    return false;
}

} // namespace

PlainTextEditor::PlainTextEditor(QWidget* parent)
    : QPlainTextEdit(parent)
{
    // The document announces a new undo step before it reports the change that made it.
    connect(document(), &QTextDocument::undoCommandAdded, this,
            [this] { m_newStepAt = document()->availableUndoSteps(); });
    connect(document(), &QTextDocument::contentsChange, this, &PlainTextEditor::onContentsChange);
    alignToLayout();
}

void PlainTextEditor::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        alignToLayout();
}

void PlainTextEditor::alignToLayout()
{
    // A line's own direction would put an English line at the left of a mirrored screen, and an
    // empty editor's cursor too.
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(Qt::AlignAbsolute | (isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft));
    document()->setDefaultTextOption(option);
}

void PlainTextEditor::setText(const QString& text)
{
    m_shown.clear();
    m_shown.reserve(text.size());
    m_breaks.clear();
    qsizetype crLfs = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!breaksLine(c)) {
            m_shown.append(c);
            continue;
        }
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            m_breaks.append(QStringLiteral("\r\n"));
            ++crLfs;
            ++i;
        } else {
            m_breaks.append(QString(c));
        }
        m_shown.append(u'\n');
    }
    const bool allCrLf = !m_breaks.isEmpty() && crLfs == m_breaks.size();
    m_typedLineBreak = allCrLf ? QStringLiteral("\r\n") : QStringLiteral("\n");

    // Set before the text goes in, so that it is laid out once, in the mode it keeps.
    setWordWrapMode(holdsLongWord(m_shown) ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_loading = true;
    setPlainText(text);
    m_loading = false;
    m_steps.clear();
    m_applied = 0;
    m_undoCount = document()->availableUndoSteps();
    m_newStepAt = -1;
}

QString PlainTextEditor::text() const
{
    QString out;
    out.reserve(m_shown.size() + m_breaks.size());
    qsizetype lineBreak = 0;
    for (qsizetype i = 0; i < m_shown.size(); ++i) {
        const QChar c = m_shown.at(i);
        if (c != u'\n') {
            out.append(c);
            continue;
        }
        const QString& form = m_breaks.at(lineBreak++);
        out.append(form);
        // A lone CR that an edit left right before a line break written LF would make one CR LF
        // line break with it: it is written CR LF itself, so the text keeps every line it shows.
        if (form == u"\r" && i + 1 < m_shown.size() && m_shown.at(i + 1) == u'\n'
            && m_breaks.at(lineBreak).startsWith(u'\n'))
            out.append(u'\n');
    }
    return out;
}

bool PlainTextEditor::isBlank() const
{
    const auto isSpace = [](QChar c) { return c.isSpace(); };
    qsizetype lineBreak = 0;
    for (const QChar c : m_shown) {
        if (c != u'\n') {
            if (!c.isSpace())
                return false;
        } else if (const QString& form = m_breaks.at(lineBreak++); !std::all_of(form.cbegin(), form.cend(), isSpace)) {
            return false;
        }
    }
    return true;
}

void PlainTextEditor::onContentsChange(int position, int charsRemoved, int charsAdded)
{
    if (m_loading)
        return;
    const int undoCount = document()->availableUndoSteps();
    const bool newStep = std::exchange(m_newStepAt, -1) == undoCount;

    // An undo or a redo puts back what the step it takes back or repeats removed, line break
    // forms included, which the document alone cannot tell.
    const bool undone = !newStep && undoCount < m_undoCount && m_applied > 0
                        && m_steps.at(m_applied - 1).undoCountAfter == m_undoCount
                        && m_steps.at(m_applied - 1).undoCountBefore == undoCount;
    const bool redone = !newStep && undoCount > m_undoCount && m_applied < m_steps.size()
                        && m_steps.at(m_applied).undoCountBefore == m_undoCount
                        && m_steps.at(m_applied).undoCountAfter == undoCount;
    if (undone || redone) {
        const QString shown = shownText();
        const QString shownBefore = m_shown;
        const QStringList breaksBefore = m_breaks;
        const Step& step = m_steps.at(undone ? m_applied - 1 : m_applied);
        if (undone) {
            for (auto change = step.changes.crbegin(); change != step.changes.crend(); ++change)
                revert(*change);
        } else {
            for (const Change& change : step.changes)
                apply(change);
        }
        if (m_shown == shown) {
            m_applied += undone ? -1 : 1;
            m_undoCount = undoCount;
            return;
        }
        m_shown = shownBefore;
        m_breaks = breaksBefore;
    }

    // The document may report more than changed (a paste reports the lines around it as well),
    // never less. An edit made forward (typing, a paste, a deletion) is read only where the
    // document reports it, so a keystroke costs as little in a long text as in a short one. Any
    // other change (an undo or a redo this editor cannot follow), and a report that does not add
    // up, is read from the whole content.
    const qsizetype length = document()->characterCount() - 1;
    const qsizetype removed = std::min<qsizetype>(charsRemoved, m_shown.size() - position);
    const qsizetype added = std::min<qsizetype>(charsAdded, length - position);
    const bool reportFits = position >= 0 && removed >= 0 && added >= 0 && m_shown.size() - removed + added == length;
    std::optional<Change> reported;
    if (reportFits && (newStep || undoCount == m_undoCount)) {
        reported = userChange(shownText(position, position + added), position, removed);
        if (!agreesWithDocument(*reported))
            reported.reset();
    }
    const Change change = reported ? *std::move(reported) : userChange(shownText(), 0, m_shown.size());
    replace(change.at, change.removed.size(), change.added, change.addedBreaks, breaksBefore(change.at));

    // A word grown past the longest, by typing or by an edit that joins two words, makes the text
    // wrap anywhere from the next turn: a layout now would come in the middle of the document's
    // change. Only the text around the change is read.
    if (wordWrapMode() != QTextOption::WrapAnywhere) {
        const qsizetype from = std::clamp<qsizetype>(change.at - longestWord, 0, m_shown.size());
        const qsizetype to = std::clamp<qsizetype>(change.at + change.added.size() + longestWord, from, m_shown.size());
        if (holdsLongWord(QStringView(m_shown).sliced(from, to - from))) {
            QMetaObject::invokeMethod(
                this, [this] { setWordWrapMode(QTextOption::WrapAnywhere); }, Qt::QueuedConnection);
        }
    }

    // Steps this editor did not see made cannot be undone through it: it forgets them, and an undo
    // of them is read like any other change.
    const bool followed = reportFits && undoCount >= m_undoCount;
    m_steps.resize(followed ? m_applied : 0);
    m_applied = m_steps.size();
    if (followed && (newStep || undoCount != m_undoCount)) {
        m_steps.append(Step{m_undoCount, undoCount, {change}});
        ++m_applied;
    } else if (followed && !m_steps.isEmpty() && m_steps.last().undoCountAfter == undoCount) {
        // The document merged this change into its last step, as it does with typing.
        m_steps.last().changes.append(change);
    }
    m_undoCount = undoCount;
}

PlainTextEditor::Change PlainTextEditor::userChange(QStringView shown, qsizetype position, qsizetype removed) const
{
    const qsizetype added = shown.size();
    qsizetype head = 0;
    while (head < removed && head < added && m_shown.at(position + head) == shown.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < removed - head && tail < added - head
           && m_shown.at(position + removed - 1 - tail) == shown.at(added - 1 - tail))
        ++tail;

    Change change;
    change.at = position + head;
    change.removed = m_shown.mid(change.at, removed - head - tail);
    change.removedBreaks = m_breaks.mid(breaksBefore(change.at), lineBreaksIn(change.removed));
    change.added = shown.sliced(head, added - head - tail).toString();
    for (qsizetype i = lineBreaksIn(change.added); i > 0; --i)
        change.addedBreaks.append(m_typedLineBreak);
    return change;
}

qsizetype PlainTextEditor::breaksBefore(qsizetype at) const
{
    // The content before a change is the same in the document as here: the document's blocks
    // before it are the line breaks before it.
    return document()->findBlock(int(at)).blockNumber();
}

bool PlainTextEditor::agreesWithDocument(const Change& change) const
{
    // The content next to the change, and the number of lines, as the change leaves them.
    const QTextDocument* doc = document();
    const qsizetype after = change.at + change.removed.size();
    const auto shownAt = [doc](qsizetype at) {
        const QChar c = doc->characterAt(int(at));
        return c == QChar::ParagraphSeparator ? QChar(u'\n') : c;
    };
    if (change.at > 0 && shownAt(change.at - 1) != m_shown.at(change.at - 1))
        return false;
    if (after < m_shown.size() && shownAt(change.at + change.added.size()) != m_shown.at(after))
        return false;
    return doc->blockCount() - 1 == m_breaks.size() - change.removedBreaks.size() + change.addedBreaks.size();
}

void PlainTextEditor::apply(const Change& change)
{
    replace(change.at, change.removed.size(), change.added, change.addedBreaks,
            lineBreaksIn(QStringView(m_shown).left(change.at)));
}

void PlainTextEditor::revert(const Change& change)
{
    replace(change.at, change.added.size(), change.removed, change.removedBreaks,
            lineBreaksIn(QStringView(m_shown).left(change.at)));
}

void PlainTextEditor::replace(qsizetype at, qsizetype length, const QString& shown, const QStringList& breaks,
                              qsizetype firstBreak)
{
    const qsizetype removedBreaks = lineBreaksIn(QStringView(m_shown).mid(at, length));
    m_breaks.remove(firstBreak, removedBreaks);
    if (!breaks.isEmpty()) {
        m_breaks.insert(firstBreak, breaks.size(), QString());
        std::copy(breaks.cbegin(), breaks.cend(), m_breaks.begin() + firstBreak);
    }
    m_shown.replace(at, length, shown);
}

QString PlainTextEditor::shownText(qsizetype from, qsizetype to) const
{
    if (to <= from)
        return QString();
    QTextCursor cursor(document());
    cursor.setPosition(int(from));
    cursor.setPosition(int(to), QTextCursor::KeepAnchor);
    // The selection as stored: each line break a paragraph separator, every other character as is.
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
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

void PlainTextEditor::insertFromMimeData(const QMimeData* source)
{
    // A long word pasted or dropped is laid out in the mode it needs from the start.
    if (source && source->hasText() && holdsLongWord(source->text()))
        setWordWrapMode(QTextOption::WrapAnywhere);
    QPlainTextEdit::insertFromMimeData(source);
}

void PlainTextEditor::paintEvent(QPaintEvent* event)
{
    // The blocks in view keep their shaped text once drawn. Without it the editor itemises and
    // shapes a block again for every paint and every cursor move: a text of one long line costs
    // all of its length several times at each keystroke. Blocks never drawn keep nothing.
    const qreal bottom = event->rect().bottom();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        if (blockBoundingGeometry(block).translated(contentOffset()).top() > bottom)
            break;
        block.layout()->setCacheEnabled(true);
    }
    QPlainTextEdit::paintEvent(event);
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
