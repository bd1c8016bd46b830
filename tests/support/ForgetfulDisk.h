#pragma once

#include "platform/SystemFile.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <unistd.h>

// A disk that says it wrote all it was given while it keeps only the first `kept` bytes of each
// file under `folder`, as a network share or a failing memory stick can: the program's own
// writes there (SystemFile's write call, which SafeReplace writes through too) are cut short
// without an error. Everything else writes as usual. Undone when it goes out of scope.
class ForgetfulDisk
{
public:
    ForgetfulDisk(const QString &folder, qint64 kept)
    {
        const QString inside = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/');
        SystemFile::setWriteCall([inside, kept](int fd, const char *data, qint64 size) -> qint64 {
            const QString file = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
            if (!file.startsWith(inside))
                return ::write(fd, data, size_t(size));
            const qint64 at = qint64(::lseek(fd, 0, SEEK_CUR));
            const qint64 keep = std::clamp<qint64>(kept - at, 0, size);
            if (keep > 0 && ::write(fd, data, size_t(keep)) != keep)
                return -1;
            return size;
        });
    }
    ~ForgetfulDisk() { SystemFile::setWriteCall({}); }
    ForgetfulDisk(const ForgetfulDisk &) = delete;
    ForgetfulDisk &operator=(const ForgetfulDisk &) = delete;
};
