#include "StatusPageRow.h"

#include "MarqueeText.h"

#include <QHBoxLayout>
#include <QLabel>

using PageStatus = StatusPage::StatusPageStatus;

StatusPageRow::Style StatusPageRow::style(PageStatus status)
{
    switch (status) {
    case PageStatus::operational:
        return {{QStringLiteral("checkmark.circle.fill"), Tint::green}, QStringLiteral("Operational")};
    case PageStatus::degraded:
        return {{QStringLiteral("exclamationmark.triangle.fill"), Tint::yellow}, QStringLiteral("Degraded")};
    case PageStatus::down:
        return {{QStringLiteral("xmark.octagon.fill"), Tint::red}, QStringLiteral("Down")};
    case PageStatus::maintenance:
        return {{QStringLiteral("wrench.and.screwdriver"), Tint::blue}, QStringLiteral("Maintenance")};
    case PageStatus::unknown:
        break;
    }
    return {{QStringLiteral("questionmark.circle"), Tint::gray}, QStringLiteral("Unknown")};
}

QString StatusPageRow::accessibleText(const StatusPage& page)
{
    return page.name + QStringLiteral(", ") + style(page.status).badgeWord;
}

StatusPageRow::StatusPageRow(const StatusPage& page, QWidget* parent)
    : QWidget(parent)
    , m_pageId(page.id)
{
    const Style s = style(page.status);
    const QColor colour = tintColor(s.symbol.tint, this);

    auto* symbol = new QLabel(this);
    symbol->setObjectName(QStringLiteral("symbol"));
    symbol->setProperty("symbolName", s.symbol.symbol);
    symbol->setFixedWidth(28);
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setPixmap(symbolPixmap(s.symbol, 22, this));
    symbol->setAccessibleName(s.badgeWord);

    QFont nameFont = font();
    nameFont.setPixelSize(14);
    nameFont.setWeight(QFont::Medium);
    auto* name = new MarqueeText(page.name, QFontMetrics(nameFont).height() + 4, this);
    name->setObjectName(QStringLiteral("name"));
    name->setFont(nameFont);

    auto* badge = new QLabel(s.badgeWord, this);
    badge->setObjectName(QStringLiteral("badge"));
    badge->setTextFormat(Qt::PlainText);
    QFont badgeFont = font();
    badgeFont.setPixelSize(11);
    badgeFont.setWeight(QFont::Medium);
    badge->setFont(badgeFont);
    const int badgeHeight = QFontMetrics(badgeFont).height() + 6;
    badge->setFixedHeight(badgeHeight);
    badge->setStyleSheet(QStringLiteral("QLabel { color: %1; background: rgba(%2, %3, %4, 38);"
                                        " border-radius: %5px; padding: 0px 8px; }")
                             .arg(colour.name())
                             .arg(colour.red())
                             .arg(colour.green())
                             .arg(colour.blue())
                             .arg(badgeHeight / 2));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 4, 12, 4);
    row->setSpacing(12);
    row->addWidget(symbol);
    row->addWidget(name, 1);
    row->addWidget(badge);

    setAccessibleName(accessibleText(page));
}
