#pragma once

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <QtGlobal>

// The ribbon measures everything in twips, as its stored layout rules do;
// on screen one pixel is 15 twips.
namespace RibbonUnits {

constexpr int TwipsPerPixel = 15;

constexpr int toTwips(int pixels) { return pixels * TwipsPerPixel; }

// Rounds to the nearest pixel so that edges computed in twips meet exactly.
constexpr int toPixels(int twips)
{
    return twips >= 0 ? (twips + TwipsPerPixel / 2) / TwipsPerPixel
                      : -((-twips + TwipsPerPixel / 2) / TwipsPerPixel);
}

// OLE colour &H00BBGGRR; &H800000nn names system colour nn.
inline QColor oleColor(quint32 value)
{
    if (value & 0x80000000u) {
        const QPalette palette = QGuiApplication::palette();
        switch (value & 0xFFu) {
        case 5: return palette.color(QPalette::Base);        // window
        case 8: return palette.color(QPalette::Text);        // window text
        case 15: return palette.color(QPalette::Button);     // button face
        case 18: return palette.color(QPalette::ButtonText); // button text
        default: return palette.color(QPalette::WindowText);
        }
    }
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

} // namespace RibbonUnits
