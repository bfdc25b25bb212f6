#pragma once

#include <QGlyphRun>
#include <QTextBlock>
#include <QTextLayout>

// Where the glyphs of the characters from `from` (`length` of them) are drawn, left and right, in
// document coordinates (the block laid out); invalid when they draw nothing.
struct Extent
{
    qreal left = 1e9;
    qreal right = -1e9;

    bool isValid() const { return left <= right; }
    void unite(const Extent& other)
    {
        left = qMin(left, other.left);
        right = qMax(right, other.right);
    }
};

inline Extent glyphExtent(const QTextBlock& block, int from, int length)
{
    Extent extent;
    const QTextLayout* layout = block.layout();
    for (int i = 0; i < layout->lineCount(); ++i) {
        for (const QGlyphRun& run : layout->lineAt(i).glyphRuns(from, length)) {
            if (run.glyphIndexes().isEmpty())
                continue;
            const QRectF box = run.boundingRect().translated(layout->position());
            extent.unite({box.left(), box.right()});
        }
    }
    return extent;
}
