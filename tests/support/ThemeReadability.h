#pragma once

#include "Contrast.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <utility>

// Whether what a screen shows reads on its theme: from the colours its labels and buttons are set
// to draw with, under a light or a dark palette, before or after a switch between them.
namespace ThemeReadability {

// A plain desktop theme: the window (buttons alike), the lists' base and one text colour.
inline QPalette palette(const char *window, const char *base, const char *text)
{
    QPalette palette = QApplication::palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button})
            palette.setColor(group, role, QColor(window));
        palette.setColor(group, QPalette::Base, QColor(base));
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(group, role, QColor(text));
    }
    return palette;
}

inline QPalette light() { return palette("#efefef", "#ffffff", "#000000"); }
inline QPalette dark() { return palette("#353535", "#2a2a2a", "#ffffff"); }

// A list's colours under one theme: its base (the window alike), its text, its selection and the
// selection's text.
inline QPalette listPalette(const char *base, const char *text, const char *highlight, const char *highlightedText)
{
    QPalette p = palette(base, base, text);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Highlight, QColor(highlight));
        p.setColor(group, QPalette::HighlightedText, QColor(highlightedText));
    }
    return p;
}

// A whole desktop theme, every role set as a style derives it from the window's grey: the bevels
// and the group boxes' panels (light, mid, dark, shadow) follow the window, so a panel drawn from
// them is as deep as under that theme, not as under the one the tests start in.
inline QPalette desktopPalette(const char *window, const char *windowText, const char *base, const char *text,
                               const char *highlight, const char *highlightedText)
{
    const QColor ground(window);
    const bool darkTheme = ground.lightnessF() < 0.5;
    QPalette palette(QColor(windowText), ground, ground.lighter(150), ground.darker(150), ground.darker(130),
                     QColor(text), QColor(windowText), QColor(base), ground);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Midlight, ground.darker(130).lighter(110));
        palette.setColor(group, QPalette::Shadow, ground.darker(150).darker(135));
        palette.setColor(group, QPalette::AlternateBase, QColor(base).darker(darkTheme ? 80 : 103));
        palette.setColor(group, QPalette::Highlight, QColor(highlight));
        palette.setColor(group, QPalette::HighlightedText, QColor(highlightedText));
    }
    return palette;
}

// The themes desktops ship: the style's own light palette (window #efefef, the mid blue #308cc6
// selection with white text, which reads at 3.7:1), the same style's dark one (#f0f0f0 on the same
// blue, 3.2:1), and a warm grey light and a dark theme of the GNOME kind, whose light window puts
// the group boxes' panels at #ececec.
inline QList<std::pair<const char *, QPalette>> desktopThemes()
{
    return {
        {"style's own light", desktopPalette("#efefef", "#000000", "#ffffff", "#000000", "#308cc6", "#ffffff")},
        {"style's own dark", desktopPalette("#323232", "#f0f0f0", "#242424", "#f0f0f0", "#308cc6", "#f0f0f0")},
        {"warm grey light", desktopPalette("#f6f5f4", "#2e3436", "#ffffff", "#2e3436", "#3584e4", "#ffffff")},
        {"warm grey dark", desktopPalette("#353535", "#eeeeec", "#2d2d2d", "#eeeeec", "#15539e", "#ffffff")},
    };
}

// The themes a list is read in: light and dark with the platform's own selection (a mid blue with
// white text on it, which reads at less than 4.5:1), selections that are pale, dark, yellow or
// of a high-contrast theme, and the desktops' own themes.
inline QList<std::pair<const char *, QPalette>> listThemes()
{
    return desktopThemes() + QList<std::pair<const char *, QPalette>>{
        {"light", light()},
        {"dark", dark()},
        {"light, mid-blue selection", listPalette("#ffffff", "#000000", "#308cc6", "#ffffff")},
        {"dark, blue selection", listPalette("#2a2a2a", "#ffffff", "#2a82da", "#ffffff")},
        {"dark, pale selection", listPalette("#1e1e1e", "#eeeeee", "#a0c4ff", "#000000")},
        {"high contrast, white on black, cyan selection", listPalette("#000000", "#ffffff", "#1aebff", "#000000")},
        {"high contrast, black on white, violet selection", listPalette("#ffffff", "#000000", "#37006e", "#ffffff")},
        {"a yellow selection", listPalette("#ffffff", "#000000", "#ffff00", "#000000")},
    };
}

// Text drawn without antialiasing for as long as this lives, in the application font and every
// font made from it: each pixel of a letter is the colour the text is drawn in, so contrast can
// be read from the pixels of small type as well as of large.
class SolidText
{
public:
    SolidText()
        : m_original(QApplication::font())
    {
        QFont font = m_original;
        font.setStyleStrategy(QFont::NoAntialias);
        QApplication::setFont(font);
    }
    ~SolidText() { QApplication::setFont(m_original); }
    SolidText(const SolidText &) = delete;
    SolidText &operator=(const SolidText &) = delete;

private:
    QFont m_original;
};

// The colour most of `area` of `image` has: the ground a text or a badge is drawn on.
inline QColor groundOf(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    return QColor::fromRgb(ground);
}

// How well the text drawn in `area` of `image` reads: the contrast of its letters (the pixel that
// stands out most) on the ground of the area; 0 when nothing is drawn there.
inline double textContrast(const QImage &image, const QRect &area)
{
    const QColor ground = groundOf(image, area);
    const QColor ink = Contrast::mostDistinct(image, area, ground);
    return ink == ground ? 0 : Contrast::ratio(ink, ground);
}

// The labels of `screen`, as the screen draws them (under SolidText), whose text stands out less
// than 4.5:1 from what is drawn right behind it: a caption on a group box's panel, a badge's text
// on its faint fill. Labels outside the screen's visible part are not read.
inline QStringList unreadableAsDrawn(QWidget *screen)
{
    QStringList found;
    const QImage image = screen->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = image.devicePixelRatio();
    for (const QLabel *label : screen->findChildren<QLabel *>()) {
        if (label->text().isEmpty() || !label->isVisibleTo(screen) || !label->isEnabled())
            continue;
        const QRect visible = label->visibleRegion().boundingRect();
        if (visible.isEmpty())
            continue;
        const QRect area(label->mapTo(screen, visible.topLeft()) * ratio, visible.size() * ratio);
        const double contrast = textContrast(image, area);
        if (contrast > 0 && contrast < 4.5)
            found << QStringLiteral("\"%1\" at %2:1 on %3")
                         .arg(label->text())
                         .arg(contrast, 0, 'f', 2)
                         .arg(groundOf(image, area).name());
    }
    return found;
}

// A test's rows for either way of a switch between light and dark: the palette the screen opens
// in ("opened") and the one the desktop switches to while it is open ("switchedTo"); with
// `unswitched`, first a row for each theme kept as it was.
inline void addSwitchRows(bool unswitched = false)
{
    QTest::addColumn<QPalette>("opened");
    QTest::addColumn<QPalette>("switchedTo");
    if (unswitched) {
        QTest::newRow("light") << light() << light();
        QTest::newRow("dark") << dark() << dark();
    }
    QTest::newRow("light to dark") << light() << dark();
    QTest::newRow("dark to light") << dark() << light();
}

// The application's palette, set to another for as long as this lives.
class AppPalette
{
public:
    explicit AppPalette(const QPalette &palette)
        : m_original(QApplication::palette())
    {
        QApplication::setPalette(palette);
    }
    ~AppPalette() { QApplication::setPalette(m_original); }
    AppPalette(const AppPalette &) = delete;
    AppPalette &operator=(const AppPalette &) = delete;

private:
    QPalette m_original;
};

// The most opaque pixel of a symbol, as it lands on `background`.
inline QColor symbolInk(const QPixmap &symbol, const QColor &background)
{
    const QImage image = symbol.toImage().convertToFormat(QImage::Format_ARGB32);
    QColor ink = background;
    int alpha = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QColor c = image.pixelColor(x, y); c.alpha() > alpha) {
                alpha = c.alpha();
                ink = c;
            }
    return Contrast::over(ink, background);
}

// The labels of `screen` (hidden ones too) whose text stands out from the window less than 4.5:1
// or whose symbol less than 3:1, and the enabled buttons whose text stands out from the button
// less than 4.5:1 (a disabled one is faint on purpose).
inline QStringList unreadable(const QWidget *screen)
{
    QStringList found;
    const QColor window = screen->palette().color(QPalette::Window);
    for (const QLabel *label : screen->findChildren<QLabel *>()) {
        if (!label->pixmap().isNull()) {
            const double ratio = Contrast::ratio(symbolInk(label->pixmap(), window), window);
            if (ratio < 3.0)
                found << QStringLiteral("symbol %1 at %2:1").arg(label->accessibleName()).arg(ratio, 0, 'f', 2);
        } else {
            const QColor text = Contrast::over(label->palette().color(QPalette::WindowText), window);
            const double ratio = Contrast::ratio(text, window);
            if (ratio < 4.5)
                found << QStringLiteral("text \"%1\" at %2:1").arg(label->text()).arg(ratio, 0, 'f', 2);
        }
    }
    for (const QPushButton *button : screen->findChildren<QPushButton *>()) {
        if (!button->isEnabled())
            continue;
        const QColor face = button->palette().color(QPalette::Button);
        const double ratio = Contrast::ratio(Contrast::over(button->palette().color(QPalette::ButtonText), face), face);
        if (ratio < 4.5)
            found << QStringLiteral("button \"%1\" at %2:1").arg(button->text()).arg(ratio, 0, 'f', 2);
    }
    return found;
}

} // namespace ThemeReadability
