#pragma once

#include "layout/PickedPictures.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class CardElement;
class DesignerSurface;
namespace imaging::standin {
class StdPicture;
}

// The card pictures in the images folder of the program folder: five under
// fixed names, and the two backgrounds under the names tblsetting holds.
namespace CardPictures {

// The element of the designer that shows a slot's picture.
CardElement &element(DesignerSurface &surface, layout::PictureSlot slot);

// The fixed file of a picture slot ("logo.gif", "ttd.gif" for the signature,
// "ttd2.gif" for the stamp ...); empty for the backgrounds.
QString fixedFileName(layout::PictureSlot slot);

// Names in the images folder that belong to other pictures of the program; a
// background never takes one of them (compared without regard to case).
const QStringList &reservedNames();
bool isReservedName(const QString &name);

// The designer shows a card picture no larger than an element the size sliders make at their
// largest (4,700 twips, 313 pixels) or a whole card face, and draws it smoothly scaled: its
// pictures are decoded no larger than needed to cover this, twice that for a screen of
// double density. A camera's 12 MP photo as a logo then costs what a small picture does.
inline QSize shownAtMost()
{
    return QSize(640, 640);
}

// A loaded picture as the designer shows it: drawn at its own size, or smaller, keeping its
// shape, where its own size is more than covering shownAtMost() needs (a photo the loader
// keeps decoded small keeps its size on paper, which drawn whole would be a camera's size).
QImage shownImage(imaging::standin::StdPicture &picture);

// The five fixed pictures in load order: logo, signature, logo 2, extra, stamp.
// `read` makes a picture of a file for a slot (a null image when it cannot);
// whatever it gives becomes the element's picture.
using PictureReader = std::function<QImage(const QString &path, layout::PictureSlot slot)>;
void loadFixedPictures(DesignerSurface &surface, const PictureReader &read);

// A face's background (Background1 front, Background2 back) from its stored name: a
// file inside the images folder, made a picture by `read`; a blank name, an absolute
// one or one reaching outside the folder gives none.
void loadBackground(DesignerSurface &surface, layout::PictureSlot face, const QString &storedName,
                    const PictureReader &read);

// The name a picked background is stored under for face 1 (front) or 2 (back):
// its own file name, prefixed while it would take a reserved name or the name
// the other face keeps (`otherFaceName`), unless it is that very file already.
QString backgroundTargetName(int face, const QString &sourcePath, const QString &otherFaceName);

} // namespace CardPictures
