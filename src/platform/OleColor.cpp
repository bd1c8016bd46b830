/*
 * Converts between the layout's 32-bit colour numbers and QColor. A number whose top byte is 0x80
 * is a system colour, looked up in the application's current palette by its low byte. Any other
 * number is read with red in the low byte, green next and blue above, and its top byte is ignored.
 * fromColor writes only the explicit form, so a system colour read in and written back comes out
 * as the palette colour it showed.
 */
#include "platform/OleColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace OleColor {

bool isSystemColor(quint32 ole)
{
    return (ole & 0xFF000000u) == 0x80000000u;
}

namespace {
// The palette is read on every call, so a palette change shows on the next conversion. Numbers
// with no case of their own, such as 0x03 or 0x0A, fall back to the window colour.
QColor systemColor(quint32 index)
{
    const QPalette pal = QGuiApplication::palette();
    switch (index) {
    case 0x05: return pal.color(QPalette::Base);
    case 0x06: return pal.color(QPalette::Shadow);
    case 0x07:
    case 0x08: return pal.color(QPalette::Text);
    case 0x0C: return pal.color(QPalette::Mid);
    case 0x0D: return pal.color(QPalette::Highlight);
    case 0x0E: return pal.color(QPalette::HighlightedText);
    case 0x0F:
    case 0x04: return pal.color(QPalette::Button);
    case 0x10: return pal.color(QPalette::Mid);
    case 0x11: return pal.color(QPalette::Disabled, QPalette::Text);
    case 0x12: return pal.color(QPalette::ButtonText);
    case 0x14: return pal.color(QPalette::Light);
    case 0x15: return pal.color(QPalette::Shadow);
    case 0x16: return pal.color(QPalette::Midlight);
    case 0x17: return pal.color(QPalette::ToolTipText);
    case 0x18: return pal.color(QPalette::ToolTipBase);
    case 0x01: return QColor(0x3A, 0x6E, 0xA5);
    case 0x02: return pal.color(QPalette::Highlight);
    case 0x09: return pal.color(QPalette::HighlightedText);
    default: return pal.color(QPalette::Window);
    }
}
} // namespace

QColor toColor(quint32 ole)
{
    if (isSystemColor(ole))
        return systemColor(ole & 0xFFu);
    // Example: 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
    return QColor(int(ole & 0xFF), int((ole >> 8) & 0xFF), int((ole >> 16) & 0xFF));
}

quint32 fromColor(const QColor &color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

} // namespace OleColor
