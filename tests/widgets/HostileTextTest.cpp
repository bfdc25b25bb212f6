// Text from the service as an attacker or a careless editor may write it, through every place
// that shows it: an alert, a tooltip and the message renderer. Each shows it as written: no markup,
// no live link, nothing loaded, and a cost that follows the text's length.
#include "Alerts.h"
#include "InlineMarkdown.h"
#include "MessageTextView.h"
#include "PlainLabel.h"
#include "StatusMarkdownContent.h"

#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// What a tooltip shows: Qt reads a tip that looks like rich text as HTML, any other as plain text.
QString shownToolTip(const QString& tip, bool* hasLinkOrImage)
{
    QTextDocument document;
    if (Qt::mightBeRichText(tip))
        document.setHtml(tip);
    else
        document.setPlainText(tip);
    *hasLinkOrImage = false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            *hasLinkOrImage = *hasLinkOrImage || format.isAnchor() || format.isImageFormat();
        }
    }
    return document.toPlainText();
}

} // namespace

class HostileTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shownAsWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("a link and bold tags") << "<a href='https://example.com/x'>open details</a> <b>bold</b>";
        QTest::newRow("an image tag naming a local file") << "<img src=\"file:///etc/passwd\">";
        QTest::newRow("ampersands, one written as a reference") << "Fish & Chips &amp; Peas";
        QTest::newRow("a markdown image") << "![beacon](https://host/x.png)";
        QTest::newRow("a markdown link to a local file") << "[open](file:///etc/passwd)";
        QTest::newRow("a header 1,500 columns wide over 1,500 one-cell rows")
            << QStringLiteral("| a ") + QString(1500, u'|') + QStringLiteral(" a |\n|---|\n")
                   + QStringLiteral("|\n").repeated(1500);
        QTest::newRow("400,000 markers nested around one letter")
            << QString(400000, u'*') + u'x' + QString(400000, u'*');
    }

    void shownAsWritten()
    {
        QFETCH(QString, text);
        QWidget window;
        window.show();

        // The alert: its title and message are plain, and open no link (a text past the length an
        // alert shows is cut, not dropped).
        QMessageBox* box = Alerts::showError(&window, text, text);
        for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
            auto* label = box->findChild<QLabel*>(QLatin1String(name));
            QVERIFY(label);
            QCOMPARE(label->textFormat(), Qt::PlainText);
            QVERIFY(!label->openExternalLinks());
            QCOMPARE(label->text(), Alerts::shownText(text));
            QVERIFY(text.startsWith(label->text().left(Alerts::maxTextLength)));
        }
        box->close();

        // The tooltip: the text itself, "&" as "&".
        bool hasLinkOrImage = true;
        QCOMPARE(shownToolTip(plainToolTip(text), &hasLinkOrImage).simplified(), text.simplified());
        QVERIFY(!hasLinkOrImage);

        // The renderer: no object, links only to web and mail addresses, and no more views or
        // characters than the source has blocks and characters.
        StatusMarkdownContent view(text);
        view.resize(480, 100);
        (void)view.heightForWidth(480);
        const QList<MessageTextView*> parts = view.findChildren<MessageTextView*>();
        QVERIFY(parts.size() <= view.blocks().size());
        qsizetype characters = 0;
        for (const MessageTextView* part : parts) {
            QVERIFY(!part->openExternalLinks());
            characters += part->document()->characterCount();
            for (QTextBlock block = part->document()->begin(); block.isValid(); block = block.next()) {
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    const QTextCharFormat format = it.fragment().charFormat();
                    QVERIFY(!format.isImageFormat());
                    if (format.isAnchor())
                        QVERIFY(InlineMarkdown::isOpenableLink(QUrl(format.anchorHref())));
                }
            }
        }
        QVERIFY2(characters <= text.size() + 2, qPrintable(QString::number(characters)));
    }
};

QTEST_MAIN(HostileTextTest)
#include "HostileTextTest.moc"
