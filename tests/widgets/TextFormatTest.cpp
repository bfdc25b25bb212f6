/*
 * Checks the text helpers formatFixed, capitalizeWords and trimBlanks through data-driven rows.
 * formatFixed must print a fixed number of decimals with printf-style rounding of the stored
 * double, an optional sign, no thousands grouping and a decimal point whatever the C numeric
 * locale. capitalizeWords must capitalise each word and keep whitespace as it was. trimBlanks must
 * strip horizontal blanks from both ends while keeping line breaks and inner blanks.
 */
#include "TextFormat.h"

#include <QTest>

#include <clocale>

class TextFormatTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formatFixed_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("plusSign");
        QTest::addColumn<QString>("expected");

        // The expected strings follow printf: 2.5 with no decimals rounds to even, giving "2", and
        // 0.35 with one decimal gives "0.3" because the stored double lies just below 0.35.
        QTest::newRow("whole milliseconds") << 245.0 << 0 << false << "245";
        QTest::newRow("a half rounds to even as printf does") << 2.5 << 0 << false << "2";
        QTest::newRow("0.25 is stored below a quarter-up tie") << 0.25 << 1 << false << "0.2";
        QTest::newRow("0.35 is stored above its tie") << 0.35 << 1 << false << "0.3";
        QTest::newRow("uptime keeps two decimals") << 99.95 << 2 << false << "99.95";
        QTest::newRow("99.89 shows as 99.9 with one decimal") << 99.89 << 1 << false << "99.9";
        QTest::newRow("plus sign on a rise") << 3.24 << 1 << true << "+3.2";
        QTest::newRow("minus sign on a fall") << -1.5 << 1 << true << "-1.5";
        // With plusSign set, zero gets "+", and -0.04 rounds to "-0.0", keeping its sign as printf
        // does.
        QTest::newRow("zero carries a plus sign") << 0.0 << 1 << true << "+0.0";
        QTest::newRow("a tiny fall prints -0.0 like printf") << -0.04 << 1 << true << "-0.0";
        QTest::newRow("no grouping of thousands") << 1234567.0 << 0 << false << "1234567";
    }

    void formatFixed()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(bool, plusSign);
        QFETCH(QString, expected);
        QCOMPARE(::formatFixed(value, decimals, plusSign), expected);
    }

    void formatFixedIgnoresTheLocale()
    {
        // A decimal comma locale must not leak into the figures; the locale may be missing here,
        // in which case the check still holds trivially.
        const char* previous = std::setlocale(LC_NUMERIC, nullptr);
        const std::string saved = previous ? previous : "C";
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
        QCOMPARE(::formatFixed(99.9, 1), QStringLiteral("99.9"));
        // The saved locale is restored afterwards so that later tests run under the locale they
        // started with.
        std::setlocale(LC_NUMERIC, saved.c_str());
    }

    void capitalizeWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("upper case words") << "MAJOR OUTAGE" << "Major Outage";
        QTest::newRow("lower case word") << "critical" << "Critical";
        // Runs of spaces and tabs between words must survive; only letter case changes.
        QTest::newRow("white space kept as it was") << "partial  outage\tnow" << "Partial  Outage\tNow";
        QTest::newRow("empty") << "" << "";
    }

    void capitalizeWords()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(::capitalizeWords(text), expected);
    }

    void trimBlanks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("spaces and tabs") << " \t title \t" << "title";
        // No-break and ideographic spaces count as blanks to trim, but newlines do not.
        QTest::newRow("no-break and ideographic spaces") << QString::fromUtf8("\u00a0title\u3000") << "title";
        QTest::newRow("line breaks stay") << "\ntitle\n" << "\ntitle\n";
        QTest::newRow("only blanks") << " \t " << "";
        QTest::newRow("inner blanks stay") << "a  b" << "a  b";
    }

    void trimBlanks()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(::trimBlanks(text), expected);
    }
};

// QTEST_GUILESS_MAIN uses a QCoreApplication, since these helpers draw nothing.
QTEST_GUILESS_MAIN(TextFormatTest)
#include "TextFormatTest.moc"
