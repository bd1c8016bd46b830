#pragma once

#include "imaging/DoorTexts.h"
#include "imaging/PictureDoor.h"

#include <QFile>

// Every door that takes a photo or a picture file, by the name the tests and benches give it.
namespace fixtures {

struct DoorName
{
    const char *name;
    imaging::Door door;
};

inline constexpr DoorName photoDoors[] = {
    {"photo", imaging::Door::Photo},
    {"paste", imaging::Door::Paste},
    {"photo folder", imaging::Door::PhotoFolder},
    {"wallpaper", imaging::Door::Wallpaper},
    {"element", imaging::Door::Element},
    {"designer's picture", imaging::Door::DesignerImage},
    {"card photo", imaging::Door::CardPhoto},
};

// The designer's backgrounds, which take files of 1 MB at most.
inline constexpr DoorName backgroundDoors[] = {
    {"front background", imaging::Door::FrontBackground},
    {"back background", imaging::Door::BackBackground},
};

// The file at `path` through `door`: read from the file, or for the clipboard, its bytes given
// as a paste gives them.
inline imaging::PictureDoor::Opened throughDoor(imaging::Door door, const QString &path)
{
    if (door != imaging::Door::Paste)
        return imaging::PictureDoor::read(door, path);
    QFile file(path);
    return imaging::PictureDoor::open(imaging::Door::Paste,
                                      file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(),
                                      QStringLiteral("gambar dari clipboard"));
}

} // namespace fixtures
