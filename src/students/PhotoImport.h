#pragma once

#include "data/Value.h"
#include "students/PictureFiles.h"

#include <QSet>
#include <QString>
#include <QStringList>

// Turning a folder of pictures into student photos, without any window: each
// picture file becomes photos/<its name less the extension>.jpg, named by the
// same rule as a student's photo, so a picture named after a NIS becomes that
// student's photo. The database is not written; it is read only to tell the
// photos that reached a student from those of a NIS no student has.
namespace PhotoImport {

// The extension of a file name, from its last "." to its end, in lower case;
// "" when the name has no ".".
QString extensionOf(const QString &fileName);
// Whether the extension is one of .bmp, .gif, .jpg, .jpeg and .png.
bool isPictureName(const QString &fileName);
// The photo file a picture file becomes.
QString targetPath(const QString &fileName);

// A name of the folder that the import takes up: one with a picture's extension.
struct Listed
{
    QString name;
    // Why it is not imported, found before anything is read: it is no regular file (a pipe, a
    // device, a socket, a link that leads nowhere). Empty for a file to import.
    QString refusal;
};
// The names of a folder with a picture's extension, in the order the file system lists them:
// its files and the special files among them (no folders, no hidden names). Fails, naming the
// folder, when it does not exist or cannot be read.
Result<QList<Listed>> pictureFiles(const QString &folder);

// The photo files of the stored students (StudentStore::photoKey of each NIS).
Result<QSet<QString>> studentPhotos();
// Whether the photo a picture file becomes is the photo of one of `students`.
bool reachesStudent(const QSet<QString> &students, const QString &fileName);

using PictureFiles::maxStoredSide;

enum class Outcome {
    Saved,       // the photo was written (replacing one of that name)
    AlreadyThere // the photo already is this very file, byte for byte: left untouched
};

// A picture file folder/fileName becomes its photo in three steps, so that a window can do the
// long part on a worker thread and stop between the reading and the writing: the photo file it
// becomes, or the refusal of its name (on the window's thread: the program folder is a setting
// of the window's); then the file read and decoded for that photo (through the photo folder's
// picture door: at most 16 MB, see imaging::PictureDoor), nothing written; then the photo
// written, shrunk to maxStoredSide when larger. A name less its extension that is not itself a
// photo name (blank, or blanks before or after it, as in "2025000020 .png") is refused, and
// nothing is written. A photo that already holds exactly this file (the same file, or a copy
// of it) is left as it is, because decoding and encoding it again would only make it worse. A
// file that cannot be read or decoded, or a photo that cannot be written, is named with the
// cause in Indonesian alone, never the system's own (English) words.
struct Read
{
    Outcome outcome = Outcome::AlreadyThere;
    QImage picture; // for Saved: the photo to write
};
Result<QString> photoFor(const QString &folder, const QString &fileName);
Result<Read> readFor(const QString &source, const QString &target);
Result<Outcome> write(const Read &read, const QString &target);

// What became of the names an import took up; each is counted in one group.
struct Tally
{
    int imported = 0;      // photos that reached a student
    QStringList noStudent; // photos written, but no student has their NIS
    QStringList refused;   // not imported (a special file with its reason)
};
// What the import says at its end: "Foto Berhasil di import" when every photo reached a
// student, else how many photos went in, then the files not imported and the photos of no
// student, each group counted and named (the first ten of each).
QString summary(const Tally &tally);

} // namespace PhotoImport
