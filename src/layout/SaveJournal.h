#pragma once

#include "data/Value.h"

#include <QByteArray>
#include <QList>
#include <QString>

class Connection;

// What a designer Save writes beside the pictures before the first of them takes
// its name, and what the next start does with it when the Save was cut short (the
// program killed, the power gone): the Save's tables commit in one transaction,
// which decides whether the Save happened; the journal lets the start bring the
// pictures to the same side.
namespace SaveJournal {

// One picture of a Save, by file names inside the images folder: the name it
// takes, the staged new file, and where the old file waits while the new one is
// placed ("" when the target did not exist).
struct Move
{
    QString target;
    QString staged;
    QString kept;
};

// images/.save-journal
QString path();

// A digest of every row of the tables a Save writes (ukuran, ukuran2, ukuran3,
// tblspasi, templete, templete2, tblsetting) as `db` reads them now, its own
// open transaction included.
Result<QByteArray> tablesDigest(Connection &db);

// Writes the journal: the digest the tables have once the Save's transaction is
// committed, and the pictures. It is written under a temporary name, synced and
// renamed, and the folder synced: it is there whole or not at all, and so are
// the staged files it names. "" on success, else the reason (Result::reason()).
QString write(const QByteArray &digest, const QList<Move> &moves);
// Removes the journal once every picture is where the Save left it.
void remove();

enum class Repair {
    Nothing,   // no journal
    Completed, // the Save had committed: every new picture is in place
    Undone,    // it had not: every old picture is back, the new ones gone
    Unresolved // the tables could not be read or a picture not moved: nothing more done
};

// Run at start-up with the database open and before anything reads the layout
// or the pictures. A journal whose digest the tables now have means the Save's
// transaction was committed, and every picture is put in place; otherwise every
// old picture is put back and the new ones go. Then the hidden files a Save
// stages or keeps aside (".<name>.XXXXXX", ".<name>.lama.XXXXXX") and that no
// journal names go: a Save cut short before its journal was written left them.
// Cut short itself, it does the same when run again (the journal goes last).
Repair finishInterruptedSave();

} // namespace SaveJournal
