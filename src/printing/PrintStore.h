#pragma once

#include "data/Value.h"
#include "students/Student.h"

#include <QList>
#include <QString>
#include <QStringList>

class Connection;

// The queries of the print windows, without any window: candidates (not yet
// printed), printed students, a class, and the status changes. Every value is
// bound; a search text keeps "%" and "_" as the wildcards they always were, and
// finds values as typed and as the store cleaned them (StudentStore::searchForms).
// Each call takes the shared connection afresh. Failures come back as values.
namespace PrintStore {

inline const QString notPrinted = QStringLiteral("0");
inline const QString printed = QStringLiteral("Tercetak");

// Students with status "0", by row id.
Result<QList<Student>> unprinted();
// Unprinted students whose NIS contains `text`.
Result<QList<Student>> searchUnprinted(const QString &text);
// Students with status "Tercetak", by row id.
Result<QList<Student>> printedStudents();
// Printed students whose nis, nama or nisn contains `text`, by row id.
Result<QList<Student>> searchPrinted(const QString &text);
// Students whose kelas2 is `kelas`, by row id.
Result<QList<Student>> ofClass(const QString &kelas);
// Distinct class names of t_kelas, ascending.
Result<QStringList> classNames();
// The students stored under `nis`, in table order.
Result<QList<Student>> withNis(const QString &nis);
// Every student, ordered by NIS.
Result<QList<Student>> allByNis();
// Distinct NIS values of tblanggota, ascending.
Result<QStringList> nisList();

// Sets the status of every row with that NIS; the number of rows changed.
Result<int> setStatus(const QString &nis, const QString &status);
// Marks every row of each NIS printed, all in one transaction: either all are
// marked or, on any failure, none. The number of rows changed.
Result<int> markPrinted(const QStringList &nisList);

} // namespace PrintStore
