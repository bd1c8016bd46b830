#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

// The register's own artwork, drawn in code: the header banner of its windows
// and their window icon.
namespace StudentArt {
QPixmap banner(const QSize &size);
QIcon windowIcon();
} // namespace StudentArt
