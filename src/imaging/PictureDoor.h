#pragma once

#include "imaging/DoorTexts.h"
#include "imaging/DoorTypes.h"
#include "imaging/PictureFile.h"
#include "imaging/PicturePlan.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace imaging {

// The one way every picture from outside is read: at most the door's bytes (PictureFile, the
// one reader of picture files); a format this program takes, known by content (PictureKind:
// bitmaps, GIF, JPEG, PNG and animated PNG, TIFF, icons and cursors, WMF and EMF), any other
// refused by name whatever the file is called; the plan (PicturePlan), made once: the size
// upright, the shapes whose work no encoder asks refused by the decoders' own counts, the
// scale decoded at, the memory that takes, refused by name when the machine has not got it;
// the decode as planned (JpegDecoder, PngDecoder, TiffDecoder, BmpDecoder, GifDecoder, and
// QtPictures for icons, which Qt's reader decodes whole). A JPEG, a PNG, a TIFF, a BMP or a GIF
// file is planned from the file as its decoder reads it, before the rest is read: read whole
// only when its caller keeps it, else read as its decoder asks (the read costs the decode and
// the picture, never the file). Gives a picture, a refusal with
// its text (DoorTexts), or "being drawn" for a metafile (drawn by the helper, through the
// picture loader).
//
// Reentrant and safe from any thread: the reader, the sniffer, the plan and the decoders keep
// nothing between calls and share nothing that changes, so windows may read pictures on
// worker threads. (The one thing shared is the message handler installed once, on the first
// decode by Qt's readers, that tells each reading thread of the warnings its own read logs.)
class PictureDoor
{
public:
    enum class Outcome { Picture, Refused, BeingDrawn };
    using Reason = PictureReason;
    using Kind = PictureKind;
    using Options = PictureOptions;
    using Plan = PicturePlan;
    using Row = DoorRow;
    using FileBytes = PictureFile;

    struct Opened
    {
        Outcome outcome = Outcome::Refused;
        Reason reason = Reason::NotAPicture;
        QString text;     // for Refused: what the user is told, naming the file
        QString shown;    // what the texts name it: its path, or what the door calls the bytes
        Plan plan;        // the one record of the picture, as its decode followed it
        QImage picture;   // for Picture (null when the caller decodes that format itself)
        QByteArray bytes; // what was read whole: a caller that keeps the file keeps exactly these
        explicit operator bool() const { return outcome == Outcome::Picture; }
        bool refused() const { return outcome == Outcome::Refused; }
    };

    static Plan plan(Door door, const QByteArray &bytes, const QString &shown, const Options &options)
    {
        return PicturePlan::of(door, bytes, shown, options);
    }

    // Reads the file at `path` once, plans it and opens it. Read whole into memory when its
    // bytes are kept (Options::keepBytes, else the door's row); else a JPEG, a PNG, a TIFF, a BMP
    // or a GIF is read as its decoder asks, and Opened::bytes stays empty.
    static Opened read(Door door, const QString &path, const Options &options);
    static Opened read(Door door, const QString &path) { return read(door, path, Options()); }
    // Opens the bytes a plan was made of; `shown` names them in the texts.
    static Opened open(const Plan &plan, const QByteArray &bytes, const QString &shown, const Options &options);
    static Opened open(const Plan &plan, const PictureBytes &bytes, const QString &shown, const Options &options);
    static Opened open(Door door, const QByteArray &bytes, const QString &shown, const Options &options)
    {
        return open(plan(door, bytes, shown, options), bytes, shown, options);
    }
    static Opened open(Door door, const QByteArray &bytes, const QString &shown)
    {
        return open(door, bytes, shown, Options());
    }
    // A file read once for a door: its bytes, or the refusal of reading it.
    static FileBytes readFile(Door door, const QString &path) { return PictureFile::read(door, path); }

    static const Row &row(Door door) { return DoorTexts::row(door); }
    static int scaleFor(QSize size, QSize cover) { return PicturePlan::scaleFor(size, cover); }
};

} // namespace imaging
