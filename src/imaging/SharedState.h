#pragma once

#include "imaging/standin/ByteStream.h"
#include "imaging/standin/GpImage.h"
#include "imaging/standin/Graphics.h"
#include "imaging/standin/StdPicture.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

namespace imaging {

class stdPicEx2;
class HookedRoutines;

// What a managed picture keeps beside its own bitmap or icon.
struct ImageDataRecord
{
    standin::GpImagePtr gdipImage;                            // drawn for the picture
    std::shared_ptr<standin::ImageAttributes> gdipAttributes; // used when drawing
    standin::StreamPtr originalStream;                        // the original file bytes
    qint64 originalSize = 0;
};

struct CallbackRecord
{
    QString pictureKey;
    QPointer<stdPicEx2> owner; // not kept alive by the picture
};

struct HookRecord
{
    quint32 flags = 0;
    std::unique_ptr<ImageDataRecord> imageData;
    std::unique_ptr<CallbackRecord> callback;
};

// The one registry of managed pictures of the process. The first loader creates it; every
// loader and every managed picture holds it, so it outlives them all, and a picture made
// managed through one loader is managed for every other. Records live in numbered slots
// (1-based) that are reused and never renumbered; a picture's record goes with its last
// reference. Single-threaded: used from the user-interface thread only.
class SharedState : public std::enable_shared_from_this<SharedState>
{
public:
    // The registry, made on first use; null when no session can be had (no GUI application).
    static std::shared_ptr<SharedState> acquire();
    // The registry if one exists, without making one.
    static std::shared_ptr<SharedState> existing();

    int hookedCount() const { return m_hooked; }
    int slotCount() const { return int(m_slots.size()); }
    int screenDpi() const { return m_screenDpi; }
    float gdiplusVersion() const { return 1.0f; }

    // Record number of a picture, 0 when it is not managed; ownerVersion gets the version of
    // the loader class that made it managed (0 when not managed).
    int findRecord(const standin::StdPicture *picture, int *ownerVersion = nullptr) const;
    HookRecord *record(const standin::StdPicture *picture);
    quint32 flags(const standin::StdPicture *picture) const;
    // Answers the previous flags; nothing happens for a picture that is not managed.
    quint32 setFlags(const standin::StdPicture *picture, quint32 flags);
    ImageDataRecord *imageData(const standin::StdPicture *picture);
    CallbackRecord *callback(const standin::StdPicture *picture);
    std::unique_ptr<ImageDataRecord> takeImageData(const standin::StdPicture *picture);
    void setImageData(const standin::StdPicture *picture, std::unique_ptr<ImageDataRecord> data);
    std::unique_ptr<CallbackRecord> takeCallback(const standin::StdPicture *picture);
    void setCallback(const standin::StdPicture *picture, std::unique_ptr<CallbackRecord> callback);
    // The kept original bytes, read through a second stream so the kept one does not move.
    QByteArray readOriginalBytes(const standin::StdPicture *picture) const;
    QList<const standin::StdPicture *> managedPictures() const;

    // Makes the picture managed: its drawing and release go through the shared routines.
    bool hookPicture(standin::StdPicture &picture, quint32 flags, standin::GpImagePtr image, standin::StreamPtr stream,
                     qint64 byteCount, int ownerVersion);
    // Takes the picture back: callbacks removed, plain drawing restored, record removed.
    void unhookPicture(standin::StdPicture &picture);
    // Removes a record and everything it holds; true when there was one.
    bool removeRecord(const standin::StdPicture *picture);

private:
    SharedState();
    struct Slot
    {
        const standin::StdPicture *key = nullptr;
        int ownerVersion = 0;
        HookRecord record;
    };
    int slotIndex(const standin::StdPicture *picture) const;
    std::shared_ptr<HookedRoutines> routines();

    std::vector<Slot> m_slots;
    int m_hooked = 0;
    int m_screenDpi = 96;
    std::weak_ptr<HookedRoutines> m_routines;
};

} // namespace imaging
