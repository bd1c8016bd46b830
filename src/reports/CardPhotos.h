#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QThreadPool>

#include <QFuture>
#include <atomic>
#include <condition_variable>
#include <list>
#include <map>
#include <memory>
#include <mutex>

namespace reports {

// The student photos of one card run. Each photo is decoded on a worker thread
// ahead of its card, at the size it is printed at (JPEG's scaled decoding, then a
// smooth shrink) and turned upright as its orientation tag asks. Files with the
// same bytes (one photo under several NIS) are decoded once and handed out as the
// same QImage, so a document keeps and a PDF embeds it once. Every photo comes in through
// the picture door (imaging::PictureDoor). A run holds at most the photos it is drawing: the
// decodes under way together stay within decodeBudget (one larger than that runs alone), the
// pictures kept for files seen again within keptBytes, each at its print size.
//
//   CardPhotos photos(frameTwips, fit, placeholderPath);
//   photos.request(2, nis2); photos.request(3, nis3);   // the coming cards
//   QImage p = photos.take(1, nis1);                     // waits for card 1
class CardPhotos
{
public:
    // Photos are sized for a frame of `frameTwips` with the picture fit `fit` at
    // print resolution; a file that gives no picture shows `placeholder` instead.
    CardPhotos(QSizeF frameTwips, int fit, QString placeholder);
    ~CardPhotos(); // waits for the workers
    CardPhotos(const CardPhotos &) = delete;
    CardPhotos &operator=(const CardPhotos &) = delete;

    // What a card shows in its photo frame, and whether it is the student's own photo.
    struct Photo
    {
        enum Source { Own, Missing, Unreadable }; // no file; a file that gives no whole picture
        QImage picture;                           // the placeholder when not Own (null when it gives none either)
        Source source = Own;
    };

    // Starts preparing the photo of card `card`: the student's photo file (findPhotoFile).
    void request(int card, const QString &nis);
    bool requested(int card) const { return m_pending.count(card) != 0; }
    // The photo of card `card`; requests it first when it was not.
    Photo take(int card, const QString &nis);

    // Pictures decoded so far: one per distinct file content.
    int decodeCount() const { return m_decodes.load(); }
    // The most bytes this run has held at once: files read, decodes under way (their
    // decoder's buffers and pictures, as PictureDoor::workingBytes counts them) and pictures kept.
    qint64 peakHeldBytes() const { return m_peakHeld.load(); }

    // A picture file as it is printed in the frame; null when it cannot be read or
    // does not hold the whole picture (cut short, damaged inside).
    static QImage decode(const QByteArray &bytes, QSizeF frameTwips, int fit);

    // Decoded pictures kept for files seen again, in bytes of pixels.
    static constexpr qsizetype keptBytes = 32 * 1024 * 1024;
    // The decodes under way at once hold no more than this (one larger runs alone).
    static constexpr qint64 decodeBudget = qint64(64) * 1024 * 1024;

private:
    struct ContentKey
    {
        qint64 size;
        size_t first;
        size_t second;
        auto operator<=>(const ContentKey &) const = default;
    };
    struct Kept;

    Photo prepare(const QString &path);
    QImage pictureOf(const QByteArray &bytes);
    QByteArray readHeld(const QString &path);
    void hold(qint64 bytes);
    // Waits until `bytes` more fit the decode budget (or nothing else is decoding), then holds them.
    void beginDecode(qint64 bytes);
    void endDecode(qint64 bytes);

    const QSizeF m_frame;
    const int m_fit;
    const QString m_placeholder;
    QThreadPool m_workers;
    std::map<int, QFuture<Photo>> m_pending;
    std::atomic<int> m_decodes{0};

    std::mutex m_mutex; // guards what follows
    std::map<ContentKey, std::shared_ptr<Kept>> m_kept;
    std::list<ContentKey> m_recent; // most recent first
    qsizetype m_keptBytes = 0;

    std::mutex m_budgetMutex; // guards what follows
    std::condition_variable m_budgetFreed;
    qint64 m_decoding = 0; // working bytes of the decodes under way
    std::atomic<qint64> m_held{0};
    std::atomic<qint64> m_peakHeld{0};
};

} // namespace reports
