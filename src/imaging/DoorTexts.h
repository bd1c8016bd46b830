#pragma once

#include "imaging/DoorTypes.h"

#include <QByteArray>
#include <QSize>
#include <QString>

namespace imaging {

// Every refusal's words, each written once; `shown` names the file (or the clipboard).
namespace DoorTexts {

const DoorRow &row(Door door);

PictureRefusal missing(const QString &shown);
// `why`: the system's reason (SystemReason), or the file's changing while read.
PictureRefusal unreadable(const QString &shown, const QString &why);
PictureRefusal changed(const QString &shown);
PictureRefusal overCap(const DoorRow &row, const QString &shown);
PictureRefusal notAPicture(const DoorRow &row, const QString &shown);
// Bytes that never came to be read (a paste another program did not give); `why` says what
// happened.
PictureRefusal notRead(const QString &shown, const QString &why);
PictureRefusal damaged(const DoorRow &row, const QString &shown);
// Bytes of no format this program takes: named when they are a picture of another format.
PictureRefusal unknown(const DoorRow &row, const QByteArray &bytes, const QString &shown);
PictureRefusal tooLarge(QSize size, const QString &shown);
PictureRefusal tooMuchWork(const QString &why, const QString &shown);
PictureRefusal outOfMemory(const QString &shown);
// What a decoder refused, in the door's words.
PictureRefusal of(const DoorRow &row, const DecoderRefusal &refused, const QString &shown);

QString tooLargeText(QSize size, const QString &shown);
QString tooMuchWorkText(const QString &why, const QString &shown);
// A Windows metafile whose records ask more drawing than their bound allows, with their counts;
// one the helper found too much to draw.
QString metafileTooComplexText(qint64 records, qint64 points, qint64 characters, qint64 bitmapPixels,
                               const QString &shown);
QString metafileTooComplexText(const QString &shown);

} // namespace DoorTexts

} // namespace imaging
