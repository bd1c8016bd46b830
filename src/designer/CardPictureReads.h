#pragma once

#include "imaging/PictureDoor.h"
#include "layout/PickedPictures.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>

class OffThread;
namespace imaging {
class PictureLoads;
class stdPicEx2;
} // namespace imaging

// The designer's card pictures, made without the window waiting on a file: a camera's photo or
// a 13 MB PNG takes the better part of a second to read and decode. The file is read and
// decoded through the picture door on a worker thread; what was read comes back to the window's
// thread, where the window's picture loader takes it (it belongs to the window), a metafile
// once the helper has drawn it (PictureLoads). The busy cursor shows while a file is read.
//
// A slot has one read at a time, whether the window's opening or a pick started it: a read
// started for a slot drops the one before, read or still drawn, so the last pick wins. Nothing
// comes after this object is gone or its reads are cancelled.
class CardPictureReads : public QObject
{
    Q_OBJECT
public:
    // The window's picture loader; nullptr when it could not be made (one of our own then).
    using LoaderAccess = std::function<imaging::stdPicEx2 *()>;

    // What came of a read: the file as the door read it (refused with its text, or its bytes),
    // the picture as the designer shows it (null when none was made, and why the loader made
    // none: its reason and its words), or the failure that stopped the read or the loader.
    struct Made
    {
        imaging::PictureDoor::Opened read;
        QImage image;
        imaging::PictureRefusal notLoaded;
        QString failure;
    };
    using Done = std::function<void(const Made &made)>;

    CardPictureReads(LoaderAccess loader, QObject *parent);
    ~CardPictureReads() override;

    // A picture the window's loader makes (the logos, the signature, the stamp, the extra
    // picture), read for `door`; `done` runs on the window's thread with what came.
    void readElement(layout::PictureSlot slot, imaging::Door door, const QString &path, Done done);
    // A background: the door's own picture, no loader.
    void readBackground(layout::PictureSlot slot, imaging::Door door, const QString &path, Done done);

    // Every read and drawing under way is dropped.
    void cancelAll();

private:
    // On the window's thread: the loader's picture of what the worker read.
    QImage load(Made &made);
    void arrivedElement(layout::PictureSlot slot, const Made &read, const Done &done);

    LoaderAccess m_loader;
    OffThread *m_reads;
    imaging::PictureLoads *m_loads;
};
