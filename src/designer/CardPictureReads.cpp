#include "designer/CardPictureReads.h"

#include "imaging/PictureLoads.h"
#include "imaging/stdPicEx2.h"
#include "layout/CardPictures.h"
#include "platform/OffThread.h"

#include <exception>
#include <memory>

using imaging::Door;
using imaging::PictureDoor;
using layout::PictureSlot;

namespace {

// On the worker: the file through the door, decoded no larger than the designer shows it (Save
// stores the file's bytes, not these pixels). A failure past the door's own (memory for the
// bytes) is the read's result, not a read that never comes.
CardPictureReads::Made readFile(Door door, const QString &path, const PictureDoor::Options &options)
{
    CardPictureReads::Made made;
    try {
        made.read = PictureDoor::read(door, path, options);
    } catch (const std::exception &error) {
        made.failure = QString::fromLocal8Bit(error.what());
    }
    return made;
}

} // namespace

CardPictureReads::CardPictureReads(LoaderAccess loader, QObject *parent)
    : QObject(parent), m_loader(std::move(loader)), m_reads(new OffThread(this)),
      m_loads(new imaging::PictureLoads(this))
{
    m_reads->setObjectName(QStringLiteral("cardPictureReads"));
}

CardPictureReads::~CardPictureReads() = default;

void CardPictureReads::readElement(PictureSlot slot, Door door, const QString &path, Done done)
{
    // A metafile of the slot still drawn gives way too.
    m_loads->forget(int(slot));
    PictureDoor::Options options;
    options.cover = CardPictures::shownAtMost();
    options.ownBitmapDecoders = true;
    m_reads->start<Made>(
        int(slot), [door, path, options] { return readFile(door, path, options); },
        [this, slot, done = std::move(done)](const Made &read) { arrivedElement(slot, read, done); });
}

void CardPictureReads::readBackground(PictureSlot slot, Door door, const QString &path, Done done)
{
    m_loads->forget(int(slot));
    PictureDoor::Options options;
    options.cover = CardPictures::shownAtMost();
    m_reads->start<Made>(
        int(slot), [door, path, options] { return readFile(door, path, options); },
        [done = std::move(done)](const Made &read) {
            Made made = read;
            made.image = made.read.picture;
            done(made);
        });
}

void CardPictureReads::arrivedElement(PictureSlot slot, const Made &read, const Done &done)
{
    if (!read.failure.isEmpty() || read.read.refused()) {
        done(read);
        return;
    }
    // The picture comes when it is drawn: at once, or once the metafile helper has drawn it.
    auto made = std::make_shared<Made>(read);
    const QImage image = m_loads->start(
        int(slot), [this, made] { return load(*made); },
        [made, done](const QImage &drawn) {
            made->image = drawn;
            done(*made);
        });
    if (m_loads->waiting(int(slot)))
        return;
    made->image = image;
    done(*made);
}

QImage CardPictureReads::load(Made &made)
{
    QImage image;
    try {
        // The window's loader; should its making have failed at the load, one of our own.
        std::unique_ptr<imaging::stdPicEx2> own;
        imaging::stdPicEx2 *loader = m_loader ? m_loader() : nullptr;
        if (!loader) {
            own = std::make_unique<imaging::stdPicEx2>();
            loader = own.get();
        }
        // The loader takes the picture the worker decoded, with its plan and bytes, rather than
        // decoding them again here; the read keeps no second copy of it.
        qint32 dpi = 0;
        const imaging::PicturePtr picture = loader->LoadPictureEx(made.read, -1, false, &dpi, 0x80000005);
        made.read.picture = QImage();
        if (picture && !picture->isEmpty())
            image = CardPictures::shownImage(*picture);
        const imaging::PictureDoor::Opened &refused = loader->lastRefusal();
        made.notLoaded = {refused.reason, refused.text};
    } catch (const std::exception &error) {
        made.failure = QString::fromLocal8Bit(error.what());
    }
    return image;
}

void CardPictureReads::cancelAll()
{
    m_reads->cancelAll();
    m_loads->forgetAll();
}
