#pragma once

#include "imaging/DoorTexts.h"
#include "imaging/PictureBytes.h"
#include "imaging/PictureKind.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace imaging {

// The one reader of picture files, for every door. A file is read into the program's own
// buffer or through it, never mapped (a mapped file that shrinks ends the process). Opened
// without waiting and only when it is a regular file: a pipe, a device, a socket or a folder is
// refused by name at the open, with its reason. Its start is looked at before the rest is read
// (a format not taken is refused with no more read: PictureDoor plans a JPEG, a PNG, a TIFF, a
// BMP or a GIF from the file before it reads the rest); a file longer than the door reads, or (read whole) longer
// than the memory the process can still be given, is refused by its size. A file that changes while it is read
// (shorter or longer than it said, or written, cut or replaced meanwhile, as the system tells
// of it) is refused as such, whatever its bytes then looked like.
//
// Read whole (read()), its bytes are kept by the caller. A door whose caller keeps no bytes has
// it opened (open()) and read as its plan and its decoder ask (stream()), a window at a time:
// the file is never held, and whatever the plan and the decode made of it stands only if the
// file held still all through (held()). Reentrant: nothing is kept beyond the file's own life.
struct PictureFile
{
    QByteArray bytes;                     // read(): the file whole; open(): its start
    PictureRefusal refused;               // refused() when the file was not read (whole, or its start)
    PictureKind kind = PictureKind::None; // of its start

    // Read whole.
    static PictureFile read(Door door, const QString &path);
    // Opened, and its start read and looked at; the rest is read by stream() or readRest().
    static PictureFile open(Door door, const QString &path);

    // The open file's bytes, read as they are asked for while this lives.
    PictureBytes stream() const;
    // The rest of the open file read into `bytes`: false (and `refused` set) when it cannot be.
    bool readRest();
    // `why` (none: a picture) when the file held still since it was opened, and none of its
    // reads found it short; else the refusal of a file that changed while read.
    PictureRefusal held(const PictureRefusal &why = {}) const;

private:
    struct Open;
    std::shared_ptr<Open> m_open;
};

} // namespace imaging
