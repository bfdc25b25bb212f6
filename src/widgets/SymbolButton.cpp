#include "SymbolButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

// The gap between a button's symbol and its text: what Qt's own buttons size themselves with.
constexpr int symbolSpacing = 4;

} // namespace

void SymbolButton::paintEvent(QPaintEvent* event)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    if (option.icon.isNull() || option.text.isEmpty()) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    // The button's face, frame and focus as the style draws them, empty.
    QStyleOptionButton face = option;
    face.text.clear();
    face.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, face);

    // The symbol and the text laid out left to right, centred in the contents, then each put at
    // its mirrored place in a mirrored button. Each is drawn by the style on its own, so it keeps
    // the colours the style (or a style sheet) gives it.
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const int textWidth =
        option.fontMetrics.boundingRect(contents, Qt::AlignVCenter | Qt::TextShowMnemonic, option.text).width();
    // The symbol's own size, as the style measures it: an icon may draw smaller than iconSize.
    const QSize symbol = option.icon.pixmap(option.iconSize, devicePixelRatio()).deviceIndependentSize().toSize();
    const int width = symbol.width() + symbolSpacing + textWidth;
    QRect symbolBox(contents.x() + (contents.width() - width) / 2,
                    contents.y() + (contents.height() - symbol.height()) / 2, symbol.width(), symbol.height());
    QRect textBox(symbolBox.right() + 1 + symbolSpacing, contents.y(), textWidth, contents.height());
    symbolBox = QStyle::visualRect(option.direction, contents, symbolBox);
    textBox = QStyle::visualRect(option.direction, contents, textBox);

    QStyleOptionButton symbolPart = option;
    symbolPart.text.clear();
    symbolPart.rect = symbolBox;
    painter.drawControl(QStyle::CE_PushButtonLabel, symbolPart);
    QStyleOptionButton textPart = option;
    textPart.icon = QIcon();
    textPart.rect = textBox;
    painter.drawControl(QStyle::CE_PushButtonLabel, textPart);
}
