#pragma once

#include "data/Value.h"

#include <QList>
#include <QString>

#include <utility>

class DesignerSurface;

// The designer's Save ("&Simpan"): the card layout, the separators, the card
// texts, the background names and the picked card pictures.
namespace LayoutStore {

// What a Save achieved: everything, or nothing at all. A failed table names the
// table and what the database said; a failed picture names its file in the
// images folder and the system's reason.
struct SaveOutcome
{
    QString databaseError; // the database could not be written at all
    QList<std::pair<QString, QString>> failedTables;
    QList<std::pair<QString, QString>> failedPictures;

    bool ok() const { return databaseError.isEmpty() && failedTables.isEmpty() && failedPictures.isEmpty(); }
    // What to tell the user: that all was stored, or what stopped the Save.
    QString message() const;
};

// Writes ukuran, ukuran2, ukuran3, tblspasi, templete, templete2 and the picked
// backgrounds' names in tblsetting in one transaction, and the pictures picked
// since the load into the images folder (the five under their fixed names, a
// background under its own name, never under a name that belongs to another
// picture). All or nothing: the pictures are staged under temporary names
// before any table is written, and take their own names (the old files kept
// aside) just before the commit; a picture that cannot be staged or placed, a
// table that cannot be written or a commit that fails leaves every table and
// every picture as it was, and the picks wait for the next Save. A Save cut
// short (the program killed) is finished or undone by the next start, as the
// commit decided (SaveJournal::finishInterruptedSave). Within a table
// a column it lacks is skipped and the others are stored. After a complete
// Save the picks are forgotten.
SaveOutcome Simpan(DesignerSurface &surface);

// What Save stores of the surface's layout and card texts, column by column
// (the picked pictures aside): taken after a load and after each Save, it tells
// whether the user has changed anything since.
using LayoutState = QList<std::pair<QString, Value>>;
LayoutState layoutState(DesignerSurface &surface);
// True when a picture is picked but not yet stored, or Save would now store
// anything other than `saved`.
bool hasUnsavedChanges(DesignerSurface &surface, const LayoutState &saved);

// The table writes, each the one row of its table (appended when missing).
// Flags of ukuran and ukuran2 go in as 1 or 0, those of ukuran3 as booleans;
// each reads back as a boolean.
Result<bool> simpanukuran(DesignerSurface &surface);
Result<bool> simpanukuran2(DesignerSurface &surface);
Result<bool> simpanukuran3(DesignerSurface &surface);
// Replaces every row of tblspasi by one row of Text5(0..8).
Result<bool> SimpanTblSpasi(DesignerSurface &surface);

} // namespace LayoutStore
