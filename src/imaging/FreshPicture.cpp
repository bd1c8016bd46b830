#include "imaging/FreshPicture.h"

#include <sys/mman.h>

namespace imaging {

QImage freshPicture(QSize size, QImage::Format format)
{
    constexpr size_t Large = size_t(2) * 1024 * 1024;
    if (size.isEmpty())
        return QImage(size, format);
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    const size_t bytesPerLine = (size_t(size.width()) * size_t(depth) + 31) / 32 * 4;
    const size_t bytes = bytesPerLine * size_t(size.height());
    if (depth == 0 || bytes < 2 * Large)
        return QImage(size, format);
    struct Mapping
    {
        void *start;
        size_t length;
    };
    const size_t length = bytes + Large; // room to start on a large page's boundary
    void *start = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED)
        return QImage(size, format);
    auto *mapping = new Mapping{start, length};
    const auto aligned = (reinterpret_cast<quintptr>(start) + Large - 1) & ~quintptr(Large - 1);
    auto *pixels = reinterpret_cast<uchar *>(aligned);
    madvise(pixels, bytes, MADV_HUGEPAGE);
    const auto release = [](void *info) {
        const auto *m = static_cast<Mapping *>(info);
        munmap(m->start, m->length);
        delete m;
    };
    QImage image(pixels, size.width(), size.height(), qsizetype(bytesPerLine), format, release, mapping);
    if (image.isNull()) {
        release(mapping);
        return QImage(size, format);
    }
    return image;
}

} // namespace imaging
