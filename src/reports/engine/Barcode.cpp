/*
 * Builds a Barcode control by passing Kind::Barcode and its geometry to Control.
 */
#include "reports/engine/Barcode.h"

namespace reports {

Barcode::Barcode(const QString &name, float left, float top, float width, float height)
    : Control(Kind::Barcode, name, left, top, width, height)
{
}

} // namespace reports
