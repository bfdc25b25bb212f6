// Text from the service as an attacker or a careless editor may write it, through every place
// that shows it: an alert, a tooltip, a label and the message renderer. Each shows it as written: no markup,
// no live link, nothing loaded, and a cost that follows the text's length.
#include "Alerts.h"
#include "InlineMarkdown.h"
#include "MessageLink.h"
#include "MarqueeText.h"
#include "MessageTextView.h"
#include "PlainLabel.h"
#include "StatusMarkdownContent.h"

#include <QAccessible>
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
        // What an alert's label shows: the text itself, or its first 4,000 characters and "…".
        QTest::addColumn<QString>("inAlert");
        // What the message renderer shows, as copying all of it gives it, and in how many views.
        QTest::addColumn<QString>("rendered");
        QTest::addColumn<int>("views");

        const QString tags = QStringLiteral("<a href='https://example.com/x'>open details</a> <b>bold</b>");
        QTest::newRow("a link and bold tags") << tags << tags << tags << 1;
        const QString image = QStringLiteral("<img src=\"file:///etc/passwd\">");
        QTest::newRow("an image tag naming a local file") << image << image << image << 1;
        QTest::newRow("ampersands, one written as a reference")
            << "Fish & Chips &amp; Peas" << "Fish & Chips &amp; Peas" << "Fish & Chips & Peas" << 1;
        QTest::newRow("a markdown image") << "![beacon](https://host/x.png)" << "![beacon](https://host/x.png)"
                                          << "beacon" << 1;
        QTest::newRow("a markdown link to a local file")
            << "[open](file:///etc/passwd)" << "[open](file:///etc/passwd)" << "open" << 1;
        // 1,501 header cells, of which the first 100 show; each row is one empty cell under a
        // divider line.
        const QString wideTable = QStringLiteral("| a ") + QString(1500, u'|') + QStringLiteral(" a |\n|---|\n")
            + QStringLiteral("|\n").repeated(1500);
        QTest::newRow("a header 1,500 columns wide over 1,500 one-cell rows")
            << wideTable << wideTable.left(4000) + QChar(0x2026)
            << QStringLiteral("a") + QString(99, u'\t') + QString(1500, u'\n') << 1;
        QTest::newRow("400,000 markers nested around one letter")
            << QString(400000, u'*') + u'x' + QString(400000, u'*') << QString(4000, u'*') + QChar(0x2026)
            << QStringLiteral("x") << 1;
        // A word longer than any line gets places to wrap that are no part of its text.
        const QString hash = QStringLiteral("sha256:") + QStringLiteral("9f86d081884c7d659a2feaa0c55ad015").repeated(8);
        QTest::newRow("a hash longer than a line") << hash << hash << hash << 1;
        // Zero-width spaces the text itself holds are kept, beside the ones a long word gets.
        const QString spaced = QStringLiteral("a\u200Bb ") + QString(300, u'x') + QStringLiteral(" \u200B");
        QTest::newRow("zero-width spaces of its own") << spaced << spaced << spaced << 1;
        QTest::newRow("text, a table, text")
            << "before\n| h |\n|---|\n| c |\nafter" << "before\n| h |\n|---|\n| c |\nafter"
            << "before\nh\nc\nafter" << 3;
    }

    void shownAsWritten()
    {
        QFETCH(QString, text);
        QFETCH(QString, inAlert);
        QFETCH(QString, rendered);
        QFETCH(int, views);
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
            QCOMPARE(label->text(), inAlert);
        }
        box->close();

        // The tooltip: the text itself, "&" as "&" (or, past what a tip can show, its start and "…").
        bool hasLinkOrImage = true;
        const QString inTip = text.size() > MarqueeText::longestLine
            ? text.left(MarqueeText::longestLine) + QChar(0x2026)
            : text;
        QCOMPARE(shownToolTip(plainToolTip(text), &hasLinkOrImage).simplified(), inTip.simplified());
        QVERIFY(!hasLinkOrImage);

        // The renderer: no object, links only to web and mail addresses, and the text shown is the
        // text the source writes, nothing added or lost, in the views its blocks need.
        StatusMarkdownContent view(text);
        view.resize(480, 100);
        (void)view.heightForWidth(480);
        const QList<MessageTextView*> parts = view.findChildren<MessageTextView*>();
        QCOMPARE(parts.size(), views);
        QStringList shown;
        for (const MessageTextView* part : parts) {
            QVERIFY(!part->openExternalLinks());
            shown << part->shownText();
            QCOMPARE(part->accessibleName(), shown.last());
            for (QTextBlock block = part->document()->begin(); block.isValid(); block = block.next()) {
                for (auto it = block.begin(); !it.atEnd(); ++it)
                    QVERIFY(!it.fragment().charFormat().isImageFormat());
            }
            for (const MessageTextView::Link& link : part->links())
                QVERIFY2(MessageLink::isOpenable(QUrl(link.href)), qPrintable(link.href));
        }
        QCOMPARE(shown.join(u'\n'), rendered);
    }

    // A label of service text (a name, a description, an error) lays out all it shows at every
    // paint: it shows what a screen can, without what draws nothing, and a screen reader reads
    // the whole text. A label given a short text afterwards reads that one.
    void labelsShowWhatAScreenCanAndReadWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a name") << QStringLiteral("API <b>gateway</b> & edge") << QStringLiteral("API <b>gateway</b> & edge");
        const QString words = QStringLiteral("outage ").repeated(150000);
        QTest::newRow("a megabyte of words") << words << words.left(longestLabel) + QChar(0x2026);
        QTest::newRow("a letter under many marks")
            << QStringLiteral("a") + QString(100000, QChar(0x301)) + QStringLiteral(" down")
            << QStringLiteral("a") + QString(8, QChar(0x301)) + QStringLiteral(" down");
        QTest::newRow("a run of joiners") << QStringLiteral("db") + QString(50000, QChar(0x200D)) + QStringLiteral("1")
                                          << QStringLiteral("db") + QString(31, QChar(0x200D)) + QStringLiteral("1");
    }

    void labelsShowWhatAScreenCanAndReadWhole()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QWidget window;
        QLabel* label = plainLabel(text, &window);
        window.show();
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), shown);
        QAccessibleInterface* readable = QAccessible::queryAccessibleInterface(label);
        QVERIFY(readable);
        QCOMPARE(readable->text(QAccessible::Name), text);

        setPlainText(label, QStringLiteral("Database"));
        QCOMPARE(label->text(), QStringLiteral("Database"));
        QCOMPARE(readable->text(QAccessible::Name), QStringLiteral("Database"));
    }
};

QTEST_MAIN(HostileTextTest)
#include "HostileTextTest.moc"
