#pragma once

#include "data/Transaction.h"
#include "data/Value.h"
#include "students/StoreOutcome.h"
#include "students/Student.h"
#include "students/StudentTable.h"

#include <QHash>
#include <QImage>
#include <QSet>

#include <memory>
#include <optional>

class Connection;
class StalePhotos;

// What the photo box holds when a student is saved.
struct StudentPhoto
{
    QImage picture;          // null: nothing to write
    QString sourceFile;      // the file the picture was read from, if any
    bool placeholder = true; // the stand-in shown for a student without a photo
};

// The student register's queries and rules, without any window: what the entry
// form, the Excel import, the print list and the reports share. Every change
// goes through bound parameters on the shared connection, taken afresh for each
// call (or on the connection given). Failures come back as values; nothing is shown.
//
// Rules kept here:
// - a NIS is stored without blanks at either end, at most maxNisLength characters;
// - a new NIS is refused when a stored one equals it, or when a stored one has
//   the same photo file (after "/" becomes "-", compared without regard to case);
// - a student's photo is photos/<NIS, "/" -> "-">.jpg; the placeholder never
//   replaces an existing photo, and a delete removes the photo only when no
//   other stored student has that photo file;
// - a new student never inherits a photo file that was there before it was
//   stored: such a file is moved into photos/lama/ under a dated name.
class StudentStore
{
public:
    // The column is text(50); a file name (NIS + ".jpg" and the temporary
    // suffix used while it is written) holds that many characters anywhere.
    static constexpr int maxNisLength = 50;

    StudentStore() = default;
    explicit StudentStore(Connection &db) : m_db(&db) {}

    // The NIS as stored and as its photo is named: blanks at both ends removed.
    static QString trimmedNis(const QString &typed);
    // Two NIS with one key share a photo file.
    static QString photoKey(const QString &nis);

    // The cleaning applied before an insert: in the nine typed texts (not
    // kelas2, not status) "'" becomes "`" and line breaks go. Before an update
    // only "'" is replaced, and not in the NIS.
    static Student cleanedForInsert(Student student);
    static Student cleanedForUpdate(Student student);
    // What a search looks for: the keyword as typed and, when the cleaning
    // changes it, as the cleaning would have stored it ("Ma'ruf" is stored
    // "Ma`ruf"). The typed form still finds values another program stored as they were.
    static QStringList searchForms(const QString &keyword);

    // The first stored row whose NIS is exactly `nis`; none when there is no such row.
    Result<std::optional<Student>> find(const QString &nis) const;
    // Every stored student in row-id order, held compactly for a list window.
    Result<StudentTable> table() const;

    // Whether `student` may be added (no change is made); Done when it may.
    StoreOutcome checkNew(const Student &student) const;
    // Adds the row (NIS trimmed, status "0") after checkNew, inside whatever
    // transaction the caller has open; no photo is written.
    StoreOutcome insert(const Student &student) const;
    // Adds the row and writes its photo as one unit: when the photo cannot be
    // written, the row is not kept. A photo file already under the new NIS (of
    // a student no longer stored) is first moved into photos/lama/, and put
    // back when the add fails.
    StoreOutcome insert(const Student &student, const StudentPhoto &photo) const;
    // Changes the stored row of the student's NIS (exact, as stored; status kept)
    // and writes its photo, as one unit. NotFound (and no photo written) when
    // no row has that NIS any more.
    StoreOutcome update(const Student &student, const StudentPhoto &photo) const;
    // Deletes every row whose NIS trimmed equals `typedNis` trimmed, then the
    // photo unless another stored student has the same photo file. NotFound
    // when no row was deleted. A photo that cannot be deleted is Failed with
    // `rows` telling that the rows did go.
    StoreOutcome remove(const QString &typedNis) const;

    // Writes the photo of `nis` from what the photo box holds (see the rules above).
    Result<bool> savePhoto(const QString &nis, const StudentPhoto &photo) const;

    // A sentence for the user about an outcome that is not Done.
    static QString describe(const StoreOutcome &outcome);

    // Run at start, with the database open: the photo files an add moved into
    // photos/lama/ when the program ended before the add was stored or undone go
    // back to their names, except those whose student is stored. True when
    // nothing is left to do (false: the register could not be read, or a file
    // not moved; the next start tries again).
    static bool putBackPhotosAside(Connection &db);

private:
    Connection &db() const;
    // The stored NIS that blocks a new one (equal, or the same photo file), if any.
    StoreOutcome findConflict(const QString &nis) const;

    Connection *m_db = nullptr;
};

// Many new students stored in one transaction (the Excel import): begun at
// construction, stored only by commit(). The same rules as StudentStore::insert
// apply to every student, except that a name is not required: a blank NIS, one
// too long, and one that a stored student or an earlier student of the batch
// already holds (the same NIS, or the same photo file) are refused, and so is
// a row the database refuses. The stored NIS are read once, not per student.
// A photo file already under a new NIS is moved into photos/lama/, as for one
// student; the files go back when the batch is not stored.
class StudentBatch
{
public:
    explicit StudentBatch(Connection &db);
    ~StudentBatch();
    StudentBatch(const StudentBatch &) = delete;
    StudentBatch &operator=(const StudentBatch &) = delete;

    // False when the batch could not start (see error()); add() then refuses everything.
    bool began() const { return m_ready; }
    QString error() const { return m_error; }

    // Adds one student (NIS trimmed, status "0"), values as given. Done, or why it was refused.
    StoreOutcome add(const Student &student);
    // True once the database has dropped the transaction on its own (a full disk,
    // for one) or refuses every change (held by another program, read-only):
    // what the batch added is gone and nothing more can be added.
    bool lost() const { return m_lost; }
    // Stores every student added; on failure nothing is stored.
    Result<bool> commit();
    int added() const { return m_added; }

private:
    Connection &m_db;
    std::unique_ptr<Transaction> m_tx;
    std::unique_ptr<StalePhotos> m_stale;
    QSet<QString> m_nis;                 // stored NIS, trimmed
    QHash<QString, QString> m_photoKeys; // photo key -> the NIS holding it
    bool m_ready = false;
    bool m_lost = false;
    bool m_committed = false;
    int m_added = 0;
    QString m_error;
};
