/*
 * Tests PlainTextEditor, whose text() returns the loaded string with its original line break forms
 * even though the document shows every break alike. Those forms are CR LF, lone CR, LF and U+2029,
 * and special characters such as U+00A0 and U+2028 are kept as well. Each case loads with setText,
 * edits through cursors, key clicks or clipboard pastes, then compares text(); undo and redo must
 * restore each exact earlier string. Other cases cover the switch to WrapAnywhere once a word
 * passes longestWord, isBlank, and where lines start in a mirrored layout.
 */
#include "PlainTextEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

// The text the service wrote goes back as written wherever the user did not change it.
class PlainTextEditorTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row loads a text, removes `removed` characters at position `at`, inserts `typed`, and
    // gives the expected text(). Positions are editor positions, where every line break counts as
    // one character: in "one\r\ntwo\r\nthree", position 4 is the "t" of "two".
    void untouchedCharactersStayAsLoaded_data()
    {
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<int>("at");      // where the edit happens in the editor; -1 for the end
        QTest::addColumn<int>("removed"); // characters deleted there first
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");

        // One text with each form kept: no-break space, line separator, paragraph separator, CR
        // LF, lone CR and LF.
        const QString mixed = QStringLiteral("a\u00a0b\u2028c\u2029d\r\ne\rf\ng");
        QTest::newRow("unchanged, every special character comes back") << mixed << -1 << 0 << "" << mixed;
        QTest::newRow("an edit elsewhere keeps no-break spaces")
            << QStringLiteral("a\u00a0b") << -1 << 0 << "!" << QStringLiteral("a\u00a0b!");
        QTest::newRow("an edit elsewhere keeps a line separator")
            << QStringLiteral("a\u2028b") << 0 << 0 << "!" << QStringLiteral("!a\u2028b");
        QTest::newRow("an edit elsewhere keeps a paragraph separator")
            << QStringLiteral("a\u2029b") << -1 << 0 << "!" << QStringLiteral("a\u2029b!");
        QTest::newRow("an edit elsewhere keeps a lone CR") << QStringLiteral("a\rb") << -1 << 0 << "!"
                                                           << QStringLiteral("a\rb!");
        // Position 4 is past "one" and its CR LF. Replacing the three characters "two" with "TWO"
        // leaves both CR LFs untouched.
        QTest::newRow("a word changed between CR LF lines keeps both line ends")
            << QStringLiteral("one\r\ntwo\r\nthree") << 4 << 3 << "TWO" << QStringLiteral("one\r\nTWO\r\nthree");
        // Every break in this text is CR LF, so a typed LF is written out as CR LF.
        QTest::newRow("a line typed into a CR LF text ends in CR LF")
            << QStringLiteral("one\r\ntwo") << -1 << 0 << "\nthree" << QStringLiteral("one\r\ntwo\r\nthree");
        // The loaded breaks are of mixed forms, so the new break is written as plain LF.
        QTest::newRow("a line typed into a text of mixed line ends ends in LF")
            << QStringLiteral("one\r\ntwo\nthree") << -1 << 0 << "\nfour" << QStringLiteral("one\r\ntwo\nthree\nfour");
        // Position 3 is the single break character the editor shows; deleting it removes both the
        // CR and the LF.
        QTest::newRow("deleting a CR LF joins the lines") << QStringLiteral("one\r\ntwo") << 3 << 1 << ""
                                                         << QStringLiteral("onetwo");
        QTest::newRow("deleting one of two CR LFs keeps the other")
            << QStringLiteral("x\r\n\r\ny") << 1 << 1 << "" << QStringLiteral("x\r\ny");
        // "\r" then "\n" would read as one CR LF line break.
        QTest::newRow("a lone CR brought next to an LF keeps both lines")
            << QStringLiteral("a\rb\nc") << 2 << 1 << "" << QStringLiteral("a\r\n\nc");
        // Writing a new LF straight after the lone CR would read back as one CR LF break. The
        // expected string still reads as two breaks, matching the three lines the editor shows.
        QTest::newRow("a line break typed after a lone CR keeps both lines")
            << QStringLiteral("a\rb") << 2 << 0 << "\n" << QStringLiteral("a\r\n\nb");
        // A lone CR followed by a CR LF already reads as two breaks, so nothing is added.
        QTest::newRow("a lone CR next to a CR LF stays as it was")
            << QStringLiteral("a\rb\r\nc") << 2 << 1 << "" << QStringLiteral("a\r\r\nc");
        // Starting from an empty text, a typed no-break space is stored as U+00A0 and not turned
        // into a space.
        QTest::newRow("a no-break space typed stays one") << QString() << -1 << 0 << QStringLiteral("a\u00a0b")
                                                          << QStringLiteral("a\u00a0b");
        // An empty text has no break form to follow, so new breaks are LF.
        QTest::newRow("a new text gets LF line ends") << QString() << -1 << 0 << "a\nb" << "a\nb";
        // Removing the no-break space at position 1 and typing one back must give the loaded
        // string character for character.
        QTest::newRow("an edit typed back gives the text as loaded") << mixed << 1 << 1 << QStringLiteral("\u00a0")
                                                                   << mixed;
        // In the editor the mixed text is 13 positions long: each break form takes one position,
        // and U+2028 is an ordinary character. Removing 13 from position 0 therefore empties it.
        QTest::newRow("emptied, nothing is left") << mixed << 0 << 13 << "" << "";
    }
    // The cursor is placed, then moved `removed` characters with KeepAnchor, so removeSelectedText
    // deletes exactly those before the insert.
    void untouchedCharactersStayAsLoaded()
    {
        QFETCH(QString, loaded);
        QFETCH(int, at);
        QFETCH(int, removed);
        QFETCH(QString, typed);
        QFETCH(QString, text);

        PlainTextEditor editor;
        editor.setText(loaded);
        // Loading alone must round-trip before any edit is judged.
        QCOMPARE(editor.text(), loaded);
        QTextCursor cursor = editor.textCursor();
        if (at < 0)
            cursor.movePosition(QTextCursor::End);
        else
            cursor.setPosition(at);
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, removed);
        cursor.removeSelectedText();
        editor.setTextCursor(cursor);
        editor.insertPlainText(typed); // as a paste would
        QCOMPARE(editor.text(), text);
    }

    // Every line break looks alike in the editor; an edit next to one or across some must still
    // take away and leave the very ones the user chose, and undo and redo must bring back those.
    void anEditTouchesOnlyTheLineBreaksItCovers_data()
    {
        // Each row is a selection from..to in editor positions (a bare cursor when the two are
        // equal), an action and its input, and the expected text. One undo must then bring back
        // the loaded text, and one redo the expected one.
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<int>("from"); // the selection in the editor, or the cursor when both are equal
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("action"); // "delete", "backspace", "type" or "paste"
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("text");

        // Deleting a line break with the character after it, the next break of another kind.
        QTest::newRow("deleting a CR LF and the next line keeps the LF after it")
            << QStringLiteral("x\r\ny\nz") << 1 << 3 << "delete" << "" << QStringLiteral("x\nz");
        QTest::newRow("deleting an LF and the next line keeps the CR LF after it")
            << QStringLiteral("x\ny\r\nz") << 1 << 3 << "delete" << "" << QStringLiteral("x\r\nz");
        QTest::newRow("deleting a lone CR and the next line keeps the LF after it")
            << QStringLiteral("x\ry\nz") << 1 << 3 << "delete" << "" << QStringLiteral("x\nz");
        QTest::newRow("deleting a paragraph separator and the next line keeps the LF after it")
            << QStringLiteral("a\u2029b\nc") << 1 << 3 << "delete" << "" << QStringLiteral("a\nc");
        QTest::newRow("deleting an LF and the next line keeps the paragraph separator after it")
            << QStringLiteral("a\nb\u2029c") << 1 << 3 << "delete" << "" << QStringLiteral("a\u2029c");
        // Here the selection 2..4 is "y" and the CR LF after it, so the lone CR before it
        // survives: "x\rz".
        QTest::newRow("deleting a line and the CR LF after it keeps the CR before it")
            << QStringLiteral("x\ry\r\nz") << 2 << 4 << "delete" << "" << QStringLiteral("x\rz");
        // The editor reads U+2028 as a character inside a line, so 1..3 covers it and "y"; the LF
        // after them stays.
        QTest::newRow("a line separator is a character: deleting it and the line keeps the LF")
            << QStringLiteral("x\u2028y\nz") << 1 << 3 << "delete" << "" << QStringLiteral("x\nz");
        // The editor positions are x0, break1, y2, break3, U+2028 at 4 and z5, so 3..4 selects
        // only the LF.
        QTest::newRow("deleting the LF before a line separator keeps the separator")
            << QStringLiteral("x\r\ny\n\u2028z") << 3 << 4 << "delete" << "" << QStringLiteral("x\r\ny\u2028z");
        // One keystroke at a time: Backspace takes the break before the cursor, Delete the one after.
        QTest::newRow("backspace between a CR LF and an LF takes the CR LF")
            << QStringLiteral("x\r\n\ny") << 2 << 2 << "backspace" << "" << QStringLiteral("x\ny");
        QTest::newRow("delete between a CR LF and an LF takes the LF")
            << QStringLiteral("x\r\n\ny") << 2 << 2 << "delete" << "" << QStringLiteral("x\r\ny");
        QTest::newRow("backspace between a paragraph separator and a CR takes the paragraph separator")
            << QStringLiteral("x\u2029\ry") << 2 << 2 << "backspace" << "" << QStringLiteral("x\ry");
        QTest::newRow("backspace between a CR and a paragraph separator takes the CR")
            << QStringLiteral("x\r\u2029y") << 2 << 2 << "backspace" << "" << QStringLiteral("x\u2029y");
        // A break typed or pasted goes where the cursor is, not after the break beside it.
        QTest::newRow("a break typed before a CR LF goes before it")
            << QStringLiteral("x\r\ny\nz") << 1 << 1 << "type" << "\n" << QStringLiteral("x\n\r\ny\nz");
        // Cursor 2 is past the CR LF, so the new break follows it. The text mixes CR LF and LF, so
        // the new break is LF.
        QTest::newRow("a break typed after a CR LF goes after it")
            << QStringLiteral("x\r\ny\nz") << 2 << 2 << "type" << "\n" << QStringLiteral("x\r\n\ny\nz");
        QTest::newRow("a break typed before a paragraph separator goes before it")
            << QStringLiteral("x\u2029y") << 1 << 1 << "type" << "\n" << QStringLiteral("x\n\u2029y");
        // The selection 1..2 is the CR LF itself, and typing Return over it must yield the loaded
        // text again.
        QTest::newRow("a break typed over a CR LF gives the text as loaded")
            << QStringLiteral("x\r\ny\nz") << 1 << 2 << "type" << "\n" << QStringLiteral("x\r\ny\nz");
        // Editor positions are p0, break1, q2, break3, r4, so 1..4 spans the CR, "q" and the CR
        // LF. Typing "Q" replaces them, and the LF after "r" stays.
        QTest::newRow("a line typed over a CR and a CR LF keeps the LF after them")
            << QStringLiteral("p\rq\r\nr\ns") << 1 << 4 << "type" << "Q" << QStringLiteral("pQr\ns");
        // The selection 1..2 is "b". The text is mixed, so the pasted break is LF, and the CR LF
        // that ended "b"'s line now follows "Y".
        QTest::newRow("text pasted before a CR LF leaves it after the paste")
            << QStringLiteral("ab\r\nc\nd") << 1 << 2 << "paste" << "Z\nY" << QStringLiteral("aZ\nY\r\nc\nd");
        QTest::newRow("text pasted at the start leaves the first line's CR LF in place")
            << QStringLiteral("ab\r\nc\nd") << 0 << 1 << "paste" << "Z\nY" << QStringLiteral("Z\nYb\r\nc\nd");
        // The text uses only CR LF, so each pasted paragraph break (LF, CR, CR LF, U+2029) becomes
        // CR LF. U+2028 stays, because it is a character and not a break.
        QTest::newRow("mixed breaks pasted into a CR LF text all become CR LF")
            << QStringLiteral("x\r\ny") << 1 << 1 << "paste" << QStringLiteral("a\nb\rc\r\nd\u2029e\u2028f")
            << QStringLiteral("xa\r\nb\r\nc\r\nd\r\ne\u2028f\r\ny");
        // Editor positions 2..5 cover "q", the CR LF and "r". The lone CR before and the U+2029
        // after are kept, and the pasted breaks become LF because the text is mixed.
        QTest::newRow("mixed breaks pasted over breaks of a mixed text become LF")
            << QStringLiteral("p\rq\r\nr\u2029s") << 2 << 5 << "paste" << QStringLiteral("1\r\n2\r3")
            << QStringLiteral("p\r1\n2\n3\u2029s");
    }
    void anEditTouchesOnlyTheLineBreaksItCovers()
    {
        QFETCH(QString, loaded);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, action);
        QFETCH(QString, input);
        QFETCH(QString, text);

        PlainTextEditor editor;
        editor.setText(loaded);
        editor.show();
        // Key clicks reach the editor only once its window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QTextCursor cursor = editor.textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        editor.setTextCursor(cursor);
        if (action == u"delete") {
            QTest::keyClick(&editor, Qt::Key_Delete);
        } else if (action == u"backspace") {
            QTest::keyClick(&editor, Qt::Key_Backspace);
        } else if (action == u"type") {
            // Characters go in one key click each, Return for a line break and toLatin1 for the
            // rest, so typed inputs must be Latin-1.
            for (const QChar c : input) {
                if (c == u'\n')
                    QTest::keyClick(&editor, Qt::Key_Return);
                else
                    QTest::keyClick(&editor, c.toLatin1());
            }
        } else {
            // Pasting goes through the real system clipboard and the platform Paste shortcut.
            QApplication::clipboard()->setText(input);
            QTest::keySequence(&editor, QKeySequence::Paste);
        }
        QCOMPARE(editor.text(), text);

        // Each action must form a single undo step, so one undo lands exactly on the loaded text.
        editor.undo();
        QCOMPARE(editor.text(), loaded);
        editor.redo();
        QCOMPARE(editor.text(), text);
    }

    // Several edits undone one by one give back each earlier text exactly, and redone, each later.
    void undoAndRedoWalkThroughEveryEdit()
    {
        // The editor shows this as five lines, "a" to "e", each ended by a different break form.
        const QString loaded = QStringLiteral("a\r\nb\rc\u2029d\ne");
        PlainTextEditor editor;
        editor.setText(loaded);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));

        QList<QString> texts{loaded};
        editor.moveCursor(QTextCursor::Start);
        // The cursor ends up at the start of "b", so the Backspace below removes the CR LF.
        editor.moveCursor(QTextCursor::Down);
        QTest::keyClick(&editor, Qt::Key_Backspace); // joins "a" and "b"
        texts.append(QStringLiteral("ab\rc\u2029d\ne"));
        editor.moveCursor(QTextCursor::End);
        // The cursor is at the start of "e". The text mixes forms, so Return adds an LF, giving
        // "d\n\ne".
        editor.moveCursor(QTextCursor::StartOfBlock);
        QTest::keyClick(&editor, Qt::Key_Return); // a new line before "e"
        texts.append(QStringLiteral("ab\rc\u2029d\n\ne"));
        QTextCursor cursor = editor.textCursor();
        // After the two edits the editor positions are a0, b1, break2, c3, break4, d5, so 3..6
        // covers "c", the U+2029 and "d". The pasted CR LF becomes LF because the text is mixed.
        cursor.setPosition(3);
        cursor.setPosition(6, QTextCursor::KeepAnchor); // "c", the paragraph separator and "d"
        editor.setTextCursor(cursor);
        QApplication::clipboard()->setText(QStringLiteral("C\r\nD"));
        QTest::keySequence(&editor, QKeySequence::Paste);
        texts.append(QStringLiteral("ab\rC\nD\n\ne"));
        QCOMPARE(editor.text(), texts.last());

        // Undo walks back one edit at a time, and each step is checked against the text recorded
        // before that edit.
        for (qsizetype i = texts.size() - 2; i >= 0; --i) {
            editor.undo();
            QCOMPARE(editor.text(), texts.at(i));
        }
        for (qsizetype i = 1; i < texts.size(); ++i) {
            editor.redo();
            QCOMPARE(editor.text(), texts.at(i));
        }
        // A new edit after an undo drops what could have been redone.
        editor.undo();
        editor.moveCursor(QTextCursor::Start);
        QTest::keyClicks(&editor, "Z");
        // "Z" lands at the start of the text as it stood after the first two edits.
        QCOMPARE(editor.text(), QStringLiteral("Zab\rc\u2029d\n\ne"));
        // The new edit cleared the redo history, so redo changes nothing.
        editor.redo();
        QCOMPARE(editor.text(), QStringLiteral("Zab\rc\u2029d\n\ne"));
        editor.undo();
        // Undoing "Z" returns to the text after the first two edits.
        QCOMPARE(editor.text(), texts.at(2));
    }

    void shiftReturnTypesAnOrdinaryLineBreak()
    {
        PlainTextEditor editor;
        editor.setText(QStringLiteral("one\r\ntwo"));
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.moveCursor(QTextCursor::End);
        // In Qt's text widgets Shift+Return normally inserts U+2028. Here it must give the same CR
        // LF as the plain Return typed later.
        QTest::keyClick(&editor, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(&editor, "three");
        QTest::keyClick(&editor, Qt::Key_Return);
        QTest::keyClicks(&editor, "four");
        QCOMPARE(editor.text(), QStringLiteral("one\r\ntwo\r\nthree\r\nfour"));
    }

    // Lines wrap between words. A text holding a word longer than a line can measure in good
    // time (a pasted key, a log without spaces) wraps anywhere, and comes back whole all the same.
    void aTextWithAWordOfThousandsWrapsAnywhere_data()
    {
        QTest::addColumn<QString>("text");
        // Whether the row expects WrapAnywhere instead of word-boundary wrapping.
        QTest::addColumn<bool>("anywhere");
        const qsizetype longest = PlainTextEditor::longestWord;
        QTest::newRow("a hundred kilobytes of words") << QStringLiteral("checkout latency ").repeated(6000) << false;
        // A word of exactly longestWord characters is still allowed; one more character switches
        // the mode, as the next row shows.
        QTest::newRow("a word as long as the longest") << QString(longest, u'a') << false;
        QTest::newRow("a word one longer") << QString(longest + 1, u'a') << true;
        // A single over-long word anywhere in the text switches the whole text to WrapAnywhere.
        QTest::newRow("a long word after a line of words")
            << QStringLiteral("retry after\r\n") + QString(longest * 5, u'f') << true;
        // No-break spaces do not split words, so the "ab" pieces form one word roughly three times
        // longestWord in length.
        QTest::newRow("words joined by no-break spaces") << QStringLiteral("ab\u00A0").repeated(longest) << true;
        // Ideographs break between any two of them: no word here is long.
        QTest::newRow("lines of ideographs") << QString(longest * 3, QChar(0x65E5)) << false;
    }

    void aTextWithAWordOfThousandsWrapsAnywhere()
    {
        QFETCH(QString, text);
        QFETCH(bool, anywhere);
        PlainTextEditor editor;
        editor.setText(text);
        QCOMPARE(editor.wordWrapMode(), anywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
        QCOMPARE(editor.text(), text);
        // The next text loaded wraps as its own words ask.
        editor.setText(QStringLiteral("short words"));
        // The mode is worked out afresh on each setText, so it is not carried over from the
        // previous text.
        QCOMPARE(editor.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    }

    // Two words joined into one past the longest make the text wrap anywhere.
    void aWordJoinedPastTheLongestWrapsAnywhere()
    {
        // Each half is longestWord / 2 + 1 characters: short enough alone, too long together. If
        // longestWord were 1000, the halves would be 501 each and join into 1002.
        const QString half(PlainTextEditor::longestWord / 2 + 1, u'b');
        PlainTextEditor editor;
        editor.setText(half + u' ' + half);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QCOMPARE(editor.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
        QTextCursor cursor = editor.textCursor();
        // The cursor sits just before the space, so Delete joins the halves.
        cursor.setPosition(int(half.size()));
        editor.setTextCursor(cursor);
        QTest::keyClick(&editor, Qt::Key_Delete);
        // QTRY_COMPARE keeps processing events, so a mode change made after the key event is also
        // accepted.
        QTRY_COMPARE(editor.wordWrapMode(), QTextOption::WrapAnywhere);
        QCOMPARE(editor.text(), half + half);
        editor.undo();
        QCOMPARE(editor.text(), half + u' ' + half);
    }

    // A long word pasted is laid out wrapping anywhere from the start, not once per line first.
    void aPastedLongWordWrapsAnywhereAtOnce()
    {
        PlainTextEditor editor;
        editor.setText(QStringLiteral("key: "));
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.moveCursor(QTextCursor::End);
        const QString key(PlainTextEditor::longestWord * 50, u'k');
        QApplication::clipboard()->setText(key);
        QTest::keySequence(&editor, QKeySequence::Paste);
        // The mode is checked right after the paste, with no waiting, so the paste must already be
        // laid out as WrapAnywhere.
        QCOMPARE(editor.wordWrapMode(), QTextOption::WrapAnywhere);
        QCOMPARE(editor.text(), QStringLiteral("key: ") + key);
    }

    // Many edits of every kind, anywhere in a text of every line break form, some undone and redone
    // along the way: after each, the text holds the editor's content and as many line breaks;
    // undoing them all gives back the text as loaded, and redoing them, the text they made.
    void randomEditsKeepTheTextInStepWithTheEditor_data()
    {
        QTest::addColumn<quint32>("seed");
        // Fixed seeds make every run repeat the same edits, so a failure can be replayed.
        for (const quint32 seed : {1u, 2u, 3u, 4u})
            QTest::addRow("seed %u", seed) << seed;
    }
    void randomEditsKeepTheTextInStepWithTheEditor()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        // The pieces cover each break form, the no-break space, the line separator and a Hebrew
        // letter.
        const QStringList pieces{QStringLiteral("a"), QStringLiteral("word "), QStringLiteral("\u00a0"),
                                 QStringLiteral("\u2028"), QStringLiteral("\r\n"), QStringLiteral("\n"),
                                 QStringLiteral("\r"), QStringLiteral("\u2029"), QStringLiteral("\u05d0")};
        const auto randomText = [&](int pieceCount) {
            QString text;
            for (int i = 0; i < pieceCount; ++i)
                text += pieces.at(random.bounded(int(pieces.size())));
            return text;
        };
        // The text with each line break form as the editor shows it: one line break.
        const auto oneBreakForm = [](QString text) {
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            text.replace(u'\r', u'\n');
            text.replace(QChar::ParagraphSeparator, u'\n');
            return text;
        };

        const QString loaded = randomText(60);
        PlainTextEditor editor;
        editor.setText(loaded);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QTextDocument* document = editor.document();
        // The document's own text: its blocks joined by LF, one per line break the editor shows.
        const auto content = [document] {
            QStringList lines;
            for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
                lines << block.text();
            return lines.join(u'\n');
        };

        for (int step = 0; step < 150; ++step) {
            // characterCount includes the document's closing paragraph mark, so subtracting one
            // leaves valid cursor positions 0..length.
            const int length = document->characterCount() - 1;
            QTextCursor cursor = editor.textCursor();
            cursor.setPosition(random.bounded(length + 1));
            // About one step in three extends the cursor into a selection.
            if (random.bounded(3) == 0)
                cursor.setPosition(random.bounded(length + 1), QTextCursor::KeepAnchor);
            editor.setTextCursor(cursor);
            // Cases 0–5 each happen one time in eight; the default case (6 and 7) types "xy z", so
            // typing is twice as likely.
            switch (random.bounded(8)) {
            case 0:
                QTest::keyClick(&editor, Qt::Key_Delete);
                break;
            case 1:
                QTest::keyClick(&editor, Qt::Key_Backspace);
                break;
            case 2:
                QTest::keyClick(&editor, Qt::Key_Return);
                break;
            case 3:
                QApplication::clipboard()->setText(randomText(1 + random.bounded(6)));
                QTest::keySequence(&editor, QKeySequence::Paste);
                break;
            case 4:
                editor.undo();
                break;
            case 5:
                editor.redo();
                break;
            default:
                QTest::keyClicks(&editor, "xy z");
                break;
            }
            // Once reduced to one break form, text() must match the document character for
            // character, so both hold the same characters and the same number of breaks.
            QCOMPARE(oneBreakForm(editor.text()), content());
        }

        const QString edited = editor.text();
        int undone = 0;
        // Undo is counted until none is left, and exactly as many redos must then rebuild the
        // edited text.
        for (; document->isUndoAvailable(); ++undone)
            editor.undo();
        QCOMPARE(editor.text(), loaded);
        for (int i = 0; i < undone; ++i)
            editor.redo();
        QCOMPARE(editor.text(), edited);
    }

    // Blank as the text is: white space of every kind and line breaks of every form, and nothing else.
    void isBlankWhenTheTextIsOnlyWhiteSpace_data()
    {
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("blank");
        // Empty counts as blank.
        QTest::newRow("empty") << QString() << QString() << true;
        QTest::newRow("spaces, tabs and every line break")
            << QStringLiteral(" \t\r\n\r\n\u2029\u2028\u00a0 ") << QString() << true;
        QTest::newRow("a letter after white space") << QStringLiteral(" \r\n ") << QStringLiteral("a") << false;
        QTest::newRow("a letter first") << QStringLiteral("a   ") << QString() << false;
        // U+FDD0 is not white space. Even if the document treats it as a break, the stored text
        // holds a non-space character, so it is not blank.
        QTest::newRow("a frame mark read as a line break") << QStringLiteral(" \ufdd0 ") << QString() << false;
        QTest::newRow("line breaks typed") << QString() << QStringLiteral("\n\n") << true;
    }
    void isBlankWhenTheTextIsOnlyWhiteSpace()
    {
        QFETCH(QString, loaded);
        QFETCH(QString, typed);
        QFETCH(bool, blank);

        PlainTextEditor editor;
        editor.setText(loaded);
        editor.moveCursor(QTextCursor::End);
        editor.insertPlainText(typed);
        QCOMPARE(editor.isBlank(), blank);
        // isBlank must agree with QString::trimmed, which strips tabs, no-break spaces and both
        // Unicode separators as well as CR and LF.
        QCOMPARE(editor.isBlank(), editor.text().trimmed().isEmpty());
    }

    void aNewTextReplacesTheLoadedOne()
    {
        PlainTextEditor editor;
        editor.setText(QStringLiteral("old\r\ntext"));
        editor.setText(QStringLiteral("new\u2029text"));
        QCOMPARE(editor.text(), QStringLiteral("new\u2029text"));
        editor.moveCursor(QTextCursor::End);
        editor.insertPlainText(QStringLiteral("\nmore"));
        QCOMPARE(editor.text(), QStringLiteral("new\u2029text\nmore"));
    }

    void linesStartAtTheLayoutsLeadingEdge_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Qt::LayoutDirection>("ownDirection");
        const QString english = QStringLiteral("Fixed it.");
        const QString hebrew = QStringLiteral("\u05EA\u05D5\u05E7\u05DF.");
        QTest::newRow("empty, left to right") << Qt::LeftToRight << QString() << Qt::LeftToRight;
        QTest::newRow("empty, mirrored") << Qt::RightToLeft << QString() << Qt::LeftToRight;
        QTest::newRow("English, mirrored") << Qt::RightToLeft << english << Qt::LeftToRight;
        QTest::newRow("Hebrew, left to right") << Qt::LeftToRight << hebrew << Qt::RightToLeft;
        QTest::newRow("Hebrew, mirrored") << Qt::RightToLeft << hebrew << Qt::RightToLeft;
    }

    // A line (and the cursor of an empty editor) starts at the leading edge of the editor's
    // layout, the right in a mirrored one, whatever its letters; each line still reads in its own
    // letters' direction, so a full stop stays after an English sentence.
    void linesStartAtTheLayoutsLeadingEdge()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(QString, text);
        QFETCH(Qt::LayoutDirection, ownDirection);
        PlainTextEditor editor;
        // The direction is set before the text and show(), so the first layout already uses it.
        editor.setLayoutDirection(direction);
        editor.resize(400, 120);
        editor.setText(text);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        const QTextBlock block = editor.document()->firstBlock();
        // The first line's natural text rect marks where its letters actually begin and end.
        const QRectF line = block.layout()->lineAt(0).naturalTextRect();
        const qreal middle = editor.viewport()->width() / 2.0;
        // In a mirrored layout a line starts at its right edge. Comparing that start with the
        // viewport's middle tells which side it sits on.
        const qreal start = direction == Qt::RightToLeft ? line.right() : line.left();
        QVERIFY2(direction == Qt::RightToLeft ? start > middle : start < middle, qPrintable(QString::number(start)));
        // An empty line has no letters to set a direction, so only non-empty rows check it.
        if (!text.isEmpty())
            QCOMPARE(block.textDirection(), ownDirection);
        editor.moveCursor(QTextCursor::Start);
        // The caret at the start, including in an empty editor, must also sit on the layout's
        // leading side.
        QVERIFY(direction == Qt::RightToLeft ? editor.cursorRect().x() > middle : editor.cursorRect().x() < middle);
    }
};

// QTEST_MAIN creates the QApplication that widgets and the clipboard need, then runs each private
// slot as a separate test.
QTEST_MAIN(PlainTextEditorTest)
#include "PlainTextEditorTest.moc"
