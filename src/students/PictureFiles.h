#pragma once

#include "data/Value.h"
#include "imaging/PictureDoor.h"

#include <QImage>
#include <QString>

#include <functional>

class QMimeData;

// Loading and writing the photo box's pictures: the student's photo files, the
// placeholder and the scratch files of Paste and the webcam.
namespace PictureFiles {

enum class Format { Jpeg, Bmp };

// The longest side of a stored photo: no card prints a photo larger than the card itself,
// whose longer side (85.6 mm) is 1011 dots at the cards' print resolution (300 dpi).
constexpr int maxStoredSide = 1011;

// The picture no larger than a stored photo (the aspect kept); as it is when it fits.
QImage storedSize(const QImage &picture);

// A picture file, turned upright as its orientation tag asks, through the picture door
// (a student's photo by default), decoded and given no larger than a stored photo. Fails on
// a missing, empty, unreadable, damaged or refused file, with a text the user can read.
Result<QImage> load(const QString &path, imaging::Door door = imaging::Door::Photo);
// The same for a picture's encoded bytes from elsewhere (the clipboard), decoded once;
// `shown` names them in the messages.
Result<QImage> decode(const QByteArray &bytes, const QString &shown);
// What the clipboard offers, taken apart from its reading and decode: the clipboard can only be
// asked on the window's thread, the decode (a photo of many megapixels) and a transfer from
// another program (tens of megabytes, in pieces) are best done on another.
struct Offer
{
    bool encoded = false; // an encoded picture was taken: `bytes`
    QByteArray bytes;
    QImage pixels;   // else pixels only, as this program itself puts them there
    QString refusal; // an encoding no door takes: the text for the user
    // Another program holds the clipboard on this X display: nothing is taken from it yet.
    // picture() reads its offer over a connection of its own to `display`.
    bool otherProgram = false;
    QByteArray display;
    bool isEmpty() const { return !encoded && pixels.isNull() && refusal.isEmpty() && !otherProgram; }
};
// Asks the program's clipboard; decodes nothing, and reads nothing from another program.
Offer offered();
// Asks `offer` (the clipboard's, as Qt gives it); decodes nothing.
Offer offered(const QMimeData *offer);
// The picture of an offer: read from its encoded bytes (PNG, JPEG, GIF, TIFF, BMP, in that order)
// like a file, other encodings refused, pixels offered only as pixels brought to a stored
// photo's size; a null picture when it offers none (or another program offers none); touches neither the clipboard nor
// a widget. `wanted` is asked while another program's bytes are awaited: false ends the wait.
Result<QImage> picture(const Offer &offer, const std::function<bool()> &wanted = {});

// Replaces `path` atomically once the file written reads back whole
// (replaceWithPicture()): the folder is made when missing, and a failed write
// leaves the old file as it was. JPEG has no transparency, so transparent
// parts are laid on white rather than turning black.
Result<bool> save(const QImage &picture, const QString &path, Format format);

// `bytes`, a picture of `size` encoded as `format` ("jpeg", "png", "gif" or "bmp"), under
// `path` in one step, once the file written reads back whole: as many bytes as given, a header
// that gives that size and the end its format ends with. Only the header and the last bytes
// are read back, so the proof costs next to nothing beside the encoding. A failure names the
// file, and the old file stays as it was.
Result<bool> replaceWithPicture(const QString &path, const QByteArray &bytes, const QByteArray &format, QSize size);

// images/temp.jpg in the program folder: the picture shown when a student has no photo.
QString placeholderPath();

} // namespace PictureFiles
