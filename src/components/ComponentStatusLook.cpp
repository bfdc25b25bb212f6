#include "ComponentStatusLook.h"

#include "Badge.h"
#include "MarqueeText.h"
#include "TextFormat.h"
#include "TextStyle.h"
#include "TintFollower.h"

#include <QFontMetrics>

namespace {

enum class Kind { up, degraded, partialOutage, down, maintenance, other };

Kind kindOf(const QString& status)
{
    // Compared in place, ignoring case: a row asks at every paint, and a status as long as a
    // message costs no lowered copy of it.
    const auto is = [&status](QStringView word) { return status.compare(word, Qt::CaseInsensitive) == 0; };
    if (is(u"up") || is(u"operational"))
        return Kind::up;
    if (is(u"degradedperformance") || is(u"degraded"))
        return Kind::degraded;
    if (is(u"partialoutage"))
        return Kind::partialOutage;
    if (is(u"down") || is(u"majoroutage"))
        return Kind::down;
    if (is(u"undermaintenance"))
        return Kind::maintenance;
    return Kind::other;
}

} // namespace

Tint ComponentStatusLook::color(const QString& status)
{
    switch (kindOf(status)) {
    case Kind::up:
        return Tint::green;
    case Kind::degraded:
        return Tint::yellow;
    case Kind::partialOutage:
        return Tint::orange;
    case Kind::down:
        return Tint::red;
    case Kind::maintenance:
        return Tint::blue;
    case Kind::other:
        break;
    }
    return Tint::gray;
}

QString ComponentStatusLook::symbol(const QString& status)
{
    switch (kindOf(status)) {
    case Kind::up:
        return QStringLiteral("checkmark.circle.fill");
    case Kind::degraded:
    case Kind::partialOutage:
        return QStringLiteral("exclamationmark.triangle.fill");
    case Kind::down:
        return QStringLiteral("xmark.octagon.fill");
    case Kind::maintenance:
        return QStringLiteral("wrench.and.screwdriver.fill");
    case Kind::other:
        break;
    }
    return QStringLiteral("questionmark.circle");
}

QString ComponentStatusLook::badgeText(const QString& status)
{
    // A badge is measured and drawn whole, a row's at every paint: a status as long as a message
    // is cut first to what one line can show.
    return capitalizeWords(MarqueeText::bounded(status));
}

Badge* ComponentStatusLook::badge(const QString& status, int verticalInset, QWidget* parent)
{
    auto* badge = new Badge(parent);
    badge->setObjectName(QStringLiteral("statusBadge"));
    const int capsuleRadius = (QFontMetrics(textStyleFont(TextStyle::caption)).height() + 2 * verticalInset) / 2;
    TintFollower::follow(badge, [badge, status, verticalInset, capsuleRadius] {
        badge->setBadge(badgeText(status), tintColor(color(status), badge), 0.15, 8, verticalInset, capsuleRadius,
                        TextStyle::caption);
        QFont font = badge->font();
        font.setWeight(QFont::Medium);
        badge->setFont(font);
    });
    return badge;
}
