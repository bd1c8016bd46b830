#pragma once

#include "data/Value.h"

#include <QStringList>

// The list of values for a student's sex (`t_kelamin`), without any window.
// Values are used exactly as typed (no trimming). Works on the shared connection,
// taken afresh for each call.
namespace SexListStore {

// The values in the order of the row id.
Result<QStringList> list();
// True when the table holds the value already; a failed look-up is a failure.
Result<bool> contains(const QString &value);
Result<bool> add(const QString &value);
// Deletes every row holding the value; the number of rows deleted.
Result<int> remove(const QString &value);

} // namespace SexListStore
