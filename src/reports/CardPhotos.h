#pragma once

#include "imaging/PictureDoor.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <condition_variable>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace reports {

// The student photos of one card run. Each photo is decoded on a worker thread
// ahead of its card, at the size it is printed at (JPEG's scaled decoding, then a
// smooth shrink) and turned upright as its orientation tag asks. Files with the
// same bytes (one photo under several NIS) are decoded once and handed out as the
// same QImage, so a document keeps and a PDF embeds it once. Every photo comes in through
// the picture door (imaging::PictureDoor), which reads its file too. A run holds at most the
// photos it is drawing: a photo file's bytes and its decode together stay within decodeBudget
// beside the others under way (one larger than that runs alone), the pictures kept for files
// seen again within keptBytes, each at its print size. A file is read only once its bytes fit
// the budget, and one card at a time is between its read and its decode, so no worker holds a
// phone photo's 30 MB while it waits for its turn. Reads, and so decodes, begin in card order:
// a card waits while an earlier card being prepared has not come to its own, so the first
// page's photos come first however many later cards are under way.
// A photo the workers have not begun when its card is taken is made by the caller itself,
// so a run goes on when no worker could be started.
//
//   CardPhotos photos(frameTwips, fit, placeholderPath);
//   photos.request(2, nis2); photos.request(3, nis3);   // the coming cards
//   QImage p = photos.take(1, nis1);                     // waits for card 1
class CardPhotos
{
public:
    // Photos are sized for a frame of `frameTwips` with the picture fit `fit` at
    // print resolution; a file that gives no picture shows `placeholder` instead.
    // At most `workers` threads decode ahead (by default one a processor).
    CardPhotos(QSizeF frameTwips, int fit, QString placeholder, int workers = -1);
    ~CardPhotos(); // waits for the workers
    CardPhotos(const CardPhotos &) = delete;
    CardPhotos &operator=(const CardPhotos &) = delete;

    // What a card shows in its photo frame, and whether it is the student's own photo.
    struct Photo
    {
        // No file; a file that gives no whole picture (the placeholder is shown, as designed);
        // the photo could not be made at all (memory ran out, the file could not be read):
        // the card is not whole.
        enum Source { Own, Missing, Unreadable, Failed };
        QImage picture; // the placeholder when Missing or Unreadable (null when it gives none either)
        Source source = Own;
        QString failure; // for Failed: why, in the clerk's words
    };

    // Starts preparing the photo of card `card`: the student's photo file (findPhotoFile).
    void request(int card, const QString &nis);
    bool requested(int card) const;
    // The photo of card `card`; requests it first when it was not.
    Photo take(int card, const QString &nis);

    // Decoded pictures kept for files seen again, in bytes of pixels.
    static constexpr qsizetype keptBytes = 32 * 1024 * 1024;
    // The photo files read and the decodes under way hold no more than this at once (one
    // larger runs alone).
    static constexpr qint64 decodeBudget = qint64(64) * 1024 * 1024;

private:
    struct ContentKey
    {
        qint64 size;
        size_t hash;
        auto operator<=>(const ContentKey &) const = default;
    };
    struct Kept;
    struct Job;
    struct Made; // a picture, or why none could be made
    class Hold;

    void work();
    void runJob(int card, Job &job);
    Photo prepare(int card, const QString &path);
    Made photoOf(int card, const QString &path);
    Made pictureOf(QByteArray bytes, Hold &hold);
    imaging::PictureDoor::Options doorOptions() const;
    Made decodeMade(const imaging::PictureDoor::Plan &plan, const QByteArray &bytes) const;
    // The budget's order. A card is on its way from the moment its photo is begun until it comes
    // to reading a file or needs none (`passed`). Its read then waits until no earlier card is on
    // its way or waiting, no card is between its read and its decode, and the file's bytes fit
    // the budget (or nothing else is held); its decode then waits until its memory fits beside
    // the file (or nothing else is held). The hold gives all back.
    void setOut(int card);
    void passed(int card);
    Hold beginRead(int card, qint64 bytes);
    void beginDecode(Hold &hold, qint64 bytes);
    void release(Hold &hold);

    const QSizeF m_frame;
    const int m_fit;
    const QString m_placeholder;
    const int m_maxWorkers;

    mutable std::mutex m_jobsMutex; // guards what follows
    std::condition_variable m_jobQueued;
    std::condition_variable m_jobDone;
    std::map<int, std::shared_ptr<Job>> m_jobs; // requested and not yet taken
    std::deque<std::shared_ptr<Job>> m_queue;   // not yet begun, in card order
    std::vector<std::thread> m_threads;
    bool m_stopping = false;

    std::mutex m_mutex; // guards what follows
    std::map<ContentKey, std::shared_ptr<Kept>> m_kept;
    std::list<ContentKey> m_recent; // most recent first
    qsizetype m_keptBytes = 0;

    std::mutex m_budgetMutex; // guards what follows
    std::condition_variable m_budgetFreed;
    qint64 m_held = 0;               // bytes of the files read and the decodes under way
    bool m_reading = false;          // a card is between its read and its decode
    std::multiset<int> m_onTheirWay; // cards begun that have not come to a read yet
    std::multiset<int> m_waiting;    // cards waiting for their read to begin
};

} // namespace reports
