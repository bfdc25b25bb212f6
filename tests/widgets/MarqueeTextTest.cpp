#include "MarqueeText.h"

#include <QHBoxLayout>
#include <QTest>

class MarqueeTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void longTextIsCutAtTheEndButReadInFull()
    {
        const QString title = QStringLiteral("Database failover in the eu-west region affecting checkout and login");
        MarqueeText text(title, 22);
        text.resize(120, 22);
        const QString shown = text.shownText();
        QVERIFY(shown.endsWith(QChar(0x2026)));
        QVERIFY(title.startsWith(shown.chopped(1)));
        QCOMPARE(text.accessibleName(), title);
    }

    void fittingTextIsShownWhole()
    {
        MarqueeText text(QStringLiteral("API"), 22);
        text.resize(300, 22);
        QCOMPARE(text.shownText(), QStringLiteral("API"));
    }

    void keepsItsHeightWhateverTheText()
    {
        QWidget host;
        auto* layout = new QHBoxLayout(&host);
        auto* empty = new MarqueeText(QString(), 34, &host);
        layout->addWidget(empty);
        host.resize(400, 200);
        host.show();
        QCOMPARE(empty->height(), 34);
        QCOMPARE(empty->width(), 400 - layout->contentsMargins().left() - layout->contentsMargins().right());
    }

    // A title as long as a message, or a letter under a hundred thousand marks, is cut to what a
    // line can show before it is measured or drawn; a screen reader still reads all of it.
    void hostileTitlesAreCutBeforeTheyAreMeasured_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shownStart");
        QTest::newRow("a megabyte of words") << QStringLiteral("outage ").repeated(150000) << QStringLiteral("outage outage");
        QTest::newRow("a letter under many marks")
            << QStringLiteral("a") + QString(100000, QChar(0x301)) + QStringLiteral(" down") << QStringLiteral("a\u0301");
        QTest::newRow("joiners") << QString(100000, QChar(0x200D)) + QStringLiteral("down") << QStringLiteral("\u200D");
        QTest::newRow("characters outside the basic plane, cut between a pair")
            << QStringLiteral("x") + QStringLiteral("\U0001F525").repeated(2000) << QStringLiteral("x\U0001F525");
    }

    void hostileTitlesAreCutBeforeTheyAreMeasured()
    {
        QFETCH(QString, title);
        QFETCH(QString, shownStart);
        MarqueeText text(title, 22);
        text.resize(100000, 22);
        const QString shown = text.shownText();
        QVERIFY2(shown.size() <= MarqueeText::longestLine + 1, qPrintable(QString::number(shown.size())));
        QVERIFY(shown.startsWith(shownStart));
        QVERIFY(!shown.back().isHighSurrogate());
        QVERIFY(text.sizeHint().width() < 100000 * 8);
        QCOMPARE(text.accessibleName(), title);
    }

    void showsOneLineAndNoMarkup()
    {
        MarqueeText text(QStringLiteral("<b>Outage</b>\nsecond line"), 22);
        text.resize(1000, 22);
        QCOMPARE(text.shownText(), QStringLiteral("<b>Outage</b> second line"));
    }
};

QTEST_MAIN(MarqueeTextTest)
#include "MarqueeTextTest.moc"
