/*
 * Reads and writes single keys of the settings file through the ini helper, resolving the file's
 * path on every call. A numeric default is turned into plain decimal text before the read.
 */
#include "data/Settings.h"

#include "data/IniFile.h"
#include "data/Vb.h"
#include "platform/AppPaths.h"

QString SettingsPath()
{
    return AppPaths::settingsPath();
}

QString ReadSetting(const QString &section, const QString &key, const QString &defaultValue)
{
    return IniFile::read(SettingsPath(), section, key, defaultValue, 255);
}

QString ReadSetting(const QString &section, const QString &key, double defaultValue)
{
    return ReadSetting(section, key, Vb::numberText(defaultValue));
}

bool WriteSetting(const QString &section, const QString &key, const QString &value, QString *error)
{
    return IniFile::write(SettingsPath(), section, key, value, error);
}
