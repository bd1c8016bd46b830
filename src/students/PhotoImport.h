#pragma once

#include "data/Value.h"
#include "students/PictureFiles.h"

#include <QString>
#include <QStringList>

// Turning a folder of pictures into student photos, without any window: each
// picture file becomes photos/<its name less the extension>.jpg, named by the
// same rule as a student's photo, so a picture named after a NIS becomes that
// student's photo. The database is neither read nor written.
namespace PhotoImport {

// The extension of a file name, from its last "." to its end, in lower case;
// "" when the name has no ".".
QString extensionOf(const QString &fileName);
// Whether the extension is one of .bmp, .gif, .jpg, .jpeg and .png.
bool isPictureName(const QString &fileName);
// The photo file a picture file becomes.
QString targetPath(const QString &fileName);

// The picture files of a folder: its ordinary files (no folders, no hidden or
// special files) with a picture's extension, in the order the file system
// lists them. Fails, naming the folder, when it does not exist or cannot be read.
Result<QStringList> pictureFiles(const QString &folder);

using PictureFiles::maxStoredSide;

enum class Outcome {
    Saved,       // the photo was written (replacing one of that name)
    AlreadyThere // the photo already is this very file, byte for byte: left untouched
};

// Decodes folder/fileName (through the photo folder's picture door: at most 16 MB, see
// imaging::PictureDoor) and writes it as its photo, shrunk to maxStoredSide when larger. A photo that already holds
// exactly this file (the same file, or a copy of it) is left as it is, because
// decoding and encoding it again would only make it worse. Fails with a text for
// the user when the file cannot be read or decoded, or the photo not written,
// and, writing nothing, when the name less its extension is not itself a photo
// name (blank, or blanks before or after it, as in "2025000020 .png").
Result<Outcome> importPicture(const QString &folder, const QString &fileName);

// The same in three steps, so that a window can do the long part on a worker thread and stop
// between the reading and the writing: the photo file folder/fileName becomes, or the refusal
// of its name (on the window's thread: the program folder is a setting of the window's); then
// the file read and decoded for that photo, nothing written; then the photo written.
struct Read
{
    Outcome outcome = Outcome::AlreadyThere;
    QImage picture; // for Saved: the photo to write
};
Result<QString> photoFor(const QString &folder, const QString &fileName);
Result<Read> readFor(const QString &source, const QString &target);
Result<Outcome> write(const Read &read, const QString &target);

// What the import says at its end: "Foto Berhasil di import" when no file was refused, else
// how many photos went in and how many files did not, naming those (the first ten).
QString summary(int imported, const QStringList &refused);

} // namespace PhotoImport
