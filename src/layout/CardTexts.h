#pragma once

#include "data/Value.h"

class DesignerSurface;

// The card texts: the free lines of both faces and the captions of the student
// fields, one row in templete and one in templete2. Stored files keep each
// text at a fixed position of its table; the load reads it there and the save
// writes it back there, under the name the table itself gives that position.
// Other windows read the captions by column name (CardCaptions).
//
//   templete  0-3   front lines 1-4        text1(0..3)
//             4-10  captions of nis..alamat text3(0..6)
//             11-17 not the designer's
//             18-21 front lines 5-8        text1(11..14)
//             22-29 back lines 1-8         text2(0..7)
//   templete2 text3 caption of kelas       text3(7)  (by name)
//             1-4   back lines 9-12        text2(8..11)
//             5     caption of data1       text3(8)
namespace CardTexts {

// Fills the text boxes (their change handlers set the captions) and the captions
// of the text lines. A NULL or unreadable text leaves its box as it is.
void load(DesignerSurface &surface);

// Writes the boxes' texts into the one row of each table (appending the row
// when there is none). Texts are stored as they are, line breaks included.
Result<bool> saveTemplete(DesignerSurface &surface);
Result<bool> saveTemplete2(DesignerSurface &surface);

} // namespace CardTexts
