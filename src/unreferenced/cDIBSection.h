#pragma once

#include <QImage>
#include <QtGlobal>

#include <cstdint>
#include <memory>
#include <vector>

// A 24-bit device-independent bitmap held in memory of its own: three bytes per pixel in
// the order blue, green, red, rows padded to a multiple of four bytes and stored from the
// bottom line up (row 0 is the bottom line). "Device contexts" of the blits are images.
class cDIBSection
{
public:
    // Raster operations of the blits (Win32 numbers).
    enum RasterOp : quint32 {
        SRCCOPY = 0x00CC0020,
        SRCPAINT = 0x00EE0086,
        SRCAND = 0x008800C6,
        SRCINVERT = 0x00660046,
        NOTSRCCOPY = 0x00330008,
        BLACKNESS = 0x00000042,
        WHITENESS = 0x00FF0062
    };

    // The header as the Windows bitmap info header lays it out.
    struct Header
    {
        qint32 biSize = 40;
        qint32 biWidth = 0;
        qint32 biHeight = 0;
        qint16 biPlanes = 1;
        qint16 biBitCount = 24;
        qint32 biCompression = 0;
        qint32 biSizeImage = 0;
    };

    cDIBSection() = default;
    ~cDIBSection() { ClearUp(); }
    cDIBSection(const cDIBSection &) = delete;
    cDIBSection &operator=(const cDIBSection &) = delete;

    // False when the picture's message was shown or the clipboard did not take the copy.
    bool CopyToClipboard(bool bAsDIB);
    // Fills the header for the size and makes the pixel memory; hDib receives its id.
    // A size whose image would not fit 32 bits is refused (std::overflow_error) untouched.
    bool CreateDIB(qint32 lWidth, qint32 lHeight, quintptr &hDib);
    void CreateFromPicture(const QImage &picThis);
    // Frees what the object holds, then makes a section of the size.
    bool Create(qint32 lWidth, qint32 lHeight);
    qint32 BytesPerScanLine() const { return qint32((qint64(m_header.biWidth) * 3 + 3) & ~qint64(3)); }
    qint32 Width() const { return m_header.biWidth; }
    qint32 Height() const { return m_header.biHeight; }
    // Copies from lhDC at (lSrcLeft, lSrcTop) into the section's top-left corner;
    // a negative width or height means the section's own.
    void LoadPictureBlt(const QImage &lhDC, qint32 lSrcLeft = 0, qint32 lSrcTop = 0, qint32 lSrcWidth = -1,
                        qint32 lSrcHeight = -1, quint32 eRop = SRCCOPY);
    void PaintPicture(QImage &lhDC, qint32 lDestLeft = 0, qint32 lDestTop = 0, qint32 lDestWidth = -1,
                      qint32 lDestHeight = -1, qint32 lSrcLeft = 0, qint32 lSrcTop = 0, quint32 eRop = SRCCOPY);
    // Opaque non-zero ids while a section is held, 0 otherwise.
    quintptr hDC() const { return m_holding ? quintptr(this) : 0; }
    quintptr hDib() const { return m_holding ? quintptr(m_bits.data()) : 0; }
    std::uint8_t *DIBSectionBitsPtr() { return m_holding ? m_bits.data() : nullptr; }
    const std::uint8_t *DIBSectionBitsPtr() const { return m_holding ? m_bits.data() : nullptr; }
    // Random grey (blue = green = red) or colour noise (blue 0); the row padding is left alone.
    void RandomiseBits(bool bGray);
    // Frees the pixels; the header keeps the last size.
    void ClearUp();
    // A new object of the new size (height first) holding this picture; none when this
    // object holds nothing or the new one cannot be made. A source one pixel wide or high
    // resampled to another size raises std::out_of_range.
    std::unique_ptr<cDIBSection> Resample(qint32 lNewHeight, qint32 lNewWidth) const;

    const Header &header() const { return m_header; }
    // The pixels top line first, for drawing.
    QImage toImage() const;

private:
    void ResampleBilinear(cDIBSection &destination) const;
    void fromImage(const QImage &image, int width, int height);
    // The byte at column byte x of row y, checked against the grid of the section.
    std::uint8_t &at(qint32 x, qint32 y);
    std::uint8_t at(qint32 x, qint32 y) const;

    Header m_header;
    std::vector<std::uint8_t> m_bits;
    bool m_holding = false;
};
