#include "imaging/QtPictures.h"

#include "imaging/PictureCaps.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace imaging::QtPictures {

namespace {

// Qt's decoders give a picture for a file cut short or damaged inside (the missing part grey)
// and only log a warning. Those warnings are counted for the thread that reads a picture, on
// the counter its read set up; everything else goes on to the previous handler. The handler
// is installed once and never changes after: the counting is the reading thread's own.
thread_local int *decoderWarnings = nullptr;
QtMessageHandler previousHandler = nullptr;

void countDecoderWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (decoderWarnings && type == QtWarningMsg && context.category &&
        qstrncmp(context.category, "qt.gui.imageio", 14) == 0) {
        ++*decoderWarnings;
        return;
    }
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

class DecoderWarnings
{
public:
    DecoderWarnings()
    {
        static std::once_flag installed;
        std::call_once(installed, [] { previousHandler = qInstallMessageHandler(countDecoderWarnings); });
        decoderWarnings = &m_count;
    }
    ~DecoderWarnings() { decoderWarnings = nullptr; }
    DecoderWarnings(const DecoderWarnings &) = delete;
    DecoderWarnings &operator=(const DecoderWarnings &) = delete;
    int count() const { return m_count; }

private:
    int m_count = 0;
};

} // namespace

Header header(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    return {reader.size(), PictureCaps::bytesPerPixel(reader.imageFormat())};
}

Decoded decode(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    Decoded decoded;
    int warnings = 0;
    {
        DecoderWarnings counted;
        decoded.image = reader.read();
        warnings = counted.count();
    }
    decoded.damaged = !decoded.image.isNull() && warnings > 0;
    return decoded;
}

QByteArray firstIconPng(const QByteArray &bytes)
{
    if (bytes.size() < 22)
        return {};
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    if (qFromLittleEndian<quint16>(p + 4) == 0)
        return {};
    const qint64 length = qFromLittleEndian<quint32>(p + 6 + 8);
    const qint64 offset = qFromLittleEndian<quint32>(p + 6 + 12);
    if (offset > bytes.size() || length > bytes.size() - offset || length < 8 ||
        std::memcmp(p + offset, "\x89PNG\r\n\x1a\n", 8) != 0)
        return {};
    return bytes.mid(offset, length);
}

} // namespace imaging::QtPictures
