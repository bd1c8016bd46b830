#pragma once

#include "imaging/DoorTexts.h"

#include <QByteArray>
#include <QString>

namespace imaging {

// A picture file read once for a door, into the program's own buffer (never mapped: a mapped
// file that shrinks ends the process). Opened without waiting and only when it is a regular
// file: a pipe, a device, a socket or a folder is refused by name at the open, with its reason.
// Its start is looked at before the rest is read (a format not taken, a JPEG of too many
// segments, a PNG of too many chunks are refused with no more read); a file longer than the
// door reads, or longer than the memory the process can still be given, is refused by its
// size. A file that changes while it is read (shorter or longer than it said, or written,
// cut or replaced meanwhile, as the system tells of it) is refused as such, whatever its bytes
// then looked like. Reentrant: nothing is kept beyond the call.
struct PictureFile
{
    QByteArray bytes;
    PictureRefusal refused; // refused() when the file was not read whole

    static PictureFile read(Door door, const QString &path);
};

} // namespace imaging
