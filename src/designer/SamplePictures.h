#pragma once

#include <QImage>

// The designer's built-in sample pictures, drawn by our own code when first
// asked for: a sample photo, the sample logo (also the stamp's), a Code 128 and
// a QR Code sample and the small icon of the hidden second back picture.
namespace SamplePictures {
QImage photo();
QImage logo();
QImage code128();
QImage qrCode();
QImage icon();
} // namespace SamplePictures
