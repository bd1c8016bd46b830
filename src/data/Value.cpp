/*
 * NULL shows as an empty cell; every other type goes through Vb::toText.
 */
#include "data/Value.h"

#include "data/Vb.h"

QString Value::displayText() const
{
    if (isNull())
        return QString();
    return Vb::toText(*this).value();
}
