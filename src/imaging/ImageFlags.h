#pragma once

#include <QtGlobal>

// The image flags word kept with every managed picture. Stored layouts and the settings
// members rely on these exact bit positions.
namespace imaging::ImageFlag {

constexpr quint32 Transparent = 0x1;   // reports itself transparent
constexpr quint32 HasGdipImage = 0x2;  // the record's image is what draws
constexpr quint32 HasAttributes = 0x4; // the record's image attributes apply
constexpr quint32 ForceGdiplus = 0x8;  // draw through the image path even unscaled
constexpr quint32 PreRender = 0x10;
constexpr quint32 PostRender = 0x20;
constexpr quint32 PixelSource = 0x40; // render events get the source in pixels
constexpr quint32 Busy = 0x80;        // an event of the picture is being raised
constexpr quint32 CallbackMask = 0x70;
constexpr quint32 QualityMask = 0x300;    // scaling quality 0..3 in bits 8-9
constexpr quint32 OriginalFormat = 0x400; // the record keeps the original file bytes
constexpr quint32 StyleMask = 0x3000;     // manage style - 1 in bits 12-13
constexpr quint32 Style2 = 0x1000;
constexpr quint32 Style3 = 0x2000;       // owner drawn
constexpr quint32 TypeMask = 0x0F000000; // picture type code in bits 24-27
constexpr quint32 MultiFrame = 0x10000000;
constexpr quint32 StraightAlpha = 0x20000000;
constexpr quint32 PremultipliedAlpha = 0x40000000;
constexpr quint32 AlphaMask = 0x60000000;
constexpr quint32 AlphaOrFrames = 0x70000000;

constexpr quint32 typeBits(int code)
{
    return quint32(code & 0xF) << 24;
}
constexpr int typeCode(quint32 flags)
{
    return int((flags >> 24) & 0xF);
}
constexpr quint32 styleBits(int style)
{
    return quint32(style - 1) * 0x1000;
}

} // namespace imaging::ImageFlag

namespace imaging {

// Alpha kinds found in 32-bit pixels; each includes ImageFlag::Transparent.
constexpr qint32 AlphaKindNone = 0;
constexpr qint32 AlphaKindStraight = 0x20000001;
constexpr qint32 AlphaKindPremultiplied = 0x40000001;

// Picture type codes.
enum PictureTypeCode : qint32 {
    PicTypeNone = 0,
    PicTypeBitmap = 1,
    PicTypeWmf = 2,
    PicTypeIcon = 3,
    PicTypeEmf = 4,
    PicTypeCursor = 5,
    PicTypeJpeg = 6,
    PicTypePng = 7,
    PicTypeGif = 8,
    PicTypeTiff = 9,
    PicTypeAnimatedPng = 15
};

} // namespace imaging
