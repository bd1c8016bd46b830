/*
 * Lays out a program folder. It makes the folders the program expects, loads the record of earlier
 * output, installs the database only when it is missing, writes each picture and the PDF rendered
 * from the guide through writeFile, then saves the record. writeFile compares hashes, so an
 * unchanged file is left untouched and a file whose content differs from what was last recorded is
 * kept. Failures are added to notes and the run carries on, so one run reports every problem at
 * once and run() returns false if any step failed.
 */
#include "AssetGenerator.h"

#include "Artwork.h"
#include "DatabaseInstaller.h"
#include "GeneratedFiles.h"
#include "GifWriter.h"
#include "GuideRenderer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

namespace {

// Relative to the program folder; both run() and generatedFiles() use it.
const char *const kDatabase = "database/base.db";

// Encodes in memory at quality 92. An empty result means the writer failed, and callers treat an
// empty array as the failure signal.
QByteArray jpegBytes(const QImage &image)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(92);
    writer.setOptimizedWrite(true);
    if (!writer.write(image))
        return QByteArray();
    return out;
}

// A picture file's bytes, or why they could not be made.
struct Encoded
{
    QString relative;
    QByteArray bytes;
    QString error;
};

// The error is set only when encoding produced no bytes.
Encoded jpegOf(const QString &relative, const QImage &image)
{
    Encoded e{relative, jpegBytes(image), QString()};
    if (e.bytes.isEmpty())
        e.error = QStringLiteral("cannot encode %1").arg(relative);
    return e;
}

// GifWriter's own reason is appended to the error, so the note says why the GIF failed.
Encoded gifOf(const QString &relative, const QImage &image)
{
    QString error;
    Encoded e{relative, GifWriter::encode(image, &error), QString()};
    if (e.bytes.isEmpty())
        e.error = QStringLiteral("cannot encode %1: %2").arg(relative, error);
    return e;
}

// The pictures in the order they are written. Every drawing is deterministic, so they
// are drawn and encoded once, however many program folders are laid out.
const QList<Encoded> &pictures()
{
    // A function-local static is initialised once, on the first call, so the drawing and encoding
    // cost is paid once per process.
    static const QList<Encoded> made = [] {
        QList<Encoded> all{jpegOf(QStringLiteral("images/temp.jpg"), Artwork::placeholderPhoto()),
                           jpegOf(QStringLiteral("images/latar.jpg"), Artwork::wallpaper()),
                           gifOf(QStringLiteral("images/logo.gif"), Artwork::schoolCrest()),
                           gifOf(QStringLiteral("images/logo2.gif"), Artwork::regionalEmblem()),
                           gifOf(QStringLiteral("images/ttd.gif"), Artwork::signature()),
                           gifOf(QStringLiteral("images/ttd2.gif"), Artwork::stamp()),
                           gifOf(QStringLiteral("images/lain.gif"), Artwork::schoolBuilding())};
        // The shipped picture settings name these two backgrounds, which the
        // program looks for in images/; background/ is where its pickers open.
        const Encoded front = jpegOf(QStringLiteral("images/depan.jpg"), Artwork::cardFront());
        const Encoded back = jpegOf(QStringLiteral("images/belakang.jpg"), Artwork::cardBack());
        all << front << back;
        // Each copy carries the same bytes as its images/ original. Only the path changes, and the
        // error text is rewritten so that a failed copy's note names the background/ path.
        for (Encoded copy : {front, back}) {
            copy.relative.replace(QStringLiteral("images/"), QStringLiteral("background/"));
            if (!copy.error.isEmpty())
                copy.error = QStringLiteral("cannot encode %1").arg(copy.relative);
            all << copy;
        }
        return all;
    }();
    return made;
}

} // namespace

AssetGenerator::AssetGenerator(Options options) : m_options(std::move(options)) {}

// These are the same paths, in the same order, that run() writes: the database, the eleven entries
// of pictures(), then the guide. Keep this list in step with them.
QStringList AssetGenerator::generatedFiles()
{
    return {QString::fromLatin1(kDatabase),         QStringLiteral("images/temp.jpg"),
            QStringLiteral("images/latar.jpg"),     QStringLiteral("images/logo.gif"),
            QStringLiteral("images/logo2.gif"),     QStringLiteral("images/ttd.gif"),
            QStringLiteral("images/ttd2.gif"),      QStringLiteral("images/lain.gif"),
            QStringLiteral("images/depan.jpg"),     QStringLiteral("images/belakang.jpg"),
            QStringLiteral("background/depan.jpg"), QStringLiteral("background/belakang.jpg"),
            QStringLiteral("panduan.pdf")};
}

// Cases: no file on disk, so it is written and recorded. The file matches the new bytes, so it is
// only re-recorded. The file matches the recorded hash but not the new bytes, so it is
// regenerated. The file matches neither, so it is kept and a note is added. A kept file counts as
// success.
bool AssetGenerator::writeFile(GeneratedFiles &record, const QString &relative, const QByteArray &bytes)
{
    const QString path = QDir(m_options.programDir).filePath(relative);
    const QByteArray fresh = GeneratedFiles::hashOf(bytes);
    if (QFileInfo::exists(path)) {
        const QByteArray current = GeneratedFiles::hashOfFile(path);
        if (current == fresh) {
            record.record(relative, fresh);
            return true; // already as it should be; keep its time stamp
        }
        // recordedHash gives an empty array for a path never recorded. So an existing file absent
        // from the record is kept, and so is an unreadable one, whose hash is empty.
        if (current != record.recordedHash(relative)) {
            m_notes << QStringLiteral("kept %1: it was changed after it was generated").arg(relative);
            return true;
        }
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // write leaves the old file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        m_notes << QStringLiteral("cannot write %1: %2").arg(relative, f.errorString());
        return false;
    }
    record.record(relative, fresh);
    return true;
}

bool AssetGenerator::run()
{
    // Notes are cleared so that notes() describes only this run.
    m_notes.clear();
    QDir root(m_options.programDir);
    // photos and ttd are only created here; nothing is written into them.
    for (const char *folder : {"database", "images", "photos", "background", "ttd"}) {
        if (!root.mkpath(QString::fromLatin1(folder))) {
            m_notes << QStringLiteral("cannot make the folder %1").arg(QString::fromLatin1(folder));
            return false;
        }
    }

    // load() returns false when no record exists yet; the run then starts with an empty record.
    GeneratedFiles record(m_options.recordFile);
    record.load();

    QFile schema(m_options.schemaFile);
    if (!schema.open(QIODevice::ReadOnly)) {
        m_notes << QStringLiteral("cannot read the schema %1").arg(m_options.schemaFile);
        return false;
    }
    const QString database = QString::fromLatin1(kDatabase);
    // The database is not tracked in the record. The installer keeps any existing file, and only a
    // Failed outcome clears ok.
    const DatabaseInstaller::Result db = DatabaseInstaller::install(schema.readAll(), root.filePath(database));
    bool ok = db.outcome != DatabaseInstaller::Outcome::Failed;
    if (!db.message.isEmpty())
        m_notes << db.message;

    for (const Encoded &picture : pictures()) {
        if (picture.bytes.isEmpty()) {
            m_notes << picture.error;
            ok = false;
        } else {
            // writeFile is called before the && so that an earlier failure never short-circuits
            // the remaining writes.
            ok = writeFile(record, picture.relative, picture.bytes) && ok;
        }
    }

    QFile guide(m_options.guideFile);
    if (guide.open(QIODevice::ReadOnly)) {
        QString error;
        const QByteArray pdf = GuideRenderer::renderPdf(QString::fromUtf8(guide.readAll()), &error);
        if (pdf.isEmpty()) {
            m_notes << QStringLiteral("cannot make panduan.pdf: %1").arg(error);
            ok = false;
        } else {
            // The PDF goes through the same hash check as the pictures, so a guide edited by hand
            // in the program folder is kept.
            ok = writeFile(record, QStringLiteral("panduan.pdf"), pdf) && ok;
        }
    } else {
        m_notes << QStringLiteral("cannot read the guide %1").arg(m_options.guideFile);
        ok = false;
    }

    // The record is saved even after failures, so hashes of the files this run did write are
    // remembered.
    if (!record.save()) {
        m_notes << QStringLiteral("cannot write %1").arg(m_options.recordFile);
        ok = false;
    }
    return ok;
}
