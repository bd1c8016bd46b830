#pragma once

#include "data/SafeReplace.h"
#include "data/Value.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class BackupFolder;
class QWidget;

// The backup window's folder picker and copy routines, and the copies the
// restore makes. They report what failed; the windows decide what to show.
namespace backup {

// Asks for a folder with the given title: its path, or "" when cancelled.
QString BrowseBackupFolder(QWidget *owner, const QString &title);

// "Backup - yyyy.MM.dd".
QString datedFolderName(const QDate &date);

// Why a backup stopped: the file or folder that could not be read or written,
// the system's error (errno), or else SQLite's result code, and what went wrong
// in their own words.
struct Failure
{
    QString path;
    int error = 0;  // errno; 0 when the failure was not the system's
    int sqlite = 0; // SQLite's result code of a failed database copy, 0 when none
    // What SQLite's code and the errno behind it name, for a failed database copy.
    SystemReason::Cause cause = SystemReason::Cause::Other;
    QString detail;
    bool reading = false; // `path` could not be read (a source), rather than written
};
// The text the user reads about a failure, in Indonesian, with the reason
// (SystemReason) and the system's own text after it.
QString failureMessage(const Failure &failure);

// A backup is written under a hidden name in the destination (the "unfinished"
// folder) and takes its dated name only once it is whole. While one is written,
// a small note in the program folder names its unfinished folder, so that the
// next start removes what a killed backup left.
//
// "." + datedFolderName(date) + ".part": the unfinished folder's name.
QString unfinishedFolderName(const QDate &date);
// "." + datedFolderName(date) + ".old": where an earlier backup of the same day
// waits while the new one takes its name, where names cannot be exchanged.
QString asideFolderName(const QDate &date);
// The note: program folder + ".backup-unfinished".
QString notePath();

// One pass of a backup into destination + unfinishedFolderName(date), in two halves: the
// consistent, checked copy of the database file `database` under its own file name (it
// makes the unfinished folder and the note when they are not there yet), then the folders
// `photos` and `images` with all their files and sub-folders as "Photos" and "Images",
// every file flushed. What an earlier pass wrote is written over (a file of the same size
// and time is kept). `destination` ends with "/". On failure the unfinished folder is left
// for discard().
std::optional<Failure> writeDatabase(const QString &database, const QString &destination, const QDate &date);
std::optional<Failure> writeFolders(const QString &photos, const QString &images, const QString &destination,
                                    const QDate &date);
// The unfinished folder takes the dated name. A backup of the same day already
// there stays whole until then: the files of it the new one lacks are carried
// over (linked, else copied), the two folders exchanged, and the old one removed.
std::optional<Failure> finish(const QString &destination, const QDate &date);
// Removes the unfinished folder of a backup that failed or was given up.
void discard(const QString &destination, const QDate &date);
// Removes what backups killed before they were finished left in `destination`,
// and the one the note names; then the note. Run at start and before a backup.
void removeUnfinished(const QString &destination = QString());

// The record of the photos a backup holds, a small file in the backup folder
// beside base.db, written with the photos (and so whole or not there, like the
// rest of the backup): a restore tells from it a photo the backup lost from a
// student who never had one. Its heading line, then a line per file name
// directly in Photos/, each line ended.
QString photoListName();

// The photos a record lists that the backup's Photos/ folder lacks, names
// compared without regard to case: how many, and the first few of them.
struct LackingPhotos
{
    int count = 0;
    QStringList first;
};

// What a backup's record says of its Photos/ folder. The record is read line by
// line, each line bounded as a file name is (kMaxPhotoName bytes) and the lines
// bounded by what a photos folder holds (kMaxRecordedPhotos); the first line past
// a bound, or anything a record the backup wrote never holds, ends the reading
// and makes the record damaged. The names read before the damage are still
// checked.
struct PhotoRecord
{
    enum class State { Missing, Whole, Damaged };
    enum class Damage {
        None,
        Unreadable, // the file is there and cannot be read (`error` the errno)
        NotARecord, // the first line is not the record's heading
        TooLong,    // a line longer than a file name may be
        NotAName,   // an empty line, "." or "..", a "/" or a NUL, not UTF-8
        TooMany,    // more names than a photos folder holds
        CutShort,   // the last line is not ended
    };
    State state = State::Missing;
    Damage damage = Damage::None;
    int error = 0;
    qint64 line = 0;  // the damaged line, 1 for the heading
    qint64 names = 0; // names read: all of a whole record, those before the damage
    LackingPhotos lacking;
};
// A file name in Photos/ is one name of a path: NAME_MAX bytes on Linux.
inline constexpr qint64 kMaxPhotoName = 255;
// One photo per student, named by the NIS: a million is five times the students
// one import may bring (200,000 rows) and far past any school's register, while
// a record of that many names of the longest kind is read in about a second.
inline constexpr qint64 kMaxRecordedPhotos = 1000000;
// The backup folder's record checked against its Photos/ folder (BackupFolder::lookInto() it
// first); at most `named` of the lacking names are kept. The record is read as the backup
// folder opens it: never through a link, the file looked at.
PhotoRecord readPhotoRecord(BackupFolder &backupFolder, int named = 5);
// What the clerk reads of a damaged record (the Indonesian reason).
QString damageText(const PhotoRecord &record);

// What a restore would read of a backup and cannot take as a file of it, found before anything
// is replaced: a link, wherever it leads (a backup never holds one); a pipe, a device, a socket
// or a folder where a file is read; a file that cannot be opened to read, or that is no longer
// the file that was looked at. `error` is an errno, SystemReason::NotARegularFile or one of the
// codes below; `leadsTo` where a link points, as far as can be told.
inline constexpr int LeadsOutside = 0x10001; // a link out of the backup folder
inline constexpr int LinkInside = 0x10002;   // a link to a file of the backup folder
inline constexpr int Changed = 0x10003;      // another file under the name since it was looked at
struct Unusable
{
    QString name; // as it stands in the backup folder: "daftar-foto.txt", "Photos/8.jpg"
    int error = 0;
    QString leadsTo;
    bool link = false; // a symbolic link stands under the name
};
// What the clerk reads of one: "Photos/8.jpg: Tautan simbolik berputar tanpa ujung".
QString unusableText(const Unusable &file);

// What CopyFailure::error says of a file whose bytes are no picture (PictureKind): not copied.
inline constexpr int NotAPicture = 0x10004;

// A file of a copy of many files that was not copied: its name in the folder copied from, the
// path that could not be read (the file itself) or written (its copy), and the errno (or
// NotAPicture).
struct CopyFailure
{
    QString name;
    QString path;
    int error = 0;
    bool reading = false;
};

// What a copy of many files did: how many were to be copied, how many were, each file that
// failed and those not tried after a full disk; or a failure of the copy as a whole (the folder
// copied from not there, the folder copied into not made), with its errno. `refused` are the
// files that could not be opened as the files looked at: nothing of the restore goes on.
struct CopyReport
{
    int matched = 0;
    int copied = 0;
    QList<CopyFailure> failed;
    QStringList notTried;
    QString error;       // the copy as a whole ("" when it ran), naming the folder
    int errorNumber = 0; // its errno, 0 when it had none
    QList<Unusable> refused;

    bool complete() const { return error.isEmpty() && failed.isEmpty() && refused.isEmpty(); }
    int notCopied() const { return matched - copied; }
};

// Copies of a restore's files waiting under hidden names beside their places in the program
// folder, until the database has been restored: then place() gives each its name; else they
// go with this.
class StagedCopies
{
public:
    StagedCopies() = default;
    ~StagedCopies();
    StagedCopies(const StagedCopies &) = delete;
    StagedCopies &operator=(const StagedCopies &) = delete;

    void add(const QString &folder, const QString &fileName, const QString &staged, const QString &target);
    // Those of the backup's `folder` take their names; one that cannot moves from the copied
    // to the failed of `report`. The folder copied into is flushed.
    void place(const QString &folder, CopyReport &report);
    // Every copy still waiting removed.
    void discard();

private:
    struct Waiting
    {
        QString folder;
        QString fileName;
        QString staged;
        QString target;
    };
    QList<Waiting> m_waiting;
};

// The files lookInto() found in the backup's sub-folder `folder`, each opened once (never
// through a link; the file looked at), its first bytes checked to be a picture of a kind the
// program reads, and copied from that handle to a hidden name in the folder `to`, to take its
// name with StagedCopies::place(). A file that is no picture is not copied and counts as
// failed (NotAPicture); one that cannot be opened as the file looked at is `refused`. A folder
// not there fails as a whole; a write that finds the disk full ends the copy.
CopyReport stageFiles(BackupFolder &backup, const QString &folder, const QString &to, StagedCopies &staged);

// How the copies write bytes to a file (SafeReplace::setWriteCall): POSIX write()
// semantics. Tests put a full disk in its place; an empty function restores write().
using WriteCall = SafeReplace::WriteCall;
void setWriteCall(WriteCall call);

} // namespace backup
