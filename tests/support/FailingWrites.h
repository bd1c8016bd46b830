#pragma once

#include <QString>

// Writes into one folder fail with one errno, as the disk there would fail them:
// the program's own writes (SafeReplace's write call, which every safe
// replacement, backup copy, workbook and settings file goes through) and
// SQLite's (the write calls of its unix file system). Only files under the
// folder are hit; everything else writes as usual. Undone when it goes out of
// scope. One at a time.
class FailingWrites
{
public:
    FailingWrites(const QString &folder, int error);
    ~FailingWrites();
    FailingWrites(const FailingWrites &) = delete;
    FailingWrites &operator=(const FailingWrites &) = delete;

    // How many writes were refused so far.
    int refused() const;
};
