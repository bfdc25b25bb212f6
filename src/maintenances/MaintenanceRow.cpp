/*
 * Builds one maintenance row out of child widgets, all derived from the window: the status's tint
 * colours the dot and the badge, its label names both, the title sits in a 22-pixel marquee, and
 * the planned start's date joins the badge line only when the window has one. The row's accessible
 * name is built from the same parts that the badge and the date show.
 */
#include "MaintenanceRow.h"

#include "Badge.h"
#include "MaintenanceStatusStyle.h"
#include "MaintenanceTimeline.h"
#include "MarqueeText.h"
#include "StatusDot.h"
#include "TextStyle.h"
#include "Tint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

MaintenanceRow::MaintenanceRow(const Maintenance& m, QWidget* parent)
    : QWidget(parent)
{
    const Tint tint = maintenanceStatusColor(m.status);
    const QString label = maintenanceStatusLabel(m.status);

    auto* dot = new StatusDot(10, this);
    dot->setColour(tintColor(tint, this));
    dot->setAccessibleName(label);

    auto* title = new MarqueeText(m.title, 22, this);
    title->setObjectName(QStringLiteral("title"));
    title->setFont(textStyleFont(TextStyle::headline));

    auto* badge = new Badge(this);
    // The arguments match MaintenanceRowLook::statusBadge's except the sixth. It is 8 here, while
    // the look starts at 0 and then sets the corners to half the badge's height.
    badge->setBadge(label, tintColor(tint, this), 0.15, 6, 2, 8, TextStyle::caption2, true);

    auto* facts = new QHBoxLayout;
    facts->setSpacing(6);
    facts->addWidget(badge, 0, Qt::AlignVCenter);
    // Without a planned start, the facts line holds just the badge and the stretch.
    if (m.scheduledFor) {
        auto* date = new QLabel(maintenanceDateText(*m.scheduledFor), this);
        // Plain text, so a locale's date string is never read as rich text.
        date->setTextFormat(Qt::PlainText);
        date->setFont(textStyleFont(TextStyle::caption));
        setTextColour(date, tintColor(Tint::secondary, this));
        facts->addWidget(date, 0, Qt::AlignVCenter);
    }
    facts->addStretch(1);

    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(title);
    text->addLayout(facts);

    auto* chevron = new QLabel(this);
    chevron->setObjectName(QStringLiteral("chevron"));
    chevron->setPixmap(symbolPixmap({QStringLiteral("chevron.right"), Tint::secondary}, 12, this));
    chevron->setAccessibleName(QStringLiteral("Open"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(12);
    layout->addWidget(dot, 0, Qt::AlignVCenter);
    // A stretch of 1 gives the text column all the width left between the fixed-size dot and
    // chevron.
    layout->addLayout(text, 1);
    layout->addWidget(chevron, 0, Qt::AlignVCenter);

    setAccessibleName(accessibleText(m));
}

QString MaintenanceRow::accessibleText(const Maintenance& m)
{
    // For example, a running window titled "DB upgrade" reads "DB upgrade, In Progress, starts "
    // plus its date. Without a planned start the text stops after the status.
    QStringList parts{m.title, maintenanceStatusLabel(m.status)};
    if (m.scheduledFor)
        parts.append(QStringLiteral("starts ") + maintenanceDateText(*m.scheduledFor));
    return parts.join(QStringLiteral(", "));
}
