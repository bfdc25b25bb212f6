#include "ComponentStatusLook.h"

#include "Badge.h"
#include "TextFormat.h"
#include "TextStyle.h"
#include "TintFollower.h"

#include <QFontMetrics>

namespace {

enum class Kind { up, degraded, partialOutage, down, maintenance, other };

Kind kindOf(const QString& status)
{
    const QString s = status.toLower();
    if (s == u"up" || s == u"operational")
        return Kind::up;
    if (s == u"degradedperformance" || s == u"degraded")
        return Kind::degraded;
    if (s == u"partialoutage")
        return Kind::partialOutage;
    if (s == u"down" || s == u"majoroutage")
        return Kind::down;
    if (s == u"undermaintenance")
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
    return capitalizeWords(status);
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
