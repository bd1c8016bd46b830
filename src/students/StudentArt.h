#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

class QLabel;
class QWidget;

// The register's own artwork, drawn in code: the header banner of its windows
// and their window icon.
namespace StudentArt {
QPixmap banner(const QSize &size);
QIcon windowIcon();

// Dresses one of the register's fixed-size windows: caption, icon, title bar with a
// close box, its size in twips, and the 3D face colour as its background.
void dressWindow(QWidget *window, const QString &caption, Qt::WindowType kind, int widthTwips, int heightTwips);

// The header banner as a picture label "Image1" at its place in twips.
QLabel *addBanner(QWidget *window, int left, int top, int width, int height);
} // namespace StudentArt
