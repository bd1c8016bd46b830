#pragma once

#include <QList>
#include <QString>

#include <utility>

// The print settings of the card print dialogs, kept in section "Form12" of
// setting.ini, where the card reports read them back at their start. A choice
// counts as kept when the file holds it as the reports will read it: a file that
// cannot be written but holds that value already loses nothing.
namespace PrintSettings {

using Values = QList<std::pair<QString, QString>>; // key, value

// Writes each value; "" when the file then holds them all, else the reason (the
// Indonesian reason first) the first one it does not hold could not be written.
QString store(const Values &values);

// What the clerk reads when a paper picked, or the settings of a preview, were
// not kept for `reason` (from store()).
QString paperNotKept(const QString &paper, const QString &reason);
QString previewNotKept(const QString &reason);

} // namespace PrintSettings
