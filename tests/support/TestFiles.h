#pragma once

#include <QByteArray>
#include <QString>

// Plain files a test puts in place or looks at.
namespace TestFiles {
// Writes `bytes` to `path`, making the folders on the way; a file that cannot be
// written fails the running test.
void write(const QString &path, const QByteArray &bytes);
// The file's bytes; "<missing>" when it cannot be read.
QByteArray read(const QString &path);
// Sets the file's modification time an hour back, so that any later rewrite shows
// in it whatever the file system's clock resolution; false when it cannot.
bool backdate(const QString &path);
// Makes `to` an exact copy of `from`, hidden files included, replacing what `to` held
// (written without the sync QFile::copy makes: test copies are thrown away); false when
// it cannot, a file that cannot be written failing the running test.
bool copyFolder(const QString &from, const QString &to);
// A 35-byte GIF whose logical screen is `width` x `height` while its only image is 100 x 100:
// a plain image reader draws the whole screen.
QByteArray gifWithScreen(int width, int height);
} // namespace TestFiles
