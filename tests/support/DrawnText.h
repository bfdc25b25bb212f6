#pragma once

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QScreen>
#include <QStringList>
#include <QTextItem>
#include <QWidget>

#include <memory>

// What a painter writes, as text: a paint device that keeps every text it is given, in the order
// it is drawn, and draws nothing else. A row painted on it, or a widget rendered to it, shows
// whether a word went out whole or cut ("Acknowledg…"), at the screen's scale.
class DrawnText : public QPaintDevice
{
public:
    explicit DrawnText(QSize size, qreal ratio = qApp->devicePixelRatio())
        : m_size(size)
        , m_ratio(ratio)
        , m_engine(std::make_unique<Engine>(&m_texts))
    {
    }
    ~DrawnText() override
    {
        // A painter still open on the device would end on a dead engine.
        Q_ASSERT(!paintingActive());
    }

    QPaintEngine* paintEngine() const override { return m_engine.get(); }

    // The texts in the order they were drawn; a text in one font is one entry.
    const QStringList& texts() const { return m_texts; }

    // The texts `widget` (and its children) draw, rendered at its size on this screen's scale.
    static QStringList of(QWidget* widget)
    {
        DrawnText device(widget->size(), widget->devicePixelRatioF());
        widget->render(&device);
        return device.texts();
    }

    // Whether the screen draws at the scale this run was given (QT_SCALE_FACTOR), if any: a test
    // run at scales 1, 1.5 and 2 draws at each of them.
    static bool atGivenScale()
    {
        const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
        return scale.isEmpty() || qFuzzyCompare(qApp->devicePixelRatio(), scale.toDouble());
    }

    // The one-line labels under `root` that show and are narrower than their text as the painter
    // lays it out, in fractions of a pixel: the painter clips such a text at the label's edge
    // without an ellipsis ("Checkou"), which the texts drawn do not show.
    static QStringList clippedLabels(const QWidget* root)
    {
        QStringList clipped;
        for (const QLabel* label : root->findChildren<QLabel*>()) {
            if (label->text().isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText
                || !label->isVisibleTo(root))
                continue;
            const qreal text = QFontMetricsF(label->font()).horizontalAdvance(label->text());
            const int margin = qMax(0, label->margin());
            const int room = label->contentsRect().width() - 2 * margin - qMax(0, label->indent());
            if (room < text)
                clipped << QStringLiteral("%1 (%2 wide in %3)").arg(label->text()).arg(text).arg(room);
        }
        return clipped;
    }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        const int dpi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return qRound(m_size.width() * 25.4 / dpi);
        case PdmHeightMM:
            return qRound(m_size.height() * 25.4 / dpi);
        case PdmNumColors:
            return 0;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return dpi;
        case PdmDevicePixelRatio:
            return qRound(m_ratio);
        case PdmDevicePixelRatioScaled:
            return qRound(m_ratio * devicePixelRatioFScale());
        }
        return QPaintDevice::metric(metric);
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        explicit Engine(QStringList* texts)
            : QPaintEngine(AllFeatures)
            , m_texts(texts)
        {
        }
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { m_texts->append(item.text()); }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawRects(const QRectF*, int) override {}
        void drawLines(const QLineF*, int) override {}
        void drawEllipse(const QRectF&) override {}
        void drawPoints(const QPointF*, int) override {}
        Type type() const override { return User; }

    private:
        QStringList* m_texts;
    };

    QSize m_size;
    qreal m_ratio;
    QStringList m_texts;
    std::unique_ptr<Engine> m_engine;
};
