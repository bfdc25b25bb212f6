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

    void showsOneLineAndNoMarkup()
    {
        MarqueeText text(QStringLiteral("<b>Outage</b>\nsecond line"), 22);
        text.resize(1000, 22);
        QCOMPARE(text.shownText(), QStringLiteral("<b>Outage</b> second line"));
    }
};

QTEST_MAIN(MarqueeTextTest)
#include "MarqueeTextTest.moc"
