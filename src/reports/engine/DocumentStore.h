#pragma once

#include "reports/engine/Snapshot.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QStringList>

#include <memory>
#include <unordered_map>
#include <vector>

// Where a document keeps its Details and pictures (not part of the interface).
namespace reports {

class Control;

// An append-only scratch store: a temporary file in the given folder, and memory
// for whatever the file cannot take. When the file cannot be made (no temporary
// folder, no right to write there) everything stays in memory; when a write to it
// fails (disk full) the bytes it already holds stay there and the rest go to
// memory, so nothing taken is lost either way.
class Spool
{
public:
    explicit Spool(const QString &folder = QDir::tempPath());
    ~Spool();
    qint64 append(const QByteArray &bytes); // returns the offset
    QByteArray read(qint64 offset, qint32 length) const;
    qint64 size() const { return m_end; }
    // Whether new bytes go to the file (false once they go to memory).
    bool onDisk() const { return m_file && !m_fileFailed; }

private:
    std::unique_ptr<QFile> m_file; // bytes [0, m_fileEnd)
    qint64 m_fileEnd = 0;
    bool m_fileFailed = false;
    QByteArray m_memory; // bytes from m_fileEnd on
    qint64 m_end = 0;
    mutable bool m_atEnd = true;
};

struct Placement
{
    int page = 0;
    QPointF origin;             // twips on the page
    QRectF clip;                // twips on the page
    int subReport = -1;         // index into the name table, -1 for the report's own Details
    int subject = -1;           // index into the name table, -1 when the report named none
    double printableBottom = 0; // twips from the Detail's top (Section::printableBottom)
    // The code of the Detail that needs the finest printer: the twips its modules
    // share (0 or less: its box has no room for any), how many (0: a value no code
    // can carry) and the dots a module needs (0 for a Detail without codes).
    float codeSpan = 0;
    int codeModules = 0;
    int codeDots = 0;
    qint64 offset = 0;
    qint32 length = 0;
};

// Pictures of a run, each kept once. A picture seen a second time (a logo or a
// background set once and shown on every card) stays in memory and is handed out
// as the same QImage; a large picture seen once (a student's photo) goes to the
// spool and is read back when its page is drawn (raw pixels for the first 512 MB
// of the file, about 1,900 photo frames; encoded beyond that and in memory).
class PicturePool
{
public:
    // Pictures are prepared for this resolution: larger ones are scaled down to it.
    static constexpr double printDpi = 300.0;

    // Pictures go to the spool as raw pixels while it holds less than rawBytes and
    // writes to its file, as JPEG (PNG with alpha) after that.
    explicit PicturePool(Spool &spool, qint64 rawBytes = 512LL * 1024 * 1024);

    // Returns the id of the picture prepared for a frame of the given size in
    // twips with the given fit, or -1 for a null picture.
    int add(const QImage &picture, QSizeF frameTwips, int fit);
    QImage picture(int id) const;

    // The size a picture is kept at for a frame (pure arithmetic).
    static QSize preparedSize(QSize picture, QSizeF frameTwips, int fit, double dpi = printDpi);

private:
    struct Key
    {
        qint64 source;
        int width;
        int height;
        bool operator==(const Key &) const = default;
    };
    struct KeyHash
    {
        size_t operator()(const Key &k) const noexcept
        {
            return std::hash<qint64>()(k.source) ^ (size_t(k.width) << 20) ^ size_t(k.height);
        }
    };
    struct Entry
    {
        QImage image; // null while it waits in the spool
        qint64 offset = -1;
        qint32 length = 0;
    };

    static QImage prepare(const QImage &picture, QSize size);
    static QImage unspill(const QByteArray &bytes);
    void spill(Entry &entry, const QImage &image);

    Spool &m_spool;
    qint64 m_rawBytes;
    std::unordered_map<Key, int, KeyHash> m_ids;
    std::vector<Entry> m_entries;
};

class DocumentStore
{
public:
    DocumentStore();
    ~DocumentStore();

    PicturePool &pictures() { return *m_pictures; }
    const PicturePool &pictures() const { return *m_pictures; }

    int nameIndex(const QString &name);
    const QString &name(int index) const { return m_names.at(index); }

    // Copies the controls as they stand and appends them to the spool.
    Placement write(const std::vector<std::unique_ptr<Control>> &controls);
    // `whole` (when given) becomes false when the Detail or one of its pictures could not be read back.
    std::vector<ControlSnapshot> read(const Placement &placement, bool *whole = nullptr) const;

    std::vector<Placement> placements;

private:
    Spool m_spool;
    std::unique_ptr<PicturePool> m_pictures;
    QStringList m_names;
    QHash<QString, int> m_nameIndexes;
};

} // namespace reports
