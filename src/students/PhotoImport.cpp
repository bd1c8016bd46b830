#include "students/PhotoImport.h"

#include "data/Files.h"
#include "platform/SystemReason.h"
#include "students/PictureFiles.h"
#include "students/StudentStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace PhotoImport {

namespace {
const QStringList pictureExtensions{QStringLiteral(".bmp"), QStringLiteral(".gif"), QStringLiteral(".jpg"),
                                    QStringLiteral(".jpeg"), QStringLiteral(".png")};

// `first` open to read.
bool sameBytes(QFile &first, const QString &b)
{
    QFile second(b);
    if (first.size() != second.size() || !second.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 chunk = 64 * 1024;
    while (!first.atEnd()) {
        const QByteArray left = first.read(chunk);
        if (left.isEmpty() || left != second.read(chunk))
            return false;
    }
    return second.atEnd();
}

// Why a file could not be read or written, in the clerk's words only: the system's own text
// (in English) is left out of what the import says.
QString causeOf(SystemReason::Cause cause, int error = 0)
{
    const QString text = SystemReason::causeText(cause);
    if (!text.isEmpty())
        return text;
    return error != 0 ? QStringLiteral("kesalahan sistem nomor %1").arg(error)
                      : QStringLiteral("kesalahan yang tidak dikenal");
}

QString causeOfErrno(int error)
{
    return causeOf(SystemReason::causeOfErrno(error), error);
}

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}
} // namespace

QString extensionOf(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot).toLower();
}

bool isPictureName(const QString &fileName)
{
    return pictureExtensions.contains(extensionOf(fileName));
}

QString targetPath(const QString &fileName)
{
    return photoFilePath(fileName.left(fileName.size() - extensionOf(fileName).size()));
}

Result<QList<Listed>> pictureFiles(const QString &folder)
{
    const QFileInfo info(folder);
    const QString shown = QDir::toNativeSeparators(folder);
    if (!info.isDir())
        return Result<QList<Listed>>::failure(QStringLiteral("Folder tidak ditemukan: %1").arg(shown));
    const QDir dir(folder);
    if (!info.isReadable() || !info.isExecutable())
        return Result<QList<Listed>>::failure(QStringLiteral("Folder tidak dapat dibaca: %1").arg(shown));
    QList<Listed> pictures;
    // System: the pipes, devices, sockets and links to nothing too, so that each is counted.
    for (const QString &name : dir.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        if (!isPictureName(name))
            continue;
        Listed listed{name, {}};
        struct stat info
        {
        };
        if (::stat(QFile::encodeName(dir.filePath(name)).constData(), &info) != 0)
            listed.refusal = causeOfErrno(errno);
        else if (S_ISDIR(info.st_mode))
            continue; // a link to a folder: no file of the folder
        else if (!S_ISREG(info.st_mode))
            listed.refusal = causeOfErrno(SystemReason::NotARegularFile);
        pictures.append(listed);
    }
    return pictures;
}

Result<QSet<QString>> studentPhotos()
{
    const Result<StudentTable> stored = StudentStore().table();
    if (!stored)
        return Result<QSet<QString>>::failure(stored);
    QSet<QString> photos;
    for (int row = 0; row < stored->size(); ++row)
        photos.insert(StudentStore::photoKey(StudentStore::trimmedNis(stored->nis(row))));
    return photos;
}

bool reachesStudent(const QSet<QString> &students, const QString &fileName)
{
    return students.contains(StudentStore::photoKey(fileName.left(fileName.size() - extensionOf(fileName).size())));
}

Result<QString> photoFor(const QString &folder, const QString &fileName)
{
    const QString target = targetPath(fileName);
    // The photo's name must be the file's own name: a name the photo rule would
    // change (blanks around it) could otherwise land on another student's photo.
    const QString base = fileName.left(fileName.size() - extensionOf(fileName).size());
    if (QFileInfo(target).fileName() == QStringLiteral(".jpg") || photoFileName(base) != base + QStringLiteral(".jpg"))
        return Result<QString>::failure(
            QStringLiteral("Nama file tidak dapat dipakai untuk foto: %1 (nama file harus tepat NIS siswa, tanpa spasi "
                           "di awal atau akhir)")
                .arg(QDir::toNativeSeparators(QDir(folder).filePath(fileName))));
    return target;
}

Result<Read> readFor(const QString &source, const QString &target)
{
    // Opened here first, without waiting on a pipe, so that a file that cannot be read is told
    // by its cause alone.
    int error = 0;
    const int fd = SystemReason::openRegular(source, &error);
    if (fd < 0)
        return Result<Read>::told(
            QStringLiteral("File tidak dapat dibaca: %1 (%2)").arg(shownPath(source), causeOfErrno(error)), 0,
            SystemReason::causeOfErrno(error));
    QFile file;
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle) && QFileInfo(target).isFile() &&
        sameBytes(file, target))
        return Read{Outcome::AlreadyThere, {}};
    file.close();
    // Through the photo folder's door: at most its bytes, the picture decoded no larger than
    // the photo it becomes needs.
    const Result<QImage> picture = PictureFiles::load(source, imaging::Door::PhotoFolder);
    if (!picture)
        return Result<Read>::failure(picture);
    return Read{Outcome::Saved, *picture};
}

Result<Outcome> write(const Read &read, const QString &target)
{
    if (read.outcome == Outcome::AlreadyThere)
        return Outcome::AlreadyThere;
    const Result<bool> saved = PictureFiles::save(read.picture, target, PictureFiles::Format::Jpeg);
    if (saved)
        return Outcome::Saved;
    // A failure of the system is said by its cause; the others (no picture to encode, say) are
    // the picture writer's own words.
    if (saved.cause() == SystemReason::Cause::Other)
        return Result<Outcome>::failure(saved);
    return Result<Outcome>::told(
        QStringLiteral("Foto tidak dapat disimpan ke %1: %2").arg(shownPath(target), causeOf(saved.cause())), 0,
        saved.cause());
}

QString summary(const Tally &tally)
{
    if (tally.refused.isEmpty() && tally.noStudent.isEmpty())
        return QStringLiteral("Foto Berhasil di import");
    constexpr int namedAtMost = 10;
    auto named = [](const QStringList &names) {
        QString text;
        for (const QString &name : names.mid(0, namedAtMost))
            text += QLatin1Char('\n') + name;
        if (names.size() > namedAtMost)
            text += QStringLiteral("\ndan %1 file lainnya").arg(names.size() - namedAtMost);
        return text;
    };
    QString text = tally.imported == 0 ? QStringLiteral("Tidak ada foto yang berhasil di import")
                                       : QStringLiteral("%1 foto berhasil di import").arg(tally.imported);
    if (!tally.refused.isEmpty())
        text += QStringLiteral(", %1 file tidak di import:").arg(tally.refused.size()) + named(tally.refused);
    if (!tally.noStudent.isEmpty())
        text += QStringLiteral("\n%1 foto disalin ke folder photos, tetapi tidak ada siswa dengan NIS itu:")
                    .arg(tally.noStudent.size()) +
                named(tally.noStudent);
    return text;
}

} // namespace PhotoImport
