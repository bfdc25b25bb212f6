#include "SystemColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace SystemColor {

QColor green() { return QColor(0x34, 0xc7, 0x59); }
QColor orange() { return QColor(0xff, 0x95, 0x00); }
QColor red() { return QColor(0xff, 0x3b, 0x30); }
QColor blue() { return QColor(0x00, 0x7a, 0xff); }
QColor yellow() { return QColor(0xff, 0xcc, 0x00); }
QColor gray() { return QColor(0x8e, 0x8e, 0x93); }

QColor secondary()
{
    QColor color = QGuiApplication::palette().color(QPalette::WindowText);
    color.setAlphaF(0.55f);
    return color;
}

} // namespace SystemColor
