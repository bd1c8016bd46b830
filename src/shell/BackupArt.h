#pragma once

#include <QPixmap>

// The pictures of the backup and restore windows, drawn by the program.
namespace BackupArt {
// The band behind a window's heading.
QPixmap banner(int width, int height);
// A database drum; `restoring` draws the arrow going into it instead of out of it.
QPixmap drum(int size, bool restoring);
} // namespace BackupArt
