#include "reports/CardPhotos.h"

#include "data/Files.h"
#include "imaging/PictureDoor.h"
#include "imaging/ScaledHere.h"
#include "reports/engine/Image.h"

#include <QFile>
#include <QHashFunctions>

#include <sys/stat.h>

#include <future>
#include <new>
#include <system_error>
#include <utility>

namespace reports {

namespace {

const QString outOfMemory = QStringLiteral("memori tidak cukup untuk membaca foto");

} // namespace

struct CardPhotos::Made
{
    QImage picture;
    QString failure;     // not empty: no picture could be made, and why
    bool noFile = false; // no file under the name
};

// What a card holds of the budget: its file's bytes from its read on, and its decode's memory
// from its decode on; all given back when it goes.
class CardPhotos::Hold
{
public:
    Hold(CardPhotos *photos, qint64 bytes) : m_photos(photos), m_bytes(bytes) {}
    Hold(Hold &&other) noexcept
        : m_photos(std::exchange(other.m_photos, nullptr)), m_bytes(other.m_bytes), m_reading(other.m_reading)
    {
    }
    Hold &operator=(Hold &&) = delete;
    ~Hold()
    {
        if (m_photos)
            m_photos->release(*this);
    }

private:
    friend class CardPhotos;
    CardPhotos *m_photos;
    qint64 m_bytes;
    bool m_reading = true; // between its read and its decode
};

struct CardPhotos::Kept
{
    std::shared_future<Made> picture;
    qsizetype bytes = 0;
    std::list<ContentKey>::iterator recent;
};

struct CardPhotos::Job
{
    enum State { Queued, Running, Done };
    int card = 0;
    QString nis;
    State state = Queued;
    Photo photo;
};

CardPhotos::CardPhotos(QSizeF frameTwips, int fit, QString placeholder, int workers)
    : m_frame(frameTwips), m_fit(fit), m_placeholder(std::move(placeholder)),
      m_maxWorkers(workers >= 0 ? workers : std::max(1, int(std::thread::hardware_concurrency())))
{
}

CardPhotos::~CardPhotos()
{
    {
        std::lock_guard lock(m_jobsMutex);
        m_stopping = true;
        m_queue.clear();
    }
    m_jobQueued.notify_all();
    for (std::thread &t : m_threads)
        t.join();
}

bool CardPhotos::requested(int card) const
{
    std::lock_guard lock(m_jobsMutex);
    return m_jobs.count(card) != 0;
}

void CardPhotos::request(int card, const QString &nis)
{
    std::lock_guard lock(m_jobsMutex);
    if (m_jobs.count(card) != 0)
        return;
    auto job = std::make_shared<Job>();
    job->card = card;
    job->nis = nis;
    m_jobs.emplace(card, job);
    m_queue.push_back(job);
    if (int(m_threads.size()) < m_maxWorkers) {
        try {
            m_threads.emplace_back([this] { work(); });
        } catch (const std::system_error &) {
            // No thread more: the ones running and the caller make the photos.
        } catch (const std::bad_alloc &) {
        }
    }
    m_jobQueued.notify_one();
}

CardPhotos::Photo CardPhotos::take(int card, const QString &nis)
{
    request(card, nis);
    std::unique_lock lock(m_jobsMutex);
    const std::shared_ptr<Job> job = m_jobs.at(card);
    m_jobs.erase(card);
    if (job->state == Job::Queued) {
        // Not begun by any worker: made here, at once.
        std::erase(m_queue, job);
        job->state = Job::Running;
        setOut(card);
        lock.unlock();
        runJob(card, *job);
        lock.lock();
        job->state = Job::Done;
    }
    m_jobDone.wait(lock, [&] { return job->state == Job::Done; });
    return std::move(job->photo);
}

void CardPhotos::work()
{
    std::unique_lock lock(m_jobsMutex);
    for (;;) {
        m_jobQueued.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
        if (m_stopping)
            return;
        const std::shared_ptr<Job> job = m_queue.front();
        m_queue.pop_front();
        job->state = Job::Running;
        // On its way from the moment it leaves the queue: no later card can come to its
        // decode before this one is counted.
        setOut(job->card);
        lock.unlock();
        runJob(job->card, *job);
        lock.lock();
        job->state = Job::Done;
        m_jobDone.notify_all();
    }
}

void CardPhotos::runJob(int card, Job &job)
{
    struct Arrived
    {
        CardPhotos *photos;
        int card;
        ~Arrived() { photos->passed(card); } // also when the photo needed no decode, or failed
    } arrived{this, card};
    try {
        // Finding the file may list the photos folder: the worker does that too.
        job.photo = prepare(card, findPhotoFile(job.nis));
    } catch (const std::bad_alloc &) {
        job.photo = Photo{QImage(), Photo::Failed, outOfMemory};
    } catch (const std::exception &e) {
        job.photo = Photo{QImage(), Photo::Failed, QString::fromLocal8Bit(e.what())};
    } catch (...) {
        job.photo = Photo{QImage(), Photo::Failed, QStringLiteral("kesalahan yang tidak dikenal")};
    }
}

CardPhotos::Photo CardPhotos::prepare(int card, const QString &path)
{
    const Made own = photoOf(card, path);
    if (!own.failure.isEmpty())
        return Photo{QImage(), Photo::Failed, own.failure};
    if (!own.picture.isNull())
        return Photo{own.picture, Photo::Own, QString()};
    const Made placeholder = photoOf(card, m_placeholder);
    if (!placeholder.failure.isEmpty())
        return Photo{QImage(), Photo::Failed, placeholder.failure};
    return Photo{placeholder.picture, own.noFile ? Photo::Missing : Photo::Unreadable, QString()};
}

// The picture of the file at `path`, read through the picture door once its bytes fit the
// budget. A file that cannot be read (its folder refused, a read error, a file that changes
// while read) makes no card, named by the door's reason; one that gives no picture shows the
// placeholder.
CardPhotos::Made CardPhotos::photoOf(int card, const QString &path)
{
    if (path.isEmpty())
        return Made{QImage(), QString(), true};
    // The bytes the door will read, known before it reads them: none for what it refuses by
    // its size or its kind alone.
    struct stat info;
    const imaging::PictureDoor::Row &door = imaging::PictureDoor::row(imaging::Door::CardPhoto);
    const qint64 size = ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) &&
                                info.st_size <= door.maxBytes
                            ? qint64(info.st_size)
                            : 0;
    Hold hold = beginRead(card, size);
    imaging::PictureDoor::FileBytes file = imaging::PictureDoor::readFile(imaging::Door::CardPhoto, path);
    if (file.refused.refused()) {
        switch (file.refused.reason) {
        case imaging::PictureDoor::Reason::Missing: return Made{QImage(), QString(), true};
        case imaging::PictureDoor::Reason::Unreadable: return Made{QImage(), file.refused.text};
        case imaging::PictureDoor::Reason::OutOfMemory: return Made{QImage(), outOfMemory};
        default: return {}; // over the cap, no picture, too much work from its start
        }
    }
    return pictureOf(std::move(file.bytes), hold);
}

void CardPhotos::setOut(int card)
{
    std::lock_guard lock(m_budgetMutex);
    m_onTheirWay.insert(card);
}

void CardPhotos::passed(int card)
{
    {
        std::lock_guard lock(m_budgetMutex);
        const auto found = m_onTheirWay.find(card);
        if (found == m_onTheirWay.end())
            return;
        m_onTheirWay.erase(found);
    }
    m_budgetFreed.notify_all(); // a later card may have waited for this one
}

CardPhotos::Hold CardPhotos::beginRead(int card, qint64 bytes)
{
    std::unique_lock lock(m_budgetMutex);
    if (const auto found = m_onTheirWay.find(card); found != m_onTheirWay.end())
        m_onTheirWay.erase(found);
    const auto waiting = m_waiting.insert(card);
    // Its own arrival may be what a later card waited for.
    m_budgetFreed.notify_all();
    m_budgetFreed.wait(lock, [&] {
        const bool first = m_waiting.begin() == waiting && (m_onTheirWay.empty() || *m_onTheirWay.begin() > card);
        return first && !m_reading && (m_held == 0 || m_held + bytes <= decodeBudget);
    });
    m_waiting.erase(waiting);
    m_reading = true;
    m_held += bytes;
    return Hold(this, bytes);
}

void CardPhotos::beginDecode(Hold &hold, qint64 bytes)
{
    std::unique_lock lock(m_budgetMutex);
    m_budgetFreed.wait(lock, [&] { return m_held == hold.m_bytes || m_held + bytes <= decodeBudget; });
    m_held += bytes;
    hold.m_bytes += bytes;
    hold.m_reading = false;
    m_reading = false;
    // The next card may read beside this one.
    lock.unlock();
    m_budgetFreed.notify_all();
}

void CardPhotos::release(Hold &hold)
{
    {
        std::lock_guard lock(m_budgetMutex);
        m_held -= hold.m_bytes;
        if (hold.m_reading)
            m_reading = false;
        hold.m_bytes = 0;
        hold.m_reading = false;
    }
    m_budgetFreed.notify_all();
}

CardPhotos::Made CardPhotos::pictureOf(QByteArray bytes, Hold &hold)
{
    if (bytes.isEmpty())
        return {};
    // One pass over the bytes, keyed with the process's random seed: no file can be made
    // to share another's key.
    const ContentKey key{bytes.size(), qHash(QByteArrayView(bytes), QHashSeed::globalSeed())};
    std::promise<Made> promise;
    std::shared_ptr<Kept> kept;
    {
        std::lock_guard lock(m_mutex);
        auto found = m_kept.find(key);
        if (found != m_kept.end()) {
            kept = found->second;
            m_recent.splice(m_recent.begin(), m_recent, kept->recent);
        } else {
            kept = std::make_shared<Kept>();
            kept->picture = promise.get_future().share();
            m_recent.push_front(key);
            kept->recent = m_recent.begin();
            m_kept.emplace(key, kept);
            kept.reset(); // this worker decodes it
        }
    }
    if (kept) { // the same bytes again: the first worker's picture, which is under way or made
        bytes = QByteArray();
        release(hold);
        return kept->picture.get();
    }

    Made made;
    try {
        // Looked at once: the plan says what the decode holds, at the scale it runs at, and is
        // what is opened.
        const imaging::PictureDoor::Plan plan =
            imaging::PictureDoor::plan(imaging::Door::CardPhoto, bytes, QString(), doorOptions());
        if (plan.refused.refused()) {
            if (plan.refused.reason == imaging::PictureDoor::Reason::OutOfMemory)
                made = Made{QImage(), outOfMemory};
        } else {
            beginDecode(hold, plan.workingBytes);
            try {
                made = decodeMade(plan, bytes);
            } catch (const std::bad_alloc &) {
                made = Made{QImage(), outOfMemory};
            }
        }
    } catch (const std::bad_alloc &) {
        made = Made{QImage(), outOfMemory};
    }
    bytes = QByteArray();
    release(hold);
    promise.set_value(made);

    std::lock_guard lock(m_mutex);
    auto self = m_kept.find(key);
    if (self != m_kept.end()) {
        if (!made.failure.isEmpty()) {
            // Not kept: the next card with these bytes tries again.
            m_recent.erase(self->second->recent);
            m_kept.erase(self);
        } else {
            self->second->bytes = made.picture.sizeInBytes();
            m_keptBytes += self->second->bytes;
        }
    }
    // Forget the pictures seen longest ago once too many are kept; a picture still
    // being decoded is not counted yet and stays.
    while (m_keptBytes > keptBytes && m_recent.size() > 1) {
        auto oldest = m_kept.find(m_recent.back());
        if (oldest->second->picture.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            break;
        m_keptBytes -= oldest->second->bytes;
        m_kept.erase(oldest);
        m_recent.pop_back();
    }
    return made;
}

// Decoded no larger than needed to cover the frame at print resolution (a JPEG at 1/2, 1/4 or
// 1/8 of its size, the decoder then skipping most of the work), then shrunk smoothly to its
// print size.
imaging::PictureDoor::Options CardPhotos::doorOptions() const
{
    imaging::PictureDoor::Options options;
    if (m_fit != Image::Clip)
        options.cover = Image::printSize(QSize(1 << 24, 1 << 24), m_frame, Image::Stretch);
    return options;
}

CardPhotos::Made CardPhotos::decodeMade(const imaging::PictureDoor::Plan &plan, const QByteArray &bytes) const
{
    const imaging::PictureDoor::Opened opened = imaging::PictureDoor::open(plan, bytes, QString(), doorOptions());
    if (opened.reason == imaging::PictureDoor::Reason::OutOfMemory)
        return Made{QImage(), outOfMemory};
    if (!opened || opened.picture.isNull())
        return {};
    QImage picture = opened.picture;
    // The picture is already upright, and may be decoded at a fraction of its size: it is printed
    // at the size its whole upright picture gives (a phone's portrait photo is stored sideways,
    // its stored size the other way round). A clipped picture is printed as decoded.
    const QSize whole = plan.upright().isValid() ? plan.upright() : picture.size();
    const QSize target = Image::printSize(m_fit == Image::Clip ? picture.size() : whole, m_frame, m_fit);
    const bool mono = picture.format() == QImage::Format_Mono || picture.format() == QImage::Format_MonoLSB;
    if (!mono && picture.size() != target) {
        picture = imaging::scaledHere(picture, target);
        if (picture.isNull()) // the smaller picture's memory was refused
            return Made{QImage(), outOfMemory};
    }
    return Made{picture, QString()};
}

} // namespace reports
