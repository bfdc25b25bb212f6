#include "PlainTextEditor.h"

#include <QApplication>
#include <QTest>
#include <QTextCursor>

// The text the service wrote goes back as written wherever the user did not change it.
class PlainTextEditorTest : public QObject
{
    Q_OBJECT

private slots:
    void untouchedCharactersStayAsLoaded_data()
    {
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<int>("at");      // where the edit happens in the editor; -1 for the end
        QTest::addColumn<int>("removed"); // characters deleted there first
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");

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
        QTest::newRow("a word changed between CR LF lines keeps both line ends")
            << QStringLiteral("one\r\ntwo\r\nthree") << 4 << 3 << "TWO" << QStringLiteral("one\r\nTWO\r\nthree");
        QTest::newRow("a line typed into a CR LF text ends in CR LF")
            << QStringLiteral("one\r\ntwo") << -1 << 0 << "\nthree" << QStringLiteral("one\r\ntwo\r\nthree");
        QTest::newRow("a line typed into a text of mixed line ends ends in LF")
            << QStringLiteral("one\r\ntwo\nthree") << -1 << 0 << "\nfour" << QStringLiteral("one\r\ntwo\nthree\nfour");
        QTest::newRow("deleting a CR LF joins the lines") << QStringLiteral("one\r\ntwo") << 3 << 1 << ""
                                                         << QStringLiteral("onetwo");
        QTest::newRow("deleting one of two CR LFs keeps the other")
            << QStringLiteral("x\r\n\r\ny") << 1 << 1 << "" << QStringLiteral("x\r\ny");
        QTest::newRow("a no-break space typed stays one") << QString() << -1 << 0 << QStringLiteral("a\u00a0b")
                                                          << QStringLiteral("a\u00a0b");
        QTest::newRow("a new text gets LF line ends") << QString() << -1 << 0 << "a\nb" << "a\nb";
        QTest::newRow("an edit typed back gives the text as loaded") << mixed << 1 << 1 << QStringLiteral("\u00a0")
                                                                   << mixed;
        QTest::newRow("emptied, nothing is left") << mixed << 0 << 13 << "" << "";
    }
    void untouchedCharactersStayAsLoaded()
    {
        QFETCH(QString, loaded);
        QFETCH(int, at);
        QFETCH(int, removed);
        QFETCH(QString, typed);
        QFETCH(QString, text);

        PlainTextEditor editor;
        editor.setText(loaded);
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

    void shiftReturnTypesAnOrdinaryLineBreak()
    {
        PlainTextEditor editor;
        editor.setText(QStringLiteral("one\r\ntwo"));
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.moveCursor(QTextCursor::End);
        QTest::keyClick(&editor, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(&editor, "three");
        QTest::keyClick(&editor, Qt::Key_Return);
        QTest::keyClicks(&editor, "four");
        QCOMPARE(editor.text(), QStringLiteral("one\r\ntwo\r\nthree\r\nfour"));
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
};

QTEST_MAIN(PlainTextEditorTest)
#include "PlainTextEditorTest.moc"
