#pragma once

#include <QImage>
#include <QString>

namespace reports {

// QR codes through libqrencode, as pictures for an Image control.
namespace QrCode {

// The symbol of the text's UTF-8 bytes (line breaks kept), error correction M,
// one pixel per module with a 4-module quiet zone, as a bilevel picture that the
// report draws crisp. A null image when the text is empty or too long.
// The picture carries a mark that the report reads to draw it as a code: square
// modules on whole printer dots, centred in its frame, whatever the frame's fit.
QImage picture(const QString &text);

// Whether a picture is a symbol made by picture().
bool isSymbol(const QImage &image);

} // namespace QrCode
} // namespace reports
