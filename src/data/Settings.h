#pragma once

#include <QString>

// The settings file setting.ini in the program folder (the program uses one section, "Form12").
QString SettingsPath();

// The stored value (at most 254 characters), or the default as text when the
// file, the section or the key is missing.
QString ReadSetting(const QString &section, const QString &key, const QString &defaultValue);
QString ReadSetting(const QString &section, const QString &key, double defaultValue);

// Stores key=value, creating the file and the section when needed. An empty value
// keeps the key with nothing after "=". Returns the writer's success flag; a text
// the file cannot hold (line break, character outside its 8-bit set) is refused,
// with the reason in `error`.
bool WriteSetting(const QString &section, const QString &key, const QString &value, QString *error = nullptr);
