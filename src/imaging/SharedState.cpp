/*
 * Keeps the process-wide registry of managed pictures, a weakly held single instance made only
 * under a GUI application, whose slot vector maps each picture pointer to its flags, image data
 * and callback record. Lookups scan the slots from the top and find nothing while no picture is
 * hooked. hookPicture fills the highest free slot or grows the vector by three, and removeRecord
 * empties a slot and clears the whole vector when the last picture goes. The hooked routines are
 * shared through a weak pointer and made again once no holder is left.
 */
#include "imaging/SharedState.h"

#include "imaging/HookedRoutines.h"
#include "imaging/ImageFlags.h"
#include "imaging/standin/SystemInfo.h"

#include <QGuiApplication>

namespace imaging {

using namespace standin;

namespace {

std::weak_ptr<SharedState> &theState()
{
    // Weak, so the registry lives only while something holds it; after all holders let go, acquire
    // makes a fresh one.
    static std::weak_ptr<SharedState> state;
    return state;
}

constexpr int SlotGrowth = 3;

} // namespace

SharedState::SharedState() : m_screenDpi(SystemInfo::screenDpi()) {}

std::shared_ptr<SharedState> SharedState::acquire()
{
    if (auto s = theState().lock())
        return s;
    // Without a GUI application no registry is made and callers get null.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return nullptr;
    std::shared_ptr<SharedState> s(new SharedState);
    theState() = s;
    return s;
}

std::shared_ptr<SharedState> SharedState::existing()
{
    return theState().lock();
}

int SharedState::slotIndex(const StdPicture *picture) const
{
    if (!picture || m_hooked == 0)
        return -1;
    for (int i = int(m_slots.size()) - 1; i >= 0; --i)
        if (m_slots[size_t(i)].key == picture)
            return i;
    return -1;
}

int SharedState::findRecord(const StdPicture *picture, int *ownerVersion) const
{
    const int i = slotIndex(picture);
    if (ownerVersion)
        *ownerVersion = i >= 0 ? m_slots[size_t(i)].ownerVersion : 0;
    // The 0-based slot index becomes the 1-based record number: slot 2 is record 3, and not found
    // (-1) becomes 0.
    return i + 1;
}

HookRecord *SharedState::record(const StdPicture *picture)
{
    const int i = slotIndex(picture);
    return i >= 0 ? &m_slots[size_t(i)].record : nullptr;
}

quint32 SharedState::flags(const StdPicture *picture) const
{
    const int i = slotIndex(picture);
    return i >= 0 ? m_slots[size_t(i)].record.flags : 0;
}

quint32 SharedState::setFlags(const StdPicture *picture, quint32 flags)
{
    HookRecord *r = record(picture);
    if (!r)
        return 0;
    const quint32 previous = r->flags;
    r->flags = flags;
    return previous;
}

ImageDataRecord *SharedState::imageData(const StdPicture *picture)
{
    HookRecord *r = record(picture);
    return r ? r->imageData.get() : nullptr;
}

CallbackRecord *SharedState::callback(const StdPicture *picture)
{
    HookRecord *r = record(picture);
    return r ? r->callback.get() : nullptr;
}

std::unique_ptr<ImageDataRecord> SharedState::takeImageData(const StdPicture *picture)
{
    HookRecord *r = record(picture);
    // Moving out leaves the slot hooked, its record now without image data.
    return r ? std::move(r->imageData) : nullptr;
}

void SharedState::setImageData(const StdPicture *picture, std::unique_ptr<ImageDataRecord> data)
{
    if (HookRecord *r = record(picture))
        r->imageData = std::move(data);
}

std::unique_ptr<CallbackRecord> SharedState::takeCallback(const StdPicture *picture)
{
    HookRecord *r = record(picture);
    return r ? std::move(r->callback) : nullptr;
}

void SharedState::setCallback(const StdPicture *picture, std::unique_ptr<CallbackRecord> callback)
{
    if (HookRecord *r = record(picture))
        r->callback = std::move(callback);
}

QByteArray SharedState::readOriginalBytes(const StdPicture *picture) const
{
    const int i = slotIndex(picture);
    if (i < 0)
        return {};
    const ImageDataRecord *data = m_slots[size_t(i)].record.imageData.get();
    if (!data || !data->originalStream)
        return {};
    const StreamPtr reader = data->originalStream->clone();
    // Reads originalSize bytes from offset 0 of the clone, whatever position the kept stream is
    // at.
    reader->seek(0);
    return reader->read(data->originalSize);
}

QList<const StdPicture *> SharedState::managedPictures() const
{
    QList<const StdPicture *> out;
    if (m_hooked == 0)
        return out;
    for (const Slot &s : m_slots)
        if (s.key)
            out.append(s.key);
    return out;
}

std::shared_ptr<HookedRoutines> SharedState::routines()
{
    if (auto r = m_routines.lock())
        return r;
    // shared_from_this needs the registry to be owned by a shared_ptr, which the private
    // constructor and acquire ensure.
    auto r = std::make_shared<HookedRoutines>(shared_from_this());
    m_routines = r;
    return r;
}

bool SharedState::hookPicture(StdPicture &picture, quint32 flags, GpImagePtr image, StreamPtr stream, qint64 byteCount,
                              int ownerVersion)
{
    // A picture hooked again loses its old record, callback included, before it gets a new one.
    if (findRecord(&picture) > 0)
        unhookPicture(picture);

    std::unique_ptr<ImageDataRecord> data;
    // No image data record is made when neither image nor stream is given; byteCount is kept only
    // with a stream.
    if (image || stream) {
        data = std::make_unique<ImageDataRecord>();
        data->gdipImage = std::move(image);
        if (stream) {
            data->originalStream = std::move(stream);
            data->originalSize = byteCount;
        }
    }

    // The highest free slot, or three new ones.
    int free = -1;
    // Searched only while something is hooked. Example: with 0 slots the vector grows to 3 and
    // slot 2 (record 3) is used; with slots 0 to 2 all taken it grows to 6 and slot 5 is used.
    for (int i = int(m_slots.size()) - 1; i >= 0 && m_hooked > 0; --i) {
        if (!m_slots[size_t(i)].key) {
            free = i;
            break;
        }
    }
    if (m_hooked == 0)
        m_slots.clear();
    if (free < 0) {
        const size_t s = m_slots.size();
        m_slots.resize(s + SlotGrowth);
        free = int(s + SlotGrowth - 1);
    }
    Slot &slot = m_slots[size_t(free)];
    slot.key = &picture;
    slot.ownerVersion = ownerVersion;
    slot.record = HookRecord{};
    slot.record.imageData = std::move(data);
    slot.record.flags = flags;
    ++m_hooked;
    picture.setHooks(routines());
    return true;
}

void SharedState::unhookPicture(StdPicture &picture)
{
    HookRecord *r = record(&picture);
    if (!r)
        return;
    r->callback.reset();
    // The callback and its flag bits go before the hooks are taken off and the record is removed.
    r->flags &= ~(ImageFlag::CallbackMask);
    picture.setHooks(nullptr);
    removeRecord(&picture);
}

bool SharedState::removeRecord(const StdPicture *picture)
{
    const int i = slotIndex(picture);
    if (i < 0)
        return false;
    // Release what the record holds only after the slot is free, in case a release calls back.
    HookRecord gone = std::move(m_slots[size_t(i)].record);
    m_slots[size_t(i)] = Slot{};
    --m_hooked;
    // With no picture left the vector is emptied, so the next hook starts over with three fresh
    // slots.
    if (m_hooked == 0)
        m_slots.clear();
    gone.flags = 0;
    return true;
}

} // namespace imaging
