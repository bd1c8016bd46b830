#pragma once

#include <QByteArray>
#include <QString>

class QImage;

// Encodes a picture as a GIF89a with one fully transparent palette entry, the
// form the card pictures (logos, signature, stamp) are kept in.
class GifWriter
{
public:
    // Pixels with alpha below half become transparent; the others are reduced
    // to at most 255 colours. Returns an empty array and sets *error on failure.
    static QByteArray encode(const QImage &image, QString *error = nullptr);
};
