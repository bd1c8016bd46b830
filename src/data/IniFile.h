#pragma once

#include <QString>

// Reads and writes one key of an INI file the way the original program's platform
// did, so files written by either stay readable by both: section and key names
// match without regard to case, blanks around keys and values are dropped, a value
// in matching quotes loses them, reads are cut to `bufferSize - 1` characters, an
// empty value stays as `key=`, text is 8-bit. Lines are not reordered or dropped.
namespace IniFile {
QString read(const QString &path, const QString &section, const QString &key, const QString &defaultValue,
             int bufferSize = 255);
bool write(const QString &path, const QString &section, const QString &key, const QString &value);
} // namespace IniFile
