#include "reports/CardPhotos.h"

#include "data/Files.h"
#include "imaging/PictureDoor.h"
#include "platform/SystemReason.h"
#include "reports/engine/Image.h"

#include <QFile>
#include <QHashFunctions>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <future>
#include <new>
#include <system_error>

namespace reports {

namespace {

const QString outOfMemory = QStringLiteral("memori tidak cukup untuk membaca foto");

} // namespace

struct CardPhotos::Made
{
    QImage picture;
    QString failure; // not empty: no picture could be made, and why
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

struct CardPhotos::Read
{
    enum Outcome { Bytes, NoFile, NotUsable, Failed };
    Outcome outcome = NoFile;
    QByteArray bytes;
    QString failure;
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
    // The picture of a file; false with `photo` failed when the job could not make it.
    const auto pictureFrom = [this, card](const Read &read, Photo *photo) {
        if (read.outcome == Read::Failed) {
            *photo = Photo{QImage(), Photo::Failed, read.failure};
            return false;
        }
        if (read.outcome == Read::Bytes) {
            const Made made = pictureOf(card, read.bytes);
            if (!made.failure.isEmpty()) {
                *photo = Photo{QImage(), Photo::Failed, made.failure};
                return false;
            }
            photo->picture = made.picture;
        }
        return true;
    };
    Photo photo;
    const Read read = readPhoto(path);
    if (!pictureFrom(read, &photo))
        return photo;
    if (photo.picture.isNull()) {
        photo.source = read.outcome == Read::NoFile ? Photo::Missing : Photo::Unreadable;
        pictureFrom(readPhoto(m_placeholder), &photo);
    }
    return photo;
}

// The file's bytes, read by its own size (never a buffer of the door's whole cap), from a
// regular file only: a pipe or a device under a photo's name must not hang or flood the run.
CardPhotos::Read CardPhotos::readPhoto(const QString &path)
{
    Read read;
    if (path.isEmpty())
        return read;
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return read;
        read.outcome = Read::Failed;
        read.failure = QStringLiteral("file foto tidak dapat dibuka: %1").arg(SystemReason::fromErrno(error));
        return read;
    }
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        read.outcome = Read::NotUsable;
        return read;
    }
    const qint64 size = st.st_size;
    if (size <= 0 || size > imaging::PictureDoor::row(imaging::Door::CardPhoto).maxBytes) {
        read.outcome = Read::NotUsable; // empty, or over the door's cap: the door would refuse it
        return read;
    }
    read.bytes = QByteArray(qsizetype(size), Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, read.bytes.data() + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            read.outcome = Read::Failed;
            read.failure = QStringLiteral("file foto tidak dapat dibaca: %1").arg(SystemReason::fromErrno(errno));
            read.bytes.clear();
            return read;
        }
        if (n == 0)
            break; // the file became shorter meanwhile: what it holds now
        done += n;
    }
    read.bytes.truncate(qsizetype(done));
    read.outcome = Read::Bytes;
    return read;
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

void CardPhotos::beginDecode(int card, qint64 bytes)
{
    std::unique_lock lock(m_budgetMutex);
    if (const auto found = m_onTheirWay.find(card); found != m_onTheirWay.end())
        m_onTheirWay.erase(found);
    const auto waiting = m_waiting.insert(card);
    // Its own arrival may be what a later card waited for.
    m_budgetFreed.notify_all();
    m_budgetFreed.wait(lock, [&] {
        const bool first = m_waiting.begin() == waiting && (m_onTheirWay.empty() || *m_onTheirWay.begin() > card);
        return first && (m_decoding == 0 || m_decoding + bytes <= decodeBudget);
    });
    m_waiting.erase(waiting);
    m_decoding += bytes;
    // The next card may fit beside this one.
    lock.unlock();
    m_budgetFreed.notify_all();
}

void CardPhotos::endDecode(qint64 bytes)
{
    {
        std::lock_guard lock(m_budgetMutex);
        m_decoding -= bytes;
    }
    m_budgetFreed.notify_all();
}

CardPhotos::Made CardPhotos::pictureOf(int card, const QByteArray &bytes)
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
    if (kept) { // the same bytes again: the first worker's picture
        passed(card);
        return kept->picture.get();
    }

    Made made;
    try {
        // Looked at once: the plan says what the decode holds, at the scale it runs at, and is
        // what is opened.
        const imaging::PictureDoor::Plan plan =
            imaging::PictureDoor::plan(imaging::Door::CardPhoto, bytes, QString(), doorOptions());
        if (plan.refused.refused()) {
            passed(card);
            if (plan.refused.reason == imaging::PictureDoor::Reason::OutOfMemory)
                made = Made{QImage(), outOfMemory};
        } else {
            const qint64 working = plan.workingBytes + bytes.size();
            beginDecode(card, working);
            try {
                made = decodeMade(plan, bytes);
            } catch (const std::bad_alloc &) {
                made = Made{QImage(), outOfMemory};
            }
            endDecode(working);
        }
    } catch (const std::bad_alloc &) {
        passed(card);
        made = Made{QImage(), outOfMemory};
    }
    ++m_decodes;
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

QImage CardPhotos::decode(const QByteArray &bytes, QSizeF frameTwips, int fit)
{
    CardPhotos photos(frameTwips, fit, QString(), 0);
    const imaging::PictureDoor::Plan plan =
        imaging::PictureDoor::plan(imaging::Door::CardPhoto, bytes, QString(), photos.doorOptions());
    return plan.refused.refused() ? QImage() : photos.decodeMade(plan, bytes).picture;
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
    const QSize target = m_fit == Image::Clip || !opened.declared.isValid()
                             ? Image::printSize(picture.size(), m_frame, m_fit)
                             : Image::printSize(opened.declared, m_frame, m_fit);
    const bool mono = picture.format() == QImage::Format_Mono || picture.format() == QImage::Format_MonoLSB;
    if (!mono && picture.size() != target) {
        picture = picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (picture.isNull()) // Qt's way of saying that the smaller picture's memory was refused
            return Made{QImage(), outOfMemory};
    }
    return Made{picture, QString()};
}

} // namespace reports
