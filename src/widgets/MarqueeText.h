#pragma once

#include <QFontMetrics>
#include <QString>
#include <QWidget>

// A one-line title of a fixed height: the text at the leading edge, vertically centred, cut with an
// ellipsis at its end when it does not fit. It takes the width it is offered and the font and
// colour of its surroundings. The text is drawn as plain text, never interpreted as markup.
class MarqueeText : public QWidget
{
    Q_OBJECT

public:
    explicit MarqueeText(const QString& text = {}, int height = 22, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);

    // The text as drawn at the current width: one line, ending in an ellipsis when cut.
    QString shownText() const;
    // The same for a title a delegate paints, or a one-line value a screen shows: `text` on one
    // line, cut to `width` in `metrics` at its end (or, for Qt::ElideMiddle, in its middle).
    static QString shownText(const QString& text, const QFontMetrics& metrics, int width,
                             Qt::TextElideMode mode = Qt::ElideRight);
    // `text` cut to at most `longest` code units with an ellipsis where it was cut (at its end,
    // or in its middle for Qt::ElideMiddle), and without what draws nothing
    // (LeftOutText): as much as any line or tooltip can show, at a cost that does not
    // grow with the text.
    static QString bounded(const QString& text, Qt::TextElideMode mode = Qt::ElideRight,
                           qsizetype longest = longestLine);
    // bounded(), with its line breaks made spaces.
    static QString oneLine(const QString& text, Qt::TextElideMode mode = Qt::ElideRight);
    // The same for a text set once (a label, a menu entry, a window title) rather than cut at
    // every paint: what draws nothing is left out of all of it before the cut, so that the cut
    // keeps as much as can be seen, at a cost linear in the text.
    static QString boundedWhole(const QString& text, qsizetype longest = longestLine);
    static QString oneLineWhole(const QString& text);
    // More than the widest screen shows on one line.
    static constexpr qsizetype longestLine = 2000;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};
