#pragma once

#include "data/Value.h"
#include "students/SheetReader.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

// Spreadsheet files of the register, without any window.
namespace Workbooks {

// Shared with a writing that runs on another thread: how far it is, and a request to stop it.
// Stopping and the new workbook taking the file's place exclude each other: once stop() has
// said yes, nothing is replaced; once the replacing has begun, stop() says no and the writing
// ends as it would have.
class Watch
{
public:
    std::atomic<int> written{0}; // rows written into the workbook so far
    SheetReader::Watch readBack; // the reading back of the workbook made: its rows read so far

    // False when it is too late: the workbook is already taking the file's place.
    bool stop()
    {
        int state = Working;
        if (!m_state.compare_exchange_strong(state, Stopped) && state != Stopped)
            return false;
        readBack.stop = true;
        return true;
    }
    bool stopped() const { return m_state.load() == Stopped; }
    // For the writing, before it replaces the file: false when it was stopped.
    bool mayReplace()
    {
        int state = Working;
        return m_state.compare_exchange_strong(state, Replacing) || state == Replacing;
    }

private:
    enum { Working, Stopped, Replacing };
    std::atomic<int> m_state{Working};
};

// Writes an .xlsx with one sheet "Sheet1": each entry of `rows` one row from
// row 1, every cell a string (an empty text leaves the cell blank). Columns in
// `textColumns` (0-based) carry the text number format "@"; column widths are
// fitted to the longest text. The workbook is made whole first and then takes
// the place of `path` in one step (SafeReplace::writeWhole), so a failure or a
// kill leaves an existing file as it was. Before that, the workbook the library
// made is read back with the import's reader (SheetReader::readBack) and must
// hold every row and every cell of `rows`, equal: one that reads back short or
// different (the library's scratch files cut by a full temporary folder or a
// file-size limit, a text the format reads otherwise) is refused, naming the
// file and, where it can be told, the cause. A failure carries its cause: the
// errno of the write, else libxlsxwriter's code (lxw_error) as code().
//
// `watch`, when given, follows the writing (each row written, each row read back) and may stop
// it: a stopped writing replaces nothing, leaves nothing behind and fails, saying so.
Result<bool> writeStrings(const QString &path, const QList<QStringList> &rows, const QList<int> &textColumns = {},
                          bool fitWidths = true, Watch *watch = nullptr);

} // namespace Workbooks
