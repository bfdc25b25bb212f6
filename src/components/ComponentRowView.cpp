/*
 * Builds one component row as a tree of widgets instead of painting it. A horizontal layout holds
 * the status symbol, a column with the name and an optional description, and the status badge. The
 * margins, spacing, symbol size and badge inset repeat the values the list's delegate paints with,
 * so both forms of a row have the same proportions. The accessible name and every child are set
 * once at construction from the row's own copy of the component.
 */
#include "ComponentRowView.h"

#include "Badge.h"
#include "ComponentStatusLook.h"
#include "MarqueeText.h"
#include "TextStyle.h"
#include "Tint.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int symbolSize = 20;
constexpr int badgeVInset = 3;

} // namespace

ComponentRowView::ComponentRowView(const Component& component, QWidget* parent)
    : QWidget(parent)
    , m_component(component)
{
    // The whole row is read as one phrase, and the symbol label below also gets the badge text as
    // its name.
    setAccessibleName(accessibleText(component));
    const QString badgeText = ComponentStatusLook::badgeText(component.status);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(10);

    auto* symbol = new QLabel(this);
    symbol->setObjectName(QStringLiteral("statusSymbol"));
    // The symbol's name is stored beside its pixmap, so the chosen symbol can be read back from
    // the label.
    symbol->setProperty("symbolName", ComponentStatusLook::symbol(component.status));
    symbol->setPixmap(symbolPixmap(ComponentStatusLook::symbolStyle(component.status), symbolSize, this));
    symbol->setAccessibleName(badgeText);
    row->addWidget(symbol, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* name = new MarqueeText(component.name, 22, this);
    name->setObjectName(QStringLiteral("name"));
    name->setFont(textStyleFont(TextStyle::headline));
    texts->addWidget(name);
    // A missing or empty description adds no line at all, so the row stays one text line high.
    if (component.description && !component.description->isEmpty()) {
        const QFont captionFont = textStyleFont(TextStyle::caption);
        auto* description = new MarqueeText(*component.description, QFontMetrics(captionFont).height(), this);
        description->setObjectName(QStringLiteral("description"));
        description->setFont(captionFont);
        setTextColour(description, tintColor(Tint::secondary, this));
        texts->addWidget(description);
    }
    // A stretch of 1 gives the text column all the spare width, so the symbol and the badge keep
    // their natural sizes.
    row->addLayout(texts, 1);

    Badge* badge = ComponentStatusLook::badge(component.status, badgeVInset, this);
    row->addWidget(badge, 0, Qt::AlignVCenter);
}

QString ComponentRowView::accessibleText(const Component& component)
{
    QString text = component.name + QStringLiteral(", ") + ComponentStatusLook::badgeText(component.status);
    if (component.description && !component.description->isEmpty())
        text += QStringLiteral(", ") + *component.description;
    return text;
}
