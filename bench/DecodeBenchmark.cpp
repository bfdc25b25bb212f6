// Times the decode of a large account against Qt's bare JSON parse of the same bytes (the
// reference: what building Qt's JSON tree alone costs). Prints one line per answer: that parse
// time, the full decode time (bytes to records, with the client's kept parser) and their ratio.
// Target: the full decode costs at most 0.8x the bare parse.

#include "Clock.h"
#include "Incident.h"
#include "JsonParser.h"
#include "Maintenance.h"
#include "Monitor.h"
#include "MonitorWithMetrics.h"
#include "RecordReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <limits>

namespace {

// Every generated date is an offset from this instant, and main passes it to Clock::setFixed, so
// the dates in each answer stand in the same relation to it on every run.
const QDateTime base(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);

// Negative offsets lie before base. With fraction set, the milliseconds are written too, so
// date(-600, true) gives the form 2025-03-01T11:50:00.000Z and date(-600) gives
// 2025-03-01T11:50:00Z.
QString date(qint64 offsetSeconds, bool fraction = false)
{
    const QDateTime t = base.addSecs(offsetSeconds);
    return fraction ? t.toString(Qt::ISODateWithMs) : t.toString(Qt::ISODate);
}

// The records go under "data" and a small "meta" object sits beside them. The output is compact,
// so the KiB printed by compare counts no indentation.
QByteArray wrapped(const QJsonValue& payload)
{
    return QJsonDocument(QJsonObject{{"data", payload}, {"meta", QJsonObject{{"total", 1}}}}).toJson(QJsonDocument::Compact);
}

// The fields vary by index so both forms of each reach the reader. created_at carries milliseconds
// on odd i. acknowledged_at appears on every fourth incident and ended_at on every third.
// incident_state_id is a text from "1" to "4", since bounded(4) yields 0 to 3.
QByteArray incidents(QRandomGenerator& random, int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        QJsonObject o{{"id", QStringLiteral("inc_%1").arg(i)},
                      {"title", QStringLiteral("Elevated error rates on API cluster %1").arg(i % 17)},
                      {"message", QStringLiteral("We are investigating **elevated error rates** affecting requests in region %1. "
                                                 "Further updates will follow.")
                                      .arg(i % 5)},
                      {"created_at", date(-i * 600, i % 2)},
                      {"updated_at", date(-i * 600 + 120)},
                      {"status_page_id", QStringLiteral("page_%1").arg(i % 20)},
                      {"component_id", QStringLiteral("comp_%1").arg(i % 50)},
                      {"severity_name", i % 3 ? "Minor" : "Critical"},
                      {"incident_state", "Investigating"},
                      {"incident_state_id", QString::number(1 + random.bounded(4))},
                      {"assigned_to_user_id", QJsonValue::Null},
                      {"impact", "partial"}};
        if (i % 4 == 0)
            o.insert(QStringLiteral("acknowledged_at"), date(-i * 600 + 60));
        if (i % 3 == 0)
            o.insert(QStringLiteral("ended_at"), date(-i * 600 + 3600));
        list.append(o);
    }
    return wrapped(list);
}

// Start times are centred on base: with count 2000, maintenance 0 starts 1000 hours before it and
// maintenance 1999 starts 999 hours after. Each lasts 7200 seconds, so the list holds past and
// future windows, and one that starts exactly at base.
QByteArray maintenances(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        list.append(QJsonObject{{"id", i},
                                {"title", QStringLiteral("Database upgrade %1").arg(i)},
                                {"message", "Planned upgrade of the primary database cluster."},
                                {"start_at", date((i - count / 2) * 3600)},
                                {"end_at", date((i - count / 2) * 3600 + 7200)},
                                {"created_at", date(-86400)},
                                {"updated_at", date(-3600)},
                                {"affected_components", QStringLiteral("comp_%1,comp_%2").arg(i % 50).arg((i + 1) % 50)},
                                {"status_page_id", QStringLiteral("page_%1").arg(i % 20)},
                                {"status", "scheduled"}});
    }
    return wrapped(list);
}

// id is a number on odd i and a text on even i. The states include an upper-case "UP" and a
// hyphenated name. Every tenth monitor is disabled, so the reader meets each of these shapes.
QByteArray monitors(int count)
{
    static const char* types[] = {"http", "tcp", "dns", "smtp", "custom", "api", "site"};
    static const char* states[] = {"up", "down", "degraded", "UP", "partial-outage"};
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        list.append(QJsonObject{{"id", i % 2 ? QJsonValue(i) : QJsonValue(QStringLiteral("mon_%1").arg(i))},
                                {"type", types[i % 7]},
                                {"name", QStringLiteral("Monitor %1").arg(i)},
                                {"target", QStringLiteral("https://service-%1.example.com/health").arg(i)},
                                {"enabled", i % 10 != 0},
                                {"state", states[i % 5]},
                                {"updated_at", date(-i * 60)},
                                {"created_at", date(-86400 * 30)},
                                {"interval_seconds", 60},
                                {"status_page_id", QStringLiteral("page_%1").arg(i % 20)}});
    }
    return wrapped(list);
}

// One metrics period with `points` latencies from 50 to 249. The same values appear twice: once as
// a bare array and once as value/timestamp objects a minute apart. Three regions follow.
QJsonObject window(QRandomGenerator& random, int points)
{
    QJsonArray latency;
    QJsonArray latencyPoints;
    for (int p = 0; p < points; ++p) {
        const int value = 50 + random.bounded(200);
        latency.append(value);
        latencyPoints.append(QJsonObject{{"value", value}, {"timestamp", date(-p * 60)}});
    }
    QJsonArray regions;
    for (const char* region : {"eu-west", "us-east", "ap-south"})
        regions.append(QJsonObject{{"region_id", region}, {"region_name", region}, {"status", "up"},
                                   {"updated", date(-30)}, {"avg_ms", 80.5}});
    return QJsonObject{{"avg_ms", 120.25}, {"uptime_percentage", 99.95}, {"uptime_trend", 0.01},
                       {"response_time_trend", "down"}, {"response_time_change", -3.2}, {"state", "up"},
                       {"updated", date(-10)}, {"latency", latency}, {"latency_points", latencyPoints},
                       {"region_states", regions}, {"apdex", 0.97}, {"apdex_change", 0.01}};
}

// Each monitor carries four periods. At 500 monitors and 100 points that makes 2,000 windows and
// 200,000 latency values, each written twice, so this answer is mostly numbers and nested objects.
QByteArray monitorsWithMetrics(QRandomGenerator& random, int count, int points)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        list.append(QJsonObject{{"id", QStringLiteral("mon_%1").arg(i)},
                                {"name", QStringLiteral("Monitor %1").arg(i)},
                                {"target", QStringLiteral("https://service-%1.example.com").arg(i)},
                                {"component_id", QStringLiteral("comp_%1").arg(i % 50)},
                                {"metrics", QJsonObject{{"1h", window(random, points)}, {"24h", window(random, points)},
                                                        {"7d", window(random, points)}, {"30d", window(random, points)}}}});
    }
    return wrapped(list);
}

// Milliseconds taken by `work`.
double timed(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// The target only marks a printed line as over it; neither compare nor main returns a failure for
// it.
constexpr double target = 0.8;

// T is the record type: the bytes are parsed with the shared parser and their "data" member is
// read as QList<T>. sink adds up the sizes from both kinds of run, so each result is read, and it
// feeds the return value.
template <typename T>
double compare(QTextStream& out, JsonParser& parser, const char* name, const QByteArray& bytes)
{
    // Parse and decode runs alternate, so both see the same machine load; the best of each counts.
    constexpr int runs = 15;
    qsizetype sink = 0;
    // Both start at the largest double, so the first run always replaces them and only the fastest
    // of the 15 remains.
    double parse = std::numeric_limits<double>::max();
    double decode = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i) {
        parse = std::min(parse, timed([&] { sink += QJsonDocument::fromJson(bytes).object().size(); }));
        decode = std::min(decode, timed([&] { sink += decodeDataMember<QList<T>>(parser.parse(bytes)).size(); }));
    }
    // For example, a best parse of 10 ms and a best decode of 7 ms give 0.70, within the target; a
    // decode of 9 ms gives 0.90, and the line gets "(over the 0.8 target)".
    const double ratio = decode / parse;
    // A negative width left-aligns the name in 22 columns. The size is whole KiB by integer
    // division, so an answer under 1024 bytes would print 0.
    out << QStringLiteral("%1 %2 KiB  parse %3 ms  decode %4 ms  ratio %5%6\n")
               .arg(QLatin1String(name), -22)
               .arg(bytes.size() / 1024, 7)
               .arg(parse, 8, 'f', 2)
               .arg(decode, 8, 'f', 2)
               .arg(ratio, 5, 'f', 2)
               .arg(ratio <= target ? QString() : QStringLiteral("  (over the %1 target)").arg(target));
    out.flush();
    return sink >= 0 ? ratio : 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Clock::setFixed(base);
    // Seed 42 makes every run produce the same answers. The generator is shared, first by
    // incidents and then by monitorsWithMetrics, so the order of the calls below fixes which
    // values each one gets.
    QRandomGenerator random(42);

    QTextStream out(stdout);
    out << "Decode benchmark: best of 15 runs; parse = QJsonDocument::fromJson alone; "
           "decode = parsing and reading into records\n";
    // One parser is kept across all four answers, as the client keeps its own, so later compares
    // run on a parser that has already been used.
    JsonParser parser;
    compare<Incident>(out, parser, "10000 incidents", incidents(random, 10'000));
    compare<Maintenance>(out, parser, "2000 maintenances", maintenances(2'000));
    compare<Monitor>(out, parser, "1000 monitors", monitors(1'000));
    compare<MonitorWithMetrics>(out, parser, "500 monitor metrics", monitorsWithMetrics(random, 500, 100));
    return 0;
}
