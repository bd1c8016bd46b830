#pragma once

#include "imaging/JpegDecoder.h"
#include "imaging/PngDecoder.h"

#include <QSize>
#include <QString>

namespace imaging {

// Where a picture from outside comes in. Each door has its row in one table (DoorTexts.cpp):
// the bytes it reads at most, its messages, whether it takes metafiles.
enum class Door {
    Photo,           // a student's photo: Add Foto, a photo shown in the entry form
    Paste,           // the clipboard's encoded picture
    PhotoFolder,     // the photo folder import
    Wallpaper,       // the main window's wallpaper
    Element,         // the designer's logos, signature, stamp and extra picture
    FrontBackground, // the designer's front background
    BackBackground,  // the designer's back background
    DesignerImage,   // pictures the designer and printing load from the images folder
    CardPhoto,       // a student's photo printed on a card
    Loader           // the picture loader (stdPicEx2), whoever calls it
};

// Why a picture was not given.
enum class PictureReason {
    None,
    Missing,     // no such file
    Unreadable,  // the file cannot be opened or read, is no regular file, or changed while read
    OverCap,     // more bytes than the door reads
    NotAPicture, // no format this program takes
    Foreign,     // a picture format this program does not take (named)
    TooLarge,    // a size past the caps of a format decoded whole (bitmaps, GIF, TIFF, icons)
    TooMuchWork, // more work than the decoder's bounds allow
    Damaged,     // cut short or damaged inside
    OutOfMemory  // more memory than the machine can give now: the file may be fine
};

// A refusal and what the user is told of it, naming the file.
struct PictureRefusal
{
    PictureReason reason = PictureReason::None;
    QString text;
    bool refused() const { return reason != PictureReason::None; }
};

// The door's row.
struct DoorRow
{
    Door door;
    qint64 maxBytes;
    const char *overCap;     // a file over maxBytes; %1 the file when the text names it
    const char *notAPicture; // no picture (also a damaged one, where the door says no more)
    const char *damaged;     // cut short or damaged inside
    bool metafiles;          // WMF and EMF are taken (drawn by the helper)
    // Its callers keep the file's bytes (Opened::bytes: the designer's pictures and the
    // wallpaper are saved as they were read). At a door whose callers keep none, a JPEG or a
    // PNG file is read as its decoder asks and never held whole.
    bool keepsBytes;
};

// Every refusal's words, each written once; `shown` names the file (or the clipboard).
namespace DoorTexts {

const DoorRow &row(Door door);

PictureRefusal missing(const QString &shown);
// `why`: the system's reason (SystemReason), or the file's changing while read.
PictureRefusal unreadable(const QString &shown, const QString &why);
PictureRefusal changed(const QString &shown);
PictureRefusal overCap(const DoorRow &row, const QString &shown);
PictureRefusal notAPicture(const DoorRow &row, const QString &shown);
PictureRefusal damaged(const DoorRow &row, const QString &shown);
// Bytes of no format this program takes: named when they are a picture of another format.
PictureRefusal unknown(const DoorRow &row, const QByteArray &bytes, const QString &shown);
PictureRefusal tooLarge(QSize size, const QString &shown);
PictureRefusal tooMuchWork(const QString &why, const QString &shown);
PictureRefusal outOfMemory(const QString &shown);
// What a JPEG's or a PNG's decoder (or its plan) refused, in the door's words.
PictureRefusal ofJpeg(const DoorRow &row, JpegDecoder::Outcome outcome, const QString &why, const QString &shown);
PictureRefusal ofPng(const DoorRow &row, PngDecoder::Outcome outcome, const QString &shown);

QString tooLargeText(QSize size, const QString &shown);
QString tooMuchWorkText(const QString &why, const QString &shown);

} // namespace DoorTexts

} // namespace imaging
