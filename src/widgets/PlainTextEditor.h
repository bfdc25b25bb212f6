#pragma once

#include <QList>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

class QKeyEvent;

// A multi-line editor for text the service keeps as it was written. What setText() loads comes
// back from text() character for character wherever the user has not changed it: no-break spaces,
// line and paragraph separators, CR LF and lone CR line ends included, all of which the plain
// editor's toPlainText() rewrites. Only what the user typed, pasted or deleted is read from the
// editor, as it stands there, no-break spaces kept.
//
// Every line break looks alike in the editor, so the editor cannot tell which one the user
// removed by comparing texts: each change is taken from the document where it happens, and each
// line break keeps its own form until it is deleted. Undo and redo bring back the forms that the
// undone or redone change removed. One form gives way: a lone CR that an edit leaves right before
// a line break written LF is written CR LF, as the two would otherwise read as one line break.
//
// A line break the user adds is written as CR LF when every line break of the loaded text is
// CR LF, and as LF otherwise: a text kept in CR LF stays uniform, and any other text gets the
// plain line end. Shift+Return types the same line break as Return, not a line separator.
//
// Lines wrap between words, and inside a word only where it is wider than a line. To find that a
// word does not fit, the editor measures all the rest of it on every line, so a word of thousands
// of characters (a pasted key or a log without spaces) would cost the square of its length at
// every layout and at every keystroke in it. A text that holds a word longer than longestWord
// wraps anywhere instead, from when it is loaded, pasted or typed until another text is loaded:
// its lines then break at the edge even inside short words.
//
// Lines start at the layout's leading edge (the right in a mirrored layout), whatever the letters
// of the text; each line keeps its own letters' reading order.
class PlainTextEditor : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit PlainTextEditor(QWidget* parent = nullptr);

    // Shows `text` and remembers it as the text the edits apply to.
    void setText(const QString& text);
    // The loaded text with the user's edits applied.
    QString text() const;
    // Whether text() holds nothing but white space; read no further than its first other character,
    // so that a check at every keystroke costs nothing however long the text.
    bool isBlank() const;

    // The most characters between two places a line may break at, in a text that wraps only
    // between words; a few milliseconds of layout.
    static constexpr qsizetype longestWord = 2000;

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void alignToLayout();

    // One change of the editor's content: at `at`, `removed` gave way to `added`, each line break
    // an LF there and written out in the matching list.
    struct Change
    {
        qsizetype at = 0;
        QString removed;
        QStringList removedBreaks;
        QString added;
        QStringList addedBreaks;
    };
    // The changes one undo step of the document makes, and the document's undo count before and
    // after it.
    struct Step
    {
        int undoCountBefore = 0;
        int undoCountAfter = 0;
        QList<Change> changes;
    };

    void onContentsChange(int position, int charsRemoved, int charsAdded);
    // Takes the change from [position, position + removed) of the known content to `shown`, what
    // the document now holds there, as the user's, less what both ends share.
    Change userChange(QStringView shown, qsizetype position, qsizetype removed) const;
    // The number of line breaks before `at` in the known content, where that content before `at`
    // is the document's.
    qsizetype breaksBefore(qsizetype at) const;
    // Whether the known content with `change` made agrees with the document next to the change and
    // in its number of lines.
    bool agreesWithDocument(const Change& change) const;
    // Makes a recorded change again, or takes it back, in the known content.
    void apply(const Change& change);
    void revert(const Change& change);
    // Replaces [at, at + length) of the known content with `shown`, its line breaks written as
    // `breaks`; `firstBreak` is the number of line breaks before `at`.
    void replace(qsizetype at, qsizetype length, const QString& shown, const QStringList& breaks,
                 qsizetype firstBreak);

    // The editor's content, each line break as one LF and every other character as stored.
    QString shownText() const;
    // The same of [from, to) alone.
    QString shownText(qsizetype from, qsizetype to) const;

    // The editor's content as last seen, each line break an LF, and how each of those LFs is
    // written, in order.
    QString m_shown;
    QStringList m_breaks;
    QString m_typedLineBreak = QStringLiteral("\n");

    // The document's undo steps that this editor saw made, oldest first; the first m_applied of
    // them are in effect, the rest can be redone.
    QList<Step> m_steps;
    qsizetype m_applied = 0;
    int m_undoCount = 0;
    // The document's undo count when it last announced a new undo step; -1 when that was taken.
    int m_newStepAt = -1;
    bool m_loading = false;
};
