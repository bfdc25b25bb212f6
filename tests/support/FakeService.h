#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// A stand-in for the service: a real HTTP(S) server on a loopback address and an ephemeral port,
// answering from a background thread. Tests script answers per route, or state an account and
// let the fake answer the app's reads from it; every request is recorded.
//
//     FakeService fake;
//     fake.setAccount(R"({"pages": [{"id": "p1", "name": "Web"}]})");
//     fake.on("DELETE", "/user/api/v1/incidents/i1", FakeService::Reply::empty());
//     StatusPageAPI api(fake.origin(), &keyStore);
//     ... fake.requests().last().header("X-API-Key") ...
class FakeService
{
public:
    static constexpr const char *versionedBase = "/user/api/v1";
    static constexpr const char *featureBase = "/user/api";

    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        QList<QPair<QByteArray, QByteArray>> headers;
        std::chrono::milliseconds delay{0};
        // Sends the status line, the headers and half the body, then closes the connection.
        bool dropConnection = false;

        static Reply json(const QJsonValue &value, int status = 200);
        static Reply json(const char *rawJson, int status = 200);
        static Reply raw(QByteArray body, int status = 200, QByteArray contentType = "text/plain");
        static Reply empty(int status = 204);
        static Reply redirect(const QUrl &to, int status = 302);
        static Reply dropped();

        Reply &after(std::chrono::milliseconds wait);
        Reply &withHeader(QByteArray name, QByteArray value);
    };

    struct Request
    {
        QByteArray method;
        QByteArray target;   // the request target exactly as received
        QByteArray rawPath;  // the target before "?", still percent-encoded
        QString path;        // rawPath decoded
        bool hasQuery = false;
        QByteArray rawQuery; // after "?", still percent-encoded
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        std::chrono::steady_clock::time_point arrivedAt;

        bool hasHeader(const QByteArray &name) const;
        QByteArray header(const QByteArray &name) const; // first value, names case-insensitive
        QString queryValue(const QString &name) const;   // decoded; null when absent
        QJsonValue json() const;                         // the body parsed; undefined if not JSON
    };

    using Handler = std::function<Reply(const Request &)>;

    struct TlsFiles
    {
        QString certificatePath; // PEM: the server's certificate (chain)
        QString privateKeyPath;  // PEM: its key
    };

    // Listens on `host` (a loopback address) at an ephemeral port; plain HTTP, or HTTPS with `tls`.
    explicit FakeService(const QString &host = QStringLiteral("127.0.0.1"),
                         std::optional<TlsFiles> tls = std::nullopt);
    ~FakeService();
    FakeService(const FakeService &) = delete;
    FakeService &operator=(const FakeService &) = delete;

    bool isListening() const;
    QUrl origin() const; // scheme://host:port
    quint16 port() const;

    // Answers `method` on exactly `rawPath` (percent-encoded as sent, without the query).
    // A later call for the same route replaces the earlier one. Routes win over the account.
    void on(const QByteArray &method, const QByteArray &rawPath, Reply reply);
    void on(const QByteArray &method, const QByteArray &rawPath, Handler handler);
    void clearRoutes();

    // The account the fake serves when no route matches: a JSON object whose members are lists
    // of records as the service sends them (snake_case): "pages", "incidents", "maintenances",
    // "monitors", "components", "component_groups", "component_monitors", "incident_states"
    // (default: Investigating 1, Identified 2, Monitoring 3, Resolved 4), "teams",
    // "team_memberships"; "metrics" (an object keyed by monitor id); "status" (summary rows;
    // derived from the pages' "status" when absent).
    // Reads answer wrapped in "data"; a "status_page_id" query filters incidents, maintenances,
    // components and groups by their "status_page_id" member. Writes change the account:
    // POST creates incidents and maintenances (ids "incidents-N"...), PATCH/PUT merge the body
    // into the record (a component's "status" and "group_id" land on "monitor_state" and
    // "component_group_id", a page's "title" on "name"), DELETE removes, "acknowledge" stamps
    // "acknowledged_at", "pause"/"resume" set "enabled". Anything else answers 404.
    void setAccount(const QJsonObject &account);
    void setAccount(const char *json);
    void addRecord(const QString &collection, const QJsonObject &record);
    QJsonObject account() const;

    // Holds back every answer that has no delay of its own (a slow service, for benchmarks).
    void setDefaultDelay(std::chrono::milliseconds delay);

    // Answers 401 to any request whose "Authorization" and "X-API-Key" do not both carry `key`.
    void requireKey(const QString &key);

    QList<Request> requests() const;
    qsizetype requestCount() const;
    void clearRequests();

private:
    struct Shared;
    std::shared_ptr<Shared> d;
};
