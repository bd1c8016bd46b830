/*
 * Whole-file helpers for tests: write and read files, copy a folder tree file by file through
 * write() and read(), push a modification time an hour back, and build a small GIF whose screen
 * size differs from its image's.
 */
#include "TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace TestFiles {

void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // QVERIFY and QCOMPARE return from this function on failure and mark the running test failed,
    // which is how callers learn of it.
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool copyFolder(const QString &from, const QString &to)
{
    if (QFileInfo::exists(to) && !QDir(to).removeRecursively())
        return false;
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        // Cuts `from` off the entry's path and puts `to` before it; for example, from "/a" and
        // entry "/a/b/c" give to + "/b/c".
        const QString copy = to + entry.filePath().mid(from.size());
        if (!entry.isDir())
            write(copy, read(entry.filePath()));
        else if (!QDir().mkpath(copy))
            return false;
    }
    // write() reports failure only through QtTest, so the running test's state decides the result.
    return !QTest::currentTestFailed();
}

bool backdate(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
}

QByteArray gifWithScreen(int width, int height)
{
    QByteArray gif("GIF89a");
    // Little-endian, as GIF stores sizes: 300 is appended as 0x2C then 0x01.
    auto put16 = [&](int v) {
        gif.append(char(v & 0xFF));
        gif.append(char((v >> 8) & 0xFF));
    };
    put16(width);
    put16(height);
    gif.append("\x80\0\0", 3);           // a global palette of two colours
    gif.append("\0\0\0\xFF\xFF\xFF", 6); // black, white
    gif.append(',');                     // the image: at (0, 0), 100 x 100
    put16(0);
    put16(0);
    put16(100);
    put16(100);
    gif.append('\0');
    gif.append("\x02\x02\x44\x01\0", 5); // its pixels, cut short
    gif.append(';');
    return gif;
}

} // namespace TestFiles
