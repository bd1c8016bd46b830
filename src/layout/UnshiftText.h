#pragma once

#include "data/Value.h"

#include <QString>

// Turns a text kept in shifted form back into its letters: each character's code
// in the single-byte Windows code page (1252) less `key`, as a character of that
// code page again. A character outside the code page counts as "?". A
// difference outside 0..255 is an invalid argument (the failure carries the
// original run-time error number, 5).
Result<QString> UnshiftText(const QString &text, qint32 key);
