#pragma once

#include "data/Value.h"

#include <QList>
#include <QString>

#include <utility>

class DesignerSurface;

// The designer's Save ("&Simpan"): the card layout, the separators, the card
// texts, the background names and the picked card pictures.
namespace LayoutStore {

// What a Save achieved. A failed table names the table and what the database
// said; a failed picture names its file in the images folder.
struct SaveOutcome
{
    QString databaseError; // the database could not be written at all
    QList<std::pair<QString, QString>> failedTables;
    QList<std::pair<QString, QString>> failedPictures;

    bool layoutSaved() const { return databaseError.isEmpty() && failedTables.isEmpty(); }
    bool ok() const { return layoutSaved() && failedPictures.isEmpty(); }
    // What to tell the user: that all was stored, or what was not.
    QString message() const;
};

// Writes ukuran, ukuran2, ukuran3, tblspasi, templete, templete2 and the picked
// backgrounds' names in tblsetting in one transaction, and the pictures picked
// since the load into the images folder (the five under their fixed names, a
// background under its own name, never under a name that belongs to another
// picture). The pictures are staged under temporary names and take their own
// only after the commit: when any table cannot be written, no table and no
// picture is changed. Within a table a column it lacks is skipped and the
// others are stored. The picks that were stored are forgotten.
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
