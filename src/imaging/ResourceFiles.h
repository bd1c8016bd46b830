#pragma once

#include <QByteArray>
#include <QList>

namespace imaging {

// Rebuilds whole picture files from resources that keep them without their file headers: a
// packed bitmap becomes a BMP file; an icon or cursor group with its images becomes an ICO or
// CUR file. Pure functions over the bytes; a resource too short for a field read raises
// run-time error 9.
class ResourceFiles
{
public:
    // A BMP file: the 14-byte file header (size, pixel offset) before the packed bitmap.
    static QByteArray bitmapFile(const QByteArray &packedBitmap);

    struct GroupEntry
    {
        int bitCount = 0;    // low byte of the group entry's bit count
        quint16 imageId = 0; // identifier of the image resource
    };
    // The entries of a group resource, as many 14-byte entries as it holds after its header.
    static QList<GroupEntry> groupEntries(const QByteArray &group);
    // An ICO (or CUR) file: the group's 6-byte header, a directory entry per image and the
    // images; a cursor image resource starts with its hot spot, which goes to its entry.
    static QByteArray iconFile(const QByteArray &group, const QList<QByteArray> &images, bool cursor);
};

} // namespace imaging
