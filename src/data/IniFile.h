#pragma once

#include <QString>

// Reads and writes one key of an INI file the way the original program's platform
// did, so files written by either stay readable by both: section and key names
// match without regard to case, blanks around keys and values are dropped, a value
// in matching quotes loses them, reads are cut to `bufferSize - 1` characters, an
// empty value stays as `key=`, text is 8-bit. Lines are not reordered or dropped. The
// file is opened without waiting and read only when it is a regular file: a pipe, a
// device or a folder under its name reads as a file without the key, and is never
// written over.
namespace IniFile {
QString read(const QString &path, const QString &section, const QString &key, const QString &defaultValue,
             int bufferSize = 255);
// Replaces the key's value where it stands, keeping the key as spelled in the file.
// Refused (false, with the reason in `error`) when the text cannot be stored as it
// is: a line break anywhere, a character the 8-bit file cannot hold, a key with
// "=" or a section with "]", a blank key or section; and when the file is there but
// cannot be read (its lines would be lost), naming it.
bool write(const QString &path, const QString &section, const QString &key, const QString &value,
           QString *error = nullptr);
} // namespace IniFile
