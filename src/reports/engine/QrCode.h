#pragma once

#include <QImage>
#include <QString>

namespace reports {

// QR codes through libqrencode, as pictures for an Image control.
namespace QrCode {

// The symbol of the text's UTF-8 bytes (line breaks kept), error correction M,
// one pixel per module with a 4-module quiet zone, as a bilevel picture that the
// report draws crisp. A null image when the text is empty or too long.
QImage picture(const QString &text);

} // namespace QrCode
} // namespace reports
