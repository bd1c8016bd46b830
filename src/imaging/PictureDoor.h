#pragma once

#include "imaging/JpegDecoder.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace imaging {

// Where a picture from outside comes in. Each door has its row in one table (PictureDoor.cpp):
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

// The one way every picture from outside is read: at most the door's bytes; a format this
// program takes, known by content (bitmaps, GIF, JPEG, PNG and animated PNG, TIFF, icons and
// cursors, WMF and EMF), any other refused by name whatever the file is called; the size and
// the frames within the caps; the decode with its work bounded inside the decoder (JPEG and
// PNG through their libraries' own monitors and limits); a scaled decode decided once; the
// file whole. Gives a picture, a refusal with its text, or "being drawn" for a metafile
// (drawn by the helper, through the picture loader).
class PictureDoor
{
public:
    enum class Outcome { Picture, Refused, BeingDrawn };
    enum class Reason {
        None,
        Missing,     // no such file
        Unreadable,  // the file cannot be opened or read
        OverCap,     // more bytes than the door reads
        NotAPicture, // no format this program takes
        Foreign,     // a picture format this program does not take (named)
        TooLarge,    // a size past the caps
        TooMuchWork, // more work than the decoder's bounds allow
        Damaged,     // cut short or damaged inside
        OutOfMemory  // the decode's memory was refused: the file may be fine
    };
    struct Opened
    {
        Outcome outcome = Outcome::Refused;
        Reason reason = Reason::NotAPicture;
        QImage picture;   // for Picture (null when the caller decodes that format itself)
        QString text;     // for Refused: what the user is told, naming the file
        QByteArray bytes; // what was read: a caller that keeps the file keeps exactly these
        QSize declared;   // the size the file declares, when read
        // Of a JPEG's picture: the orientation tag's value it was turned by (1: as stored).
        int orientation = 1;
        // The scale the picture was decoded at: 1, or 2, 4 or 8 for one decoded smaller.
        int scale = 1;
        explicit operator bool() const { return outcome == Outcome::Picture; }
        bool refused() const { return outcome == Outcome::Refused; }
        // Refused for its size or its work (as opposed to no picture at all).
        bool refusedForCost() const
        {
            return refused() && (reason == Reason::TooLarge || reason == Reason::TooMuchWork);
        }
    };
    struct Options
    {
        // When valid: decoded no larger than needed to cover this size (a JPEG at 1/2, 1/4 or
        // 1/8 of its size), as the picture will be shown; else within the decode cap only.
        QSize cover;
        // Turned upright as the file's orientation tag asks.
        bool upright = true;
        // Bitmaps and icons are only checked, not decoded: the caller has decoders of its own.
        bool ownBitmapDecoders = false;
        // The picture is kept for the next open of these very bytes on this thread (the
        // picture loader, handed the bytes next), which then decodes nothing again.
        bool handOver = false;
    };

    // What a picture is, found once from its bytes before any pixel is decoded, and handed to
    // whoever decodes it: its format by content, the size its header declares, its orientation
    // tag, the scale it is decoded at and the memory that decode holds; or the refusal the
    // early checks give (a format not taken, a size past the caps, work too much from the start).
    enum class Kind { None, Bmp, Gif, Jpeg, Png, Tiff, Icon, Metafile };
    struct Plan
    {
        Door door = Door::Loader;
        Opened refused;          // refused() when the bytes are refused before any decode
        QSize declared;          // the size the header declares, as stored
        int orientation = 1;     // the orientation tag's value (JPEG), 1 when none or not asked
        int scale = 1;           // 1, 2, 4 or 8: the decode's scale, chosen on the upright size
        qint64 workingBytes = 0; // memory the decode holds at most, at that scale
        Kind kind = Kind::None;
        QSize upright;            // `declared` turned as the orientation asks (when asked)
        int tag = 1;              // the orientation tag's value (JPEG), read whether or not asked
        int components = 0;       // of a JPEG's frame
        bool interlaced = false;  // of a PNG
        bool transparent = false; // of a PNG: an alpha channel or a transparent colour
        JpegDecoder::Plan jpeg;   // of a JPEG: its decoder's plan, which the decode follows
    };
    static Plan plan(Door door, const QByteArray &bytes, const QString &shown, const Options &options);

    // Reads the file at `path` once into memory (at most the door's bytes, never mapped),
    // plans it and opens it.
    static Opened read(Door door, const QString &path, const Options &options);
    static Opened read(Door door, const QString &path) { return read(door, path, Options()); }
    // Opens the bytes a plan was made of; `shown` names them in the texts.
    static Opened open(const Plan &plan, const QByteArray &bytes, const QString &shown, const Options &options);
    static Opened open(Door door, const QByteArray &bytes, const QString &shown, const Options &options)
    {
        return open(plan(door, bytes, shown, options), bytes, shown, options);
    }
    static Opened open(Door door, const QByteArray &bytes, const QString &shown)
    {
        return open(door, bytes, shown, Options());
    }
    // Keeps `opened`, a picture read for a door on any thread, for the next open of its very bytes
    // on the calling thread, as Options::handOver does for a read made on that thread: a window
    // whose worker read the file hands the picture to its loader, which then decodes nothing again.
    static void handOver(const Opened &opened);

    // A file read once for a door: its bytes, or the refusal of reading it. The file's start
    // is looked at before the rest is read (a format not taken, a JPEG whose work is too much
    // from its header, a PNG of too many chunks are refused with no more read); a file that
    // changes while it is read is refused, its reason from the system's error.
    struct FileBytes
    {
        QByteArray bytes;
        Opened refused; // refused() when the file was not read whole
    };
    static FileBytes readFile(Door door, const QString &path);

    // The door's row.
    struct Row
    {
        Door door;
        qint64 maxBytes;
        const char *overCap;     // a file over maxBytes; %1 the file when the text names it
        const char *notAPicture; // no picture (also a damaged one, where the door says no more)
        const char *damaged;     // cut short or damaged inside
        bool metafiles;          // WMF and EMF are taken (drawn by the helper)
    };
    static const Row &row(Door door);

    // The scale a picture of `size` is decoded at (1, 2, 4 or 8) to stay within the decode cap
    // and, when `cover` is valid, no smaller than needed to cover it; 0 when no scale brings
    // it within the cap.
    static int scaleFor(QSize size, QSize cover);

    // The texts of the refusals of cost, naming the file.
    static QString tooLargeText(const QSize &declared, const QString &file);
    static QString tooMuchWorkText(const QString &why, const QString &file);
};

} // namespace imaging
