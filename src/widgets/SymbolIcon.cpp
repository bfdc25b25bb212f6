/*
 * Draws named symbols from SVG fragments held in a static table. Each fragment is wrapped in a
 * 24x24 SVG document with black round strokes and rendered to a transparent image at the pixel
 * size asked for. The layers are then combined and the result is tinted one colour by keeping only
 * its alpha. A name the table lacks draws a dashed square with a dot. Icons come from an engine
 * that renders at every size asked for and reads the palette as it paints. Pixmaps and status dots
 * are rendered once, at a given device pixel ratio. forDirection swaps the horizontally pointing
 * symbols for their mirrors in right-to-left layouts.
 */
#include "SymbolIcon.h"

#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

namespace {

// One symbol: SVG elements on a 24x24 grid, drawn in black and tinted afterwards. `body` is
// drawn first; `cut` is then punched out of it (the knock-outs of filled symbols); `over` is
// drawn last on top, so a badge can sit in a hole cut for it. Elements default to a 2-unit
// round stroke without fill.
struct Glyph
{
    const char *body;
    // Null means no such layer: image() skips its compositing step.
    const char *cut = nullptr;
    const char *over = nullptr;
};

// The macros are string literals that the compiler joins with the literals beside them. Placing
// two fragments side by side puts their elements in one layer, while a comma in a table entry
// starts the next layer.
#define CIRCLE_OUTLINE R"(<circle cx="12" cy="12" r="9"/>)"
#define CIRCLE_FILLED R"(<circle cx="12" cy="12" r="10" fill="#000" stroke="none"/>)"
#define CHECK R"(<path d="M7.5 12.5l3 3 6-6.5"/>)"
#define XMARK R"(<path d="M8.5 8.5l7 7M15.5 8.5l-7 7"/>)"
// The three arguments are pasted as numbers into the markup. BANG("9.5", "14", "17.2") becomes a
// path "M12 9.5V14", a vertical stroke at x 12, followed by a filled circle of radius 1.2 at cy
// 17.2.
#define BANG(top, bottom, dot)                                                                    \
    R"(<path d="M12 )" top R"(V)" bottom R"("/><circle cx="12" cy=")" dot R"(" r="1.2" fill="#000" stroke="none"/>)"
#define TRIANGLE R"(<path d="M12 3.5L21.5 20H2.5z"/>)"
#define TRIANGLE_FILLED R"(<path d="M12 3L22 20.5H2z" fill="#000"/>)"
#define CLOUD R"(<path d="M7 19h10.5a4.5 4.5 0 0 0 .6-8.96A6 6 0 0 0 6.3 11.1 4 4 0 0 0 7 19z"/>)"
#define CLOUD_FILLED                                                                              \
    R"(<path d="M7 19.5h10.5a5 5 0 0 0 .9-9.9A6.5 6.5 0 0 0 5.9 10.6 4.5 4.5 0 0 0 7 19.5z" fill="#000"/>)"
#define OCTAGON_FILLED                                                                            \
    R"(<polygon points="21.24,15.83 15.83,21.24 8.17,21.24 2.76,15.83 2.76,8.17 8.17,2.76 15.83,2.76 21.24,8.17" fill="#000"/>)"
#define SHIELD R"(<path d="M12 2.5l8 3v6c0 5-3.5 8.5-8 10-4.5-1.5-8-5-8-10v-6z"/>)"
#define SHIELD_FILLED R"(<path d="M12 2.5l8 3v6c0 5-3.5 8.5-8 10-4.5-1.5-8-5-8-10v-6z" fill="#000"/>)"
#define SEAL_POINTS                                                                               \
    "12.00,2.00 14.15,3.98 17.00,3.34 17.87,6.13 20.66,7.00 20.02,9.85 22.00,12.00 20.02,14.15 "  \
    "20.66,17.00 17.87,17.87 17.00,20.66 14.15,20.02 12.00,22.00 9.85,20.02 7.00,20.66 6.13,17.87 " \
    "3.34,17.00 3.98,14.15 2.00,12.00 3.98,9.85 3.34,7.00 6.13,6.13 7.00,3.34 9.85,3.98"
#define DOC R"(<path d="M6 2.5h8l4.5 4.5v14.5H6z"/><path d="M14 2.5V7h4.5"/>)"
#define DOC_LINES R"(<path d="M8.5 11h7M8.5 14h7M8.5 17h4"/>)"
#define CALENDAR R"(<rect x="2.5" y="4.5" width="16" height="14.5" rx="2"/><path d="M2.5 9h16M6.5 2.5v4M14.5 2.5v4"/>)"
#define BADGE_HOLE R"(<circle cx="17.5" cy="17.5" r="6" fill="#000" stroke="none"/>)"
#define BUBBLE                                                                                    \
    R"(<path d="M4.5 4h15A1.5 1.5 0 0 1 21 5.5v10a1.5 1.5 0 0 1-1.5 1.5H11l-5 4v-4H4.5A1.5 1.5 0 0 1 3 15.5v-10A1.5 1.5 0 0 1 4.5 4z"/>)"
#define WRENCH_PATH                                                                               \
    "M20.2 6.2l-2.9 2.9-2.2-.5-.5-2.2 2.9-2.9a4.8 4.8 0 0 0-6.2 6.1L4.4 16.5a1.8 1.8 0 0 0 2.6 2.6l6.9-6.9a4.8 4.8 0 0 0 6.3-6z"
#define SCREWDRIVER_PATH "M3 4.5L4.5 3l6 5.2-2.3 2.3zM13.3 14.4l1.1-1.1 6.3 6.3a.8.8 0 0 1 0 1.1l-.1.1a.8.8 0 0 1-1.1 0z"

// Built once, on the first call, as a function-local static. An entry with one string has only a
// body; a second string is the cut and a third the over. So "checkmark.circle" strokes the circle
// and the check in one layer, while "checkmark.circle.fill" fills a disc and punches the check out
// of it.
const QHash<QString, Glyph> &glyphs()
{
    static const QHash<QString, Glyph> table = {
        // Statuses
        {"checkmark", {R"(<path d="M4.5 12.5l5 5 10-11"/>)"}},
        {"checkmark.circle", {CIRCLE_OUTLINE CHECK}},
        {"checkmark.circle.fill", {CIRCLE_FILLED, CHECK}},
        {"xmark.circle.fill", {CIRCLE_FILLED, XMARK}},
        {"xmark.octagon.fill", {OCTAGON_FILLED, XMARK}},
        {"exclamationmark.triangle", {TRIANGLE BANG("9.5", "14", "17.2")}},
        {"exclamationmark.triangle.fill", {TRIANGLE_FILLED, BANG("9.5", "14", "17.3")}},
        {"exclamationmark.icloud", {CLOUD BANG("10.5", "13.5", "16.3")}},
        {"exclamationmark.icloud.fill", {CLOUD_FILLED, BANG("10.5", "13.8", "16.7")}},
        {"icloud", {CLOUD}},
        {"icloud.slash", {CLOUD R"(<path d="M3.5 3.5l17 17"/>)"}},
        {"questionmark.circle",
         {CIRCLE_OUTLINE R"(<path d="M9.5 9.5a2.5 2.5 0 1 1 3.5 2.3c-.7.3-1 .9-1 1.7v.3"/>)"
                         R"(<circle cx="12" cy="16.8" r="1.2" fill="#000" stroke="none"/>)"}},
        {"info.circle",
         {CIRCLE_OUTLINE R"(<path d="M12 11v5.5"/><circle cx="12" cy="7.8" r="1.2" fill="#000" stroke="none"/>)"}},
        {"wrench.and.screwdriver",
         {R"(<path d=")" WRENCH_PATH R"(" stroke-width="1.6"/><path d=")" SCREWDRIVER_PATH R"(" stroke-width="1.6"/>)"}},
        {"wrench.and.screwdriver.fill",
         {R"(<path d=")" WRENCH_PATH R"(" fill="#000" stroke-width="1.2"/>)"
          R"(<path d=")" SCREWDRIVER_PATH R"(" fill="#000" stroke-width="1.2"/>)"}},
        {"eye", {R"(<path d="M2 12s3.5-7 10-7 10 7 10 7-3.5 7-10 7S2 12 2 12z"/><circle cx="12" cy="12" r="3"/>)"}},
        {"eye.fill",
         {R"(<path d="M1.5 12s3.7-7.5 10.5-7.5S22.5 12 22.5 12s-3.7 7.5-10.5 7.5S1.5 12 1.5 12z" fill="#000"/>)",
          R"(<circle cx="12" cy="12" r="3.6" stroke-width="1.6"/>)"}},
        {"checkmark.seal", {R"(<polygon points=")" SEAL_POINTS R"(" stroke-width="1.6"/>)" CHECK}},
        {"checkmark.seal.fill", {R"(<polygon points=")" SEAL_POINTS R"(" fill="#000"/>)", CHECK}},
        {"checkmark.shield", {SHIELD R"(<path d="M8.5 12l2.5 2.5 4.5-5"/>)"}},
        {"checkmark.shield.fill", {SHIELD_FILLED, R"(<path d="M8.5 12l2.5 2.5 4.5-5"/>)"}},
        {"lock.shield",
         {SHIELD R"(<rect x="9" y="11" width="6" height="5" rx="1" fill="#000" stroke="none"/>)"
                 R"(<path d="M10.3 11V9.6a1.7 1.7 0 0 1 3.4 0V11" stroke-width="1.5"/>)"}},
        {"key.fill",
         {R"(<circle cx="7.5" cy="12" r="5" fill="#000" stroke="none"/>)"
          R"(<path d="M11 10.5h10.5v3H20v3h-3v-3h-6z" fill="#000" stroke="none"/>)",
          R"(<circle cx="6.5" cy="12" r="1.7" fill="#000" stroke="none"/>)"}},

        // Commands and controls
        {"gearshape",
         {R"(<circle cx="12" cy="12" r="6.5"/><circle cx="12" cy="12" r="2.5"/>)"
          R"(<path stroke-width="3" stroke-linecap="butt" d="M18.50 12.00L21.50 12.00M16.60 16.60L18.72 18.72)"
          R"(M12.00 18.50L12.00 21.50M7.40 16.60L5.28 18.72M5.50 12.00L2.50 12.00M7.40 7.40L5.28 5.28)"
          R"(M12.00 5.50L12.00 2.50M16.60 7.40L18.72 5.28"/>)"}},
        {"arrow.clockwise", {R"(<path d="M19.5 12a7.5 7.5 0 1 1-2.2-5.3"/><path d="M18 2.8V7h-4.2"/>)"}},
        {"arrow.triangle.2.circlepath",
         {R"(<path d="M4.5 12a7.5 7.5 0 0 1 13-5.1M19.5 12a7.5 7.5 0 0 1-13 5.1"/>)"
          R"(<path d="M18 2.8V7h-4.2M6 21.2V17h4.2"/>)"}},
        {"clock.arrow.circlepath",
         {R"(<path d="M4.5 12a7.5 7.5 0 1 0 2.2-5.3"/><path d="M6 2.8V7h4.2"/><path d="M12 8.5V12l2.5 2"/>)"}},
        {"clock", {CIRCLE_OUTLINE R"(<path d="M12 7v5l3.5 2"/>)"}},
        {"timer",
         {R"(<circle cx="12" cy="13.5" r="8"/><path d="M12 13.5V9.5M10 2.5h4M12 2.5v3M18.5 6.5l1.2-1.2"/>)"}},
        {"arrow.up.right", {R"(<path d="M7 17L17 7M9 7h8v8"/>)"}},
        {"arrow.up.left", {R"(<path d="M17 17L7 7M15 7H7v8"/>)"}},
        {"arrow.down.right", {R"(<path d="M7 7l10 10M17 9v8H9"/>)"}},
        {"arrow.down.left", {R"(<path d="M17 7L7 17M7 9v8h8"/>)"}},
        {"arrow.right", {R"(<path d="M4 12h16M14 6l6 6-6 6"/>)"}},
        {"arrow.left", {R"(<path d="M20 12H4M10 6l-6 6 6 6"/>)"}},
        {"arrow.up.arrow.down", {R"(<path d="M8 20V4M4 8l4-4 4 4M16 4v16M12 16l4 4 4-4"/>)"}},
        {"arrow.up.doc", {DOC R"(<path d="M12 18.5v-7M9 14l3-3 3 3"/>)"}},
        {"doc.text", {DOC DOC_LINES}},
        {"doc.text.magnifyingglass",
         {DOC R"(<path d="M8.5 10h7M8.5 13h3"/>)", R"(<circle cx="15.5" cy="16" r="5.5" fill="#000" stroke="none"/>)",
          R"(<circle cx="15" cy="15.5" r="3"/><path d="M17.2 17.7l3.3 3.3"/>)"}},
        {"chevron.up", {R"(<path d="M6 15l6-6 6 6"/>)"}},
        {"chevron.down", {R"(<path d="M6 9l6 6 6-6"/>)"}},
        {"chevron.right", {R"(<path d="M9 6l6 6-6 6"/>)"}},
        {"chevron.left", {R"(<path d="M15 6l-6 6 6 6"/>)"}},
        {"chevron.left.forwardslash.chevron.right", {R"(<path d="M7 7l-5 5 5 5M17 7l5 5-5 5M14 4l-4 16"/>)"}},
        {"play.fill", {R"(<path d="M7 4.5v15l12.5-7.5z" fill="#000"/>)"}},
        {"play.circle", {CIRCLE_OUTLINE R"(<path d="M10 8.2v7.6l6-3.8z" fill="#000" stroke-width="1"/>)"}},
        {"pause.fill",
         {R"(<rect x="6" y="4.5" width="4" height="15" rx="1" fill="#000" stroke="none"/>)"
          R"(<rect x="14" y="4.5" width="4" height="15" rx="1" fill="#000" stroke="none"/>)"}},
        {"pause.circle.fill", {CIRCLE_FILLED, R"(<path d="M9.5 8v8M14.5 8v8" stroke-width="2.5"/>)"}},
        {"plus", {R"(<path d="M12 4v16M4 12h16"/>)"}},
        {"plus.circle", {CIRCLE_OUTLINE R"(<path d="M12 8v8M8 12h8"/>)"}},
        {"plus.bubble", {BUBBLE R"(<path d="M12 7v6.5M8.8 10.2h6.5"/>)"}},
        {"ellipsis.circle",
         {CIRCLE_OUTLINE R"(<g fill="#000" stroke="none"><circle cx="7.8" cy="12" r="1.3"/>)"
                         R"(<circle cx="12" cy="12" r="1.3"/><circle cx="16.2" cy="12" r="1.3"/></g>)"}},
        {"person.circle",
         {CIRCLE_OUTLINE R"(<circle cx="12" cy="10" r="3"/><path d="M6.5 18.5a6 5 0 0 1 11 0"/>)"}},
        {"trash", {R"(<path d="M4 6.5h16M9.5 6.5V4h5v2.5M6 6.5l1 14h10l1-14M10 10.5v6M14 10.5v6"/>)"}},
        {"pencil", {R"(<path d="M4 20l1-4.5L15.5 5a2.1 2.1 0 0 1 3 3L8 18.5zM13.5 7l3 3"/>)"}},
        {"folder",
         {R"(<path d="M3 6.5A1.5 1.5 0 0 1 4.5 5H9l2 2.5h8.5A1.5 1.5 0 0 1 21 9v9.5a1.5 1.5 0 0 1-1.5 1.5h-15)"
          R"(A1.5 1.5 0 0 1 3 18.5z"/>)"}},
        {"square.grid.2x2",
         {R"(<rect x="3.5" y="3.5" width="7" height="7" rx="1.5"/><rect x="13.5" y="3.5" width="7" height="7" rx="1.5"/>)"
          R"(<rect x="3.5" y="13.5" width="7" height="7" rx="1.5"/><rect x="13.5" y="13.5" width="7" height="7" rx="1.5"/>)"}},
        {"calendar.badge.clock",
         {CALENDAR, BADGE_HOLE, R"(<circle cx="17.5" cy="17.5" r="4.3" stroke-width="1.6"/><path d="M17.5 15.3v2.4l1.5 1" stroke-width="1.4"/>)"}},
        {"calendar.badge.minus",
         {CALENDAR, BADGE_HOLE, R"(<circle cx="17.5" cy="17.5" r="4.3" stroke-width="1.6"/><path d="M15.3 17.5h4.4" stroke-width="1.6"/>)"}},
        {"chart.xyaxis.line", {R"(<path d="M3 3v18h18"/><path d="M6.5 16l4-5 3.5 3 6-7.5"/>)"}},
        {"antenna.radiowaves.left.and.right",
         {R"(<circle cx="12" cy="11" r="1.8" fill="#000" stroke="none"/><path d="M12 12.5V21"/>)"
          R"(<path d="M8.5 7.5a5 5 0 0 0 0 7M15.5 7.5a5 5 0 0 1 0 7M5.5 4.5a9.2 9.2 0 0 0 0 13M18.5 4.5a9.2 9.2 0 0 1 0 13"/>)"}},
        {"globe",
         {CIRCLE_OUTLINE R"(<ellipse cx="12" cy="12" rx="4" ry="9"/><path d="M3 12h18M4.8 7.5h14.4M4.8 16.5h14.4" stroke-width="1.5"/>)"}},
        {"bubble.left.and.bubble.right",
         {R"(<path d="M3.5 3.5h10A1.5 1.5 0 0 1 15 5v5.5a1.5 1.5 0 0 1-1.5 1.5H8l-3.5 3v-3h-1A1.5 1.5 0 0 1 2 10.5V5)"
          R"(A1.5 1.5 0 0 1 3.5 3.5z"/><path d="M18 8.5h2.5A1.5 1.5 0 0 1 22 10v5.5a1.5 1.5 0 0 1-1.5 1.5h-1v3l-3.5-3h-4)"
          R"(A1.5 1.5 0 0 1 10.5 15.5V15"/>)"}},
    };
    return table;
}

// Drawn for any name not in the table, so a misspelt name still shows a visible placeholder rather
// than an empty image.
const Glyph &fallbackGlyph()
{
    static const Glyph glyph{R"(<rect x="4" y="4" width="16" height="16" rx="3" stroke-dasharray="3 2.2"/>)"
                             R"(<circle cx="12" cy="12" r="1.5" fill="#000" stroke="none"/>)"};
    return glyph;
}

// The group's attributes are defaults that every element inherits: no fill, and a black, 2-unit
// stroke with round caps and joins. An element overrides them with its own fill, stroke or
// stroke-width. The black only marks coverage, because image() replaces the colour afterwards.
QByteArray svgDocument(const char *elements)
{
    return QByteArrayLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)"
                             R"(<g fill="none" stroke="#000" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">)")
        + QByteArray(elements) + QByteArrayLiteral("</g></svg>");
}

// The renderer fills the whole image with the 24-unit view box, so a 48x48 layer draws each unit
// as 2 pixels. The layer starts transparent so that only the drawn strokes and fills carry alpha.
QImage renderLayer(const char *elements, QSize pixelSize)
{
    QImage layer(pixelSize, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QSvgRenderer renderer(svgDocument(elements));
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixelSize)));
    return layer;
}

// Draws on demand, so one icon serves every size and picks up the palette when drawn.
class SymbolIconEngine : public QIconEngine
{
public:
    // An invalid colour means the palette's window text is used, read when each image is drawn.
    // onHighlight makes active and selected modes take the highlighted-text colour.
    SymbolIconEngine(QString name, QColor color, bool onHighlight = false)
        : m_name(std::move(name)), m_color(std::move(color)), m_onHighlight(onHighlight)
    {
    }

    // Copies the name, colour and flag, so a detached copy of the icon draws the same symbol.
    QIconEngine *clone() const override { return new SymbolIconEngine(m_name, m_color, m_onHighlight); }

    // Renders a square whose side is the rect's shorter side, in device pixels, and centres it in
    // the rect. For example, a 40x24 rect at ratio 2 renders a 48x48 image and draws it into the
    // 24x24 square starting 8 to the right of the rect's left edge. The state is ignored, so on
    // and off draw alike.
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const int side = qMin(rect.width(), rect.height());
        QImage image = SymbolIcon::image(m_name, QSize(side, side) * ratio, colorFor(mode));
        image.setDevicePixelRatio(ratio);
        const QRect target(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side, side);
        painter->drawImage(target, image);
    }

    // The same as scaledPixmap at scale 1.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // Takes the shorter side and renders a square of round(side * scale) pixels, tagged with that
    // scale as its ratio. A 16x20 request at scale 2 therefore gives 32x32 pixels.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        const int side = qMin(size.width(), size.height());
        return SymbolIcon::pixmap(m_name, side, colorFor(mode), scale);
    }

    QString key() const override { return QStringLiteral("SymbolIconEngine"); }
    // The symbol's name, as given, even when the table lacks it.
    QString iconName() override { return m_name; }

private:
    // The order matters. The highlight case comes first, so a highlighted menu entry takes the
    // highlighted-text colour even if the icon has its own colour. Without a colour, the palette's
    // window text is used, from the disabled group in disabled mode. An own colour in disabled
    // mode keeps its hue at 0.4 of its alpha, so an opaque colour drops to 0.4.
    QColor colorFor(QIcon::Mode mode) const
    {
        // A menu draws the entry under the pointer on the highlight, its symbol in the active mode.
        if (m_onHighlight && (mode == QIcon::Active || mode == QIcon::Selected))
            return QGuiApplication::palette().color(QPalette::Active, QPalette::HighlightedText);
        if (!m_color.isValid())
            return SymbolIcon::defaultColor(mode == QIcon::Disabled);
        if (mode != QIcon::Disabled)
            return m_color;
        QColor faded = m_color;
        faded.setAlphaF(faded.alphaF() * 0.4f);
        return faded;
    }

    QString m_name;
    QColor m_color;
    bool m_onHighlight = false;
};

} // namespace

// The icon takes ownership of the engine. A valid colour stays fixed except for the disabled fade;
// an invalid one follows the palette at each paint.
QIcon SymbolIcon::icon(const QString &name, const QColor &color)
{
    return QIcon(new SymbolIconEngine(name, color));
}

// Has no colour of its own: the window text normally, the highlighted text when the entry is
// active or selected.
QIcon SymbolIcon::menuIcon(const QString &name)
{
    return QIcon(new SymbolIconEngine(name, QColor(), true));
}

QPixmap SymbolIcon::pixmap(const QString &name, int size, const QColor &color, qreal devicePixelRatio)
{
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const int pixels = qMax(1, qRound(size * ratio));
    QPixmap pixmap =
        QPixmap::fromImage(image(name, QSize(pixels, pixels), color.isValid() ? color : defaultColor()));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

// An empty size returns a null image before any rendering. Every layer is rendered at the full
// pixel size, so all of them line up pixel for pixel.
QImage SymbolIcon::image(const QString &name, QSize pixelSize, const QColor &color)
{
    if (pixelSize.isEmpty())
        return {};
    const auto found = glyphs().constFind(name);
    const Glyph &glyph = found != glyphs().constEnd() ? *found : fallbackGlyph();

    QImage result = renderLayer(glyph.body, pixelSize);
    QPainter painter(&result);
    // DestinationOut removes the body's alpha wherever the cut layer covers it, leaving a hole
    // through which the background shows.
    if (glyph.cut) {
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        painter.drawImage(0, 0, renderLayer(glyph.cut, pixelSize));
    }
    // The over layer is drawn normally, after the cut. That is why a badge can sit inside a hole
    // that was cut for it.
    if (glyph.over) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(0, 0, renderLayer(glyph.over, pixelSize));
    }
    // SourceIn keeps each pixel's alpha and replaces its colour. Every layer ends up in the one
    // colour, and the antialiased edges stay as soft as they were rendered.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), color.isValid() ? color : defaultColor());
    return result;
}

// Any direction other than right to left, including Qt::LayoutDirectionAuto, returns the name
// unchanged.
QString SymbolIcon::forDirection(const QString &name, Qt::LayoutDirection direction)
{
    if (direction != Qt::RightToLeft)
        return name;
    // The symbols that point along the line of reading, each beside its mirror image.
    static const QHash<QString, QString> mirrors = {
        {QStringLiteral("arrow.up.right"), QStringLiteral("arrow.up.left")},
        {QStringLiteral("arrow.up.left"), QStringLiteral("arrow.up.right")},
        {QStringLiteral("arrow.down.right"), QStringLiteral("arrow.down.left")},
        {QStringLiteral("arrow.down.left"), QStringLiteral("arrow.down.right")},
        {QStringLiteral("arrow.right"), QStringLiteral("arrow.left")},
        {QStringLiteral("arrow.left"), QStringLiteral("arrow.right")},
        {QStringLiteral("chevron.right"), QStringLiteral("chevron.left")},
        {QStringLiteral("chevron.left"), QStringLiteral("chevron.right")},
    };
    // Names outside the map, whether known or not, pass through as they are.
    return mirrors.value(name, name);
}

// True only for table names, although image() still draws the fallback for any other name.
bool SymbolIcon::isKnown(const QString &name)
{
    return glyphs().contains(name);
}

// Sorted, because the hash's key order is arbitrary.
QStringList SymbolIcon::knownNames()
{
    QStringList names = glyphs().keys();
    names.sort();
    return names;
}

// The dot is always 8 logical pixels, whatever icon size it is shown at. The ring is as wide as
// the ratio in device pixels, which is one logical pixel. It is inset by half that width because a
// stroke is centred on the outline. At ratio 2 this gives a 16x16 pixmap with the ellipse drawn
// from 1 to 15.
QPixmap SymbolIcon::statusDot(const QColor &color, qreal devicePixelRatio)
{
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const int pixels = qMax(1, qRound(8 * ratio));
    QPixmap dot(pixels, pixels);
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    // A menu's background may be light or dark, and may not be the app's (a tray's host draws
    // it): a yellow or green dot alone stands out less than 2:1 from a light one. A ring of middle
    // grey stands out 3:1 or more from light and dark backgrounds alike; the colour fills it.
    const qreal ring = ratio;
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), ring));
    painter.setBrush(color);
    painter.drawEllipse(QRectF(0, 0, pixels, pixels).adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
    painter.end();
    dot.setDevicePixelRatio(ratio);
    return dot;
}

QIcon SymbolIcon::statusDotIcon(const QColor &color)
{
    // Rendered once at the application's ratio when called, or at 1 when there is no application
    // object. Unlike the engine icons, it is never re-rendered for another size or ratio.
    return QIcon(statusDot(color, qGuiApp ? qGuiApp->devicePixelRatio() : 1.0));
}

// Read from the application palette when called, so only images made afterwards follow a palette
// change.
QColor SymbolIcon::defaultColor(bool disabled)
{
    return QGuiApplication::palette().color(disabled ? QPalette::Disabled : QPalette::Active, QPalette::WindowText);
}
