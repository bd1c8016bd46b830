#pragma once

#include <QColor>
#include <QtGlobal>

// Colours as the layout stores them: 0x00BBGGRR, or 0x800000nn for system colour nn.
namespace OleColor {
QColor toColor(quint32 ole);
quint32 fromColor(const QColor &color); // always an explicit 0x00BBGGRR value
bool isSystemColor(quint32 ole);

// System colour numbers used by the program's forms.
enum System : quint32 {
    ScrollBar = 0x80000000,
    Desktop = 0x80000001,
    ActiveCaption = 0x80000002,
    InactiveCaption = 0x80000003,
    Menu = 0x80000004,
    Window = 0x80000005,
    WindowFrame = 0x80000006,
    MenuText = 0x80000007,
    WindowText = 0x80000008,
    CaptionText = 0x80000009,
    ActiveBorder = 0x8000000A,
    InactiveBorder = 0x8000000B,
    AppWorkspace = 0x8000000C,
    Highlight = 0x8000000D,
    HighlightText = 0x8000000E,
    ButtonFace = 0x8000000F,
    ButtonShadow = 0x80000010,
    GrayText = 0x80000011,
    ButtonText = 0x80000012,
    InactiveCaptionText = 0x80000013,
    ButtonHighlight = 0x80000014,
    Dark3D = 0x80000015,
    Light3D = 0x80000016,
    InfoText = 0x80000017,
    InfoBackground = 0x80000018
};
} // namespace OleColor
