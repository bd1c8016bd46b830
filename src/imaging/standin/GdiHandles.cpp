/*
 * Keeps every bitmap, icon and metafile in one process-wide table, guarded by a mutex and keyed by
 * handles from a counter. The create functions check their input and insert the value, returning 0
 * when they refuse it. The get functions copy a value out only when the handle holds the requested
 * alternative, so a handle of another kind gives false or a null image. deleteObject frees an
 * entry and liveCount reports how many entries remain.
 */
#include "imaging/standin/GdiHandles.h"

#include <QHash>

#include <mutex>
#include <variant>

namespace imaging::standin {

namespace {

struct BitmapObject
{
    QImage pixels;
    int bitsPixel = 32;
    bool dibSection = false;
};

using GdiObject = std::variant<BitmapObject, IconData, MetafileData>;

struct Table
{
    std::mutex mutex;
    QHash<Handle, GdiObject> objects;
    Handle next = 0x00A00000;
};

Table &table()
{
    static Table t;
    return t;
}

// The lock covers both the search for a free number and the insert, so two callers never receive
// one handle.
Handle insert(GdiObject obj)
{
    Table &t = table();
    std::lock_guard lock(t.mutex);
    do {
        ++t.next;
        if (t.next == 0)
            t.next = 0x00A00000;
    } while (t.objects.contains(t.next));
    t.objects.insert(t.next, std::move(obj));
    return t.next;
}

int rowBytes(int width, int bits)
{
    // Rows round up to whole 32-bit units: width 3 at 24 bits is 72 bits, rounded to 96, which
    // gives 12 bytes.
    return int(((qint64(width) * bits + 31) & ~qint64(31)) / 8);
}

} // namespace

Handle GdiHandles::createDibSection(const QImage &pixels, int bitsPixel)
{
    if (pixels.isNull() || pixels.depth() != 32)
        return 0;
    return insert(BitmapObject{pixels, bitsPixel, true});
}

Handle GdiHandles::createDeviceBitmap(const QImage &pixels, int bitsPixel)
{
    if (pixels.isNull())
        return 0;
    return insert(BitmapObject{pixels, bitsPixel, false});
}

Handle GdiHandles::createBitmap(int width, int height, int planes, int bitsPixel)
{
    // The pixels are 32-bit whatever bitsPixel says; only getObject reports the declared depth.
    if (width <= 0 || height <= 0 || planes != 1 || width > 0x7FFF || height > 0x7FFF)
        return 0;
    QImage img(width, height, QImage::Format_RGB32);
    if (img.isNull())
        return 0;
    // Fills the bitmap with opaque black.
    img.fill(0xFF000000);
    return insert(BitmapObject{img, bitsPixel, false});
}

Handle GdiHandles::createIcon(const IconData &icon)
{
    if (icon.color.isNull())
        return 0;
    return insert(icon);
}

Handle GdiHandles::createMetafile(const MetafileData &metafile)
{
    if (metafile.drawing.isNull() || metafile.himetric.isEmpty())
        return 0;
    return insert(metafile);
}

bool GdiHandles::getMetafile(Handle h, MetafileData *metafile)
{
    Table &t = table();
    std::lock_guard lock(t.mutex);
    const auto it = t.objects.constFind(h);
    if (it == t.objects.cend() || !std::holds_alternative<MetafileData>(*it))
        return false;
    if (metafile)
        *metafile = std::get<MetafileData>(*it);
    return true;
}

bool GdiHandles::getObject(Handle h, BitmapInfo *info)
{
    Table &t = table();
    std::lock_guard lock(t.mutex);
    const auto it = t.objects.constFind(h);
    if (it == t.objects.cend() || !std::holds_alternative<BitmapObject>(*it))
        return false;
    const auto &b = std::get<BitmapObject>(*it);
    // A null info only tests whether the handle is a bitmap.
    if (info) {
        info->width = b.pixels.width();
        info->height = b.pixels.height();
        info->planes = 1;
        info->bitsPixel = b.bitsPixel;
        // widthBytes follows the declared depth, not the 32-bit storage.
        info->widthBytes = rowBytes(b.pixels.width(), b.bitsPixel);
        info->hasBits = b.dibSection;
    }
    return true;
}

bool GdiHandles::getIconInfo(Handle h, IconData *icon)
{
    Table &t = table();
    std::lock_guard lock(t.mutex);
    const auto it = t.objects.constFind(h);
    if (it == t.objects.cend() || !std::holds_alternative<IconData>(*it))
        return false;
    if (icon)
        *icon = std::get<IconData>(*it);
    return true;
}

QImage GdiHandles::bitmapPixels(Handle h)
{
    Table &t = table();
    std::lock_guard lock(t.mutex);
    const auto it = t.objects.constFind(h);
    if (it == t.objects.cend() || !std::holds_alternative<BitmapObject>(*it))
        return {};
    return std::get<BitmapObject>(*it).pixels;
}

Handle GdiHandles::copyAsDibSection(Handle h)
{
    // The entry is copied under the lock and converted after the lock is released, so the
    // conversion holds up no other caller.
    BitmapObject copy;
    {
        Table &t = table();
        std::lock_guard lock(t.mutex);
        const auto it = t.objects.constFind(h);
        if (it == t.objects.cend() || !std::holds_alternative<BitmapObject>(*it))
            return 0;
        copy = std::get<BitmapObject>(*it);
    }
    // A section of up to 8 bits per pixel still shows as colours; this layer stores them as 32-bit.
    if (copy.pixels.depth() != 32)
        copy.pixels = copy.pixels.convertToFormat(QImage::Format_RGB32);
    // copy() detaches the pixels, so the new section shares no storage with the source bitmap.
    copy.pixels = copy.pixels.copy();
    if (copy.pixels.isNull())
        return 0;
    copy.dibSection = true;
    return insert(std::move(copy));
}

bool GdiHandles::deleteObject(Handle h)
{
    Table &t = table();
    std::lock_guard lock(t.mutex);
    // Gives false for 0, an unknown handle or one already deleted.
    return t.objects.remove(h);
}

int GdiHandles::liveCount()
{
    Table &t = table();
    std::lock_guard lock(t.mutex);
    return int(t.objects.size());
}

} // namespace imaging::standin
