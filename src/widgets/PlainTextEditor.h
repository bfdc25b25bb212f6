#pragma once

#include <QList>
#include <QPlainTextEdit>
#include <QString>

class QKeyEvent;

// A multi-line editor for text the service keeps as it was written. What setText() loads comes
// back from text() character for character wherever the user has not changed it: no-break spaces,
// line and paragraph separators, CR LF and lone CR line ends included, all of which the plain
// editor's toPlainText() rewrites. Only the span the user changed is read from the editor, as it
// stands there, no-break spaces kept.
//
// A line break inside that span is written as CR LF when every line break of the loaded text is
// CR LF, and as LF otherwise: a text kept in CR LF stays uniform, and any other text gets the
// plain line end. Shift+Return types the same line break as Return, not a line separator.
class PlainTextEditor : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit PlainTextEditor(QWidget* parent = nullptr);

    // Shows `text` and remembers it as the text the edits apply to.
    void setText(const QString& text);
    // The loaded text with the user's edits applied.
    QString text() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The editor's content, each line break as one LF and every other character as stored.
    QString shownText() const;
    // Where the character at `index` of m_loadedLines starts in m_loaded.
    qsizetype loadedOffset(qsizetype index) const;

    QString m_loaded;
    // m_loaded as the editor holds it: each line break (CR LF, LF, CR, paragraph separator) as
    // one LF.
    QString m_loadedLines;
    // The indexes in m_loadedLines of the LFs that stand for a CR LF, ascending.
    QList<qsizetype> m_crLfAt;
    QString m_typedLineBreak = QStringLiteral("\n");
};
