#pragma once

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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString oneLine() const;

    QString m_text;
};
