#pragma once

#include <QColor>

// The named colours the views use for statuses and accents. Fixed hues that read on both light
// and dark backgrounds; "secondary" follows the palette.
namespace SystemColor {

QColor green();
QColor orange();
QColor red();
QColor blue();
QColor yellow();
QColor gray();
// Text of lesser emphasis: the palette's text colour, half transparent.
QColor secondary();

} // namespace SystemColor
