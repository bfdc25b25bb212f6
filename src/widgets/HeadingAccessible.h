#pragma once

#include <QAccessibleWidget>

class QLabel;

// A label that heads a panel or a section (a large title above its text), as a screen reader finds
// it: a heading named by what the label shows, so a reader can jump from heading to heading.
class HeadingAccessible : public QAccessibleWidget
{
public:
    explicit HeadingAccessible(QLabel* label);

    // Makes `label` read as a heading from now on; best called as the label is built, before a
    // screen reader has met it.
    static void markHeading(QLabel* label);
    static bool isHeading(const QObject* object);

    QString text(QAccessible::Text t) const override;
};
