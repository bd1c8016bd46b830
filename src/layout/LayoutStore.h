#pragma once

#include "layout/CardPictures.h"

#include <QString>

#include <optional>

class DesignerSurface;

// The stored card layout, read into the card designer through its surface.
// Every statement stands alone: a read that fails, a NULL, a value that does not
// convert or that the element refuses leaves that one property unchanged and
// the next statement runs; nothing is reported. A show or style flag counts as
// set when it reads back as true (or -1) and also when it cannot be read at all;
// NULL and any other value count as not set.
namespace LayoutStore {

// The separators Text5(0..8) from tblspasi (text5_0 .. text5_8).
void BukaTblSpasi(DesignerSurface &surface);

// The background file names latar1 (front) and latar2 (back) of tblsetting's row 1.
struct BackgroundNames
{
    std::optional<QString> front, back;
};
BackgroundNames readBackgroundNames();

// The five fixed pictures of the images folder onto logo, Image5 (signature,
// ttd.gif), Logo2, Image1 and ttd (stamp, ttd2.gif). Forgets earlier picks.
void loadCardPictures(DesignerSurface &surface, const CardPictures::PictureReader &read);

// The backgrounds image4 and image6 from files of the images folder, made pictures by `read`.
void loadBackgrounds(DesignerSurface &surface, const QString &frontName, const QString &backName,
                     const CardPictures::PictureReader &read);

// The card texts of templete and templete2 into the text boxes and line captions.
void loadCardTexts(DesignerSurface &surface);

// ukuran: the photo, logo 1 and the two back pictures, then column groups 1-4
// (label3(0..3)), 5-11 (Label10(0..6)), 12-18 (Label9(0..6)), 19-22
// (label3(11..14)) and 23-24 (label6(0..1)).
void loadUkuran(DesignerSurface &surface);

// ukuran2: column groups 25-30 (label6(2..7)), the signature Image5, the barcode
// box Image3, group 31 (Label10(7)), 32 (Label9(7)) and 33-36 (label6(8..11)).
void loadUkuran2(DesignerSurface &surface);

// ukuran3, the last step of the designer's load: groups 37 (Label10(8)) and 37a
// (Label9(8)), the photo's stacking, the barcode kind and value, the sizes and
// alignments of Label9(0..8) and label6(0..11), the barcode box's size, logo 2
// and the stamp with their show boxes.
void BukaUkuran3(DesignerSurface &surface);

} // namespace LayoutStore
