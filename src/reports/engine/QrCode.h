#pragma once

#include <QImage>
#include <QString>

namespace reports {

// QR codes through libqrencode, as pictures for an Image control.
namespace QrCode {

// White modules a scanner needs around the symbol; the picture carries them, white,
// on every side, so that the code reads on any card background.
constexpr int quietModules = 4;

// The symbol of the text's UTF-8 bytes (line breaks kept), error correction M,
// one pixel per module with its quiet zone, as a bilevel picture that the
// report draws crisp. A null image when the text is empty or too long.
// The picture carries a mark that the report reads to draw it as a code: square
// modules on whole printer dots, centred in its frame, whatever the frame's fit.
QImage picture(const QString &text);

// The symbol of the text for a frame whose shorter side is `spanTwips`: the one
// picture(text) makes when its modules get at least CodeGrid::qrDots dots of a
// 300 dpi printer there. Otherwise the text is encoded again more compactly (its
// digit and capital runs in their own modes, error correction L) where that gives
// larger modules; the decoded text is the same.
QImage picture(const QString &text, double spanTwips);

// Dots of a 300 dpi printer a module of `symbol` gets in a frame whose shorter side
// is `spanTwips` (0 when not even one).
int dotsAt300(const QImage &symbol, double spanTwips);

// Whether a picture is a symbol made by picture().
bool isSymbol(const QImage &image);

} // namespace QrCode
} // namespace reports
