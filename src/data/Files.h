#pragma once

#include <QString>

// The part of a file name after its leftmost "." at the second character or later
// ("a.b.c" -> "b.c"); empty when there is no such dot.
QString FileExtension(const QString &text);

// The photo file of a student: photos/<NIS with every "/" replaced by "-">.jpg.
// photoFileName is the name written; findPhotoFile also accepts a file whose name
// differs only in case, and returns "" when there is none.
QString photoFileName(const QString &nis);
QString photoFilePath(const QString &nis);
QString findPhotoFile(const QString &nis);

// A file name taken from stored data, resolved inside a folder; "" when the name
// would reach outside it (absolute, "..", a separator) or is blank.
QString fileInFolder(const QString &folder, const QString &storedName);

// Makes the names made, renamed or removed inside the folder survive a power cut too.
void syncFolder(const QString &folder);
