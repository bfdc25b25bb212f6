#pragma once

#include "Tint.h"

#include <functional>

class QLabel;
class QWidget;

// Colours worked out once from a palette keep reading against the old theme's background after a
// switch between light and dark themes. These set a tinted text or symbol now and again after
// every change of the widget's palette.
namespace TintFollower {

// Runs `apply` now and again after every change of `widget`'s palette, for a widget coloured in
// more than its text (a badge's fill). A later call replaces it. What `apply` sets on the palette
// must come out the same when run again, or it would run for ever.
void follow(QWidget* widget, std::function<void()> apply);

// Draws `widget`'s text in `tint`. A later call replaces the tint.
void setTextTint(QWidget* widget, Tint tint);

// Shows `style`'s symbol on `label`, `size` logical pixels square. A later call replaces it.
void setSymbolTint(QLabel* label, const SymbolStyle& style, int size);

} // namespace TintFollower
