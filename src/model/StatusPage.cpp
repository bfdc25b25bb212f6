/*
 * Maps status page statuses to and from their wire texts, and decodes a status page object. The
 * statusTexts table is indexed by the enum's value, so its order must match the enum declaration.
 * During decoding, an unrecognised status text becomes a data-corrupted error at the status
 * member's path.
 */
#include "StatusPage.h"

#include "RecordReader.h"

namespace {

const QString statusTexts[] = {
    QStringLiteral("operational"), QStringLiteral("degraded"), QStringLiteral("down"),
    QStringLiteral("maintenance"), QStringLiteral("unknown"),
};

} // namespace

QString StatusPage::textForm(StatusPageStatus status)
{
    return statusTexts[static_cast<int>(status)];
}

std::optional<StatusPage::StatusPageStatus> StatusPage::statusFromText(QStringView text)
{
    // The comparison is exact and case-sensitive, so "Down" yields nothing.
    for (int i = 0; i < 5; ++i) {
        if (statusTexts[i] == text)
            return static_cast<StatusPageStatus>(i);
    }
    return std::nullopt;
}

StatusPage JsonDecoder<StatusPage>::decode(const JsonValue& value, const CodingPath& path)
{
    static const RecordReader::Fields fields{u"id", u"name", u"slug", u"url", u"description", u"status", u"createdAt", u"updatedAt", u"metrics"};
    const RecordReader r(value, path, fields);
    StatusPage page;
    page.id = r.requiredString(u"id");
    page.name = r.requiredString(u"name");
    page.slug = r.optionalString(u"slug");
    page.url = r.optionalUrl(u"url");
    page.description = r.optionalString(u"description");
    // An absent or null status leaves the default, unknown.
    if (const auto text = r.optionalString(u"status")) {
        const auto status = StatusPage::statusFromText(*text);
        if (!status)
            throw DecodingError::dataCorrupted(r.pathFor(u"status"),
                                               QStringLiteral("Unknown status page status \"%1\".").arg(*text));
        page.status = *status;
    }
    page.createdAt = r.optionalDate(u"createdAt");
    page.updatedAt = r.optionalDate(u"updatedAt");
    page.metrics = r.optional<QList<StatusPageMetric>>(u"metrics");
    return page;
}
