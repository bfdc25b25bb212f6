// What the parser refuses, and what it keeps from one answer to the next.
#include "JsonFixture.h"

#include "DecodingError.h"
#include "EmptyResponse.h"
#include "Incident.h"
#include "JsonParser.h"
#include "RecordReader.h"
#include "StatusPage.h"

#include <QTest>

namespace {

const QByteArray answer = R"({"data":[{"id":"i1","title":"Down","created_at":"2025-03-01T14:30:00Z"}]})";

QByteArray nested(int depth, const QByteArray& inner = "1")
{
    return QByteArray(depth, '[') + inner + QByteArray(depth, ']');
}

} // namespace

class JsonParserTest : public QObject
{
    Q_OBJECT

private slots:
    void refusedInput_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QString utf8 = QStringLiteral("The given data was not valid JSON: it is not valid UTF-8 text.");
        const QString number = QStringLiteral("The given data was not valid JSON: a number is malformed or too large to read.");
        const QString malformed = QStringLiteral("The given data was not valid JSON.");
        QTest::newRow("a lone continuation byte") << QByteArray("{\"title\":\"a\x80z\"}") << utf8;
        QTest::newRow("an overlong slash") << QByteArray("{\"title\":\"\xc0\xaf\"}") << utf8;
        QTest::newRow("a sequence cut short before the quote") << QByteArray("{\"title\":\"\xe2\x82\"}") << utf8;
        QTest::newRow("a surrogate encoded as UTF-8") << QByteArray("{\"title\":\"\xed\xa0\x80\"}") << utf8;
        QTest::newRow("a byte that is never UTF-8") << QByteArray("{\"title\":\"\xff\"}") << utf8;
        QTest::newRow("a bad byte in a key") << QByteArray("{\"ti\xfetle\":\"x\"}") << utf8;
        QTest::newRow("a bad byte in an unread member") << QByteArray("{\"extra\":[\"\xfe\"],\"title\":\"x\"}") << utf8;
        QTest::newRow("an integer past 64 bits") << QByteArray(R"({"n":18446744073709551616})") << number;
        QTest::newRow("an integer below -2^63") << QByteArray(R"({"n":-9223372036854775809})") << number;
        QTest::newRow("a number past a double") << QByteArray(R"({"n":1e400})") << number;
        QTest::newRow("a negative number past a double") << QByteArray(R"({"n":-1e400})") << number;
        QTest::newRow("a leading zero") << QByteArray(R"({"n":017})") << number;
        QTest::newRow("a lone high surrogate escape")
            << QByteArray("{\"t\":\"\\ud800\"}") << QStringLiteral("The given data was not valid JSON: a text holds an invalid escape.");
        QTest::newRow("a raw line break in a text")
            << QByteArray("{\"t\":\"a\nb\"}") << QStringLiteral("The given data was not valid JSON: a text holds an unescaped control character.");
        QTest::newRow("nesting past 1024 levels") << nested(1025) << QStringLiteral("The given data is nested too deeply to read.");
        QTest::newRow("far deeper nesting") << nested(100000) << QStringLiteral("The given data is nested too deeply to read.");
        QTest::newRow("empty input") << QByteArray() << malformed;
        QTest::newRow("only blanks") << QByteArray(" \n\t ") << malformed;
        QTest::newRow("trailing text") << QByteArray(R"({"a":1} x)") << malformed;
        QTest::newRow("two documents") << QByteArray(R"({"a":1}{"a":2})") << malformed;
        QTest::newRow("a trailing comma") << QByteArray(R"({"a":1,})") << malformed;
    }
    void refusedInput()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        JsonParser parser;
        try {
            decodeJson<EmptyResponse>(parser.parse(bytes));
            QFAIL("accepted");
        } catch (const DecodingError& error) {
            QCOMPARE(error.kind(), DecodingError::Kind::DataCorrupted);
            QVERIFY(error.path().isEmpty());
            QCOMPARE(error.message(), message);
            QCOMPARE(error.description(), message);
        }
    }

    void everyTruncationIsRefused()
    {
        JsonParser parser;
        for (qsizetype length = 0; length < answer.size(); ++length) {
            const QByteArray cut = answer.left(length);
            QVERIFY_THROWS_EXCEPTION(DecodingError, parser.parse(cut));
        }
        QCOMPARE(decodeDataMember<QList<Incident>>(parser.parse(answer)).size(), 1);
    }

    void truncatedTextsAndListsSayTheyEndEarly_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("inside a text") << QByteArray("{\"data\":[{\"id\":\"i1\",\"title\":\"Do");
        QTest::newRow("inside a list") << QByteArray("{\"data\":[1,2");
    }
    void truncatedTextsAndListsSayTheyEndEarly()
    {
        QFETCH(QByteArray, bytes);
        JsonParser parser;
        try {
            parser.parse(bytes);
            QFAIL("accepted");
        } catch (const DecodingError& error) {
            QVERIFY2(error.message().startsWith(QStringLiteral("The given data was not valid JSON")),
                     qPrintable(error.message()));
        }
    }

    void nestingUpToTheLimitReads()
    {
        JsonParser parser;
        // An unknown member nested deep inside a record is skipped, not refused.
        const QByteArray page = R"({"id":"p","name":"n","extra":)" + nested(1000) + "}";
        QCOMPARE(decodeJson<StatusPage>(parser.parse(page)).name, QStringLiteral("n"));
    }

    void bytesPastTheEndAreNeverRead_data()
    {
        QTest::addColumn<QByteArray>("body");
        const QByteArray json = "{\"id\":\"p\",\"name\":\"n\"}";
        // A slice of a longer text: no room behind it, so the parser copies it.
        static const QByteArray whole = json + "\"trailing";
        QTest::newRow("a slice is copied and ends where its size says")
            << QByteArray::fromRawData(whole.constData(), json.size());
        // Room behind the bytes, filled with what would change the document if it were read.
        QByteArray roomy(json.size() + 4 * JsonParser::padding, '"');
        std::copy(json.begin(), json.end(), roomy.begin());
        roomy.truncate(json.size());
        QTest::newRow("a body with room behind it is read in place up to its size") << roomy;
    }
    void bytesPastTheEndAreNeverRead()
    {
        QFETCH(QByteArray, body);
        JsonParser parser;
        QCOMPARE(decodeJson<StatusPage>(parser.parse(body)).name, QStringLiteral("n"));
        QVERIFY_THROWS_EXCEPTION(DecodingError, parser.parse(body.left(body.size() - 1)));
    }

    void recordsOutliveTheNextParse()
    {
        JsonParser parser;
        const QList<Incident> first = decodeDataMember<QList<Incident>>(parser.parse(answer));
        const QList<Incident> second = decodeDataMember<QList<Incident>>(
            parser.parse(R"({"data":[{"id":"i2","title":"Other text entirely","created_at":"2025-03-02T00:00:00Z"}]})"));
        QCOMPARE(first.at(0).id, QStringLiteral("i1"));
        QCOMPARE(first.at(0).title, QStringLiteral("Down"));
        QCOMPARE(second.at(0).title, QStringLiteral("Other text entirely"));
    }

    void aParserReadsOnAfterRefusingAnAnswer()
    {
        JsonParser parser;
        QVERIFY_THROWS_EXCEPTION(DecodingError, parser.parse("{\"data\":\"\xff\"}"));
        QVERIFY_THROWS_EXCEPTION(DecodingError, parser.parse(nested(5000)));
        QCOMPARE(decodeDataMember<QList<Incident>>(parser.parse(answer)).size(), 1);
    }

    void aParserReadsOnAfterAnUnusuallyLargeAnswer()
    {
        // Past a few MiB the parser gives its buffers back before the next, smaller answer.
        JsonParser parser;
        const QByteArray name(9 * 1024 * 1024, 'x');
        QCOMPARE(decodeJson<StatusPage>(parser.parse("{\"id\":\"p\",\"name\":\"" + name + "\"}")).name.size(),
                 name.size());
        QCOMPARE(decodeDataMember<QList<Incident>>(parser.parse(answer)).at(0).title, QStringLiteral("Down"));
        QCOMPARE(decodeDataMember<QList<Incident>>(parser.parse(answer)).size(), 1);
    }

    void scalarDocumentsParse()
    {
        // The parser itself takes any value; which top levels an answer may have is the client's rule.
        JsonParser parser;
        QCOMPARE(decodeJson<QString>(parser.parse(R"("x")")), QStringLiteral("x"));
        QCOMPARE(decodeJson<qint64>(parser.parse("42")), 42);
    }
};

QTEST_GUILESS_MAIN(JsonParserTest)
#include "JsonParserTest.moc"
