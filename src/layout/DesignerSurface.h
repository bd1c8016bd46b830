#pragma once

#include "layout/CardElement.h"
#include "layout/PickedPictures.h"
#include "layout/SurfaceControls.h"

// What the layout store reads and fills of the card designer: every card element
// and every control whose state the stored layout holds, addressed by the names
// and indices the designer gives them. Valid indices:
//   label3, text1, Check1: 0..3 and 11..14;  Label9, Label10, text3, text4, Text5,
//   Check11, Check12: 0..8;  label6, text2, Check4: 0..11.
// Changing a control runs the designer's handler for it (show boxes invert their
// element, the option buttons restack the photo, the barcode kind sets the box's
// picture and size, a separator or sample value rebuilds its value line).
class DesignerSurface
{
public:
    virtual ~DesignerSurface() = default;

    // Card elements of the front face.
    virtual CardElement &label3(int i) = 0;  // free text lines
    virtual CardElement &Label10(int i) = 0; // field captions
    virtual CardElement &Label9(int i) = 0;  // field values
    virtual CardElement &Photo() = 0;
    virtual CardElement &logo() = 0;
    virtual CardElement &Logo2() = 0;
    virtual CardElement &Image5() = 0; // signature
    virtual CardElement &ttd() = 0;    // stamp
    virtual CardElement &Image3() = 0; // barcode box
    virtual CardElement &image4() = 0; // front background
    virtual CardElement &Image7() = 0; // hidden holder of the Code 128 sample, outside the faces
    // Card elements of the back face.
    virtual CardElement &label6(int i) = 0; // text lines
    virtual CardElement &Image1() = 0;      // extra picture
    virtual CardElement &Image2() = 0;      // second picture, never shown
    virtual CardElement &image6() = 0;      // back background

    // Show boxes and border boxes.
    virtual CheckControl &Check1(int i) = 0;
    virtual CheckControl &Check11(int i) = 0;
    virtual CheckControl &Check12(int i) = 0;
    virtual CheckControl &Check4(int i) = 0;
    virtual CheckControl &Check2() = 0;  // Photo
    virtual CheckControl &Check3() = 0;  // Photo's border
    virtual CheckControl &Check5() = 0;  // logo
    virtual CheckControl &Check6() = 0;  // Logo2
    virtual CheckControl &Check7() = 0;  // Image1
    virtual CheckControl &Check8() = 0;  // Image1's border
    virtual CheckControl &Check9() = 0;  // ttd
    virtual CheckControl &Check13() = 0; // Image5

    // The photo in front of (Option1) or behind (Option2) the front face.
    virtual OptionControl &Option1() = 0;
    virtual OptionControl &Option2() = 0;

    // Barcode kind ("Desable", "Code 128", "QR Code") and the field it carries.
    virtual ListControl &CmbBarcode() = 0;
    virtual ListControl &CmbNilaiBarcode() = 0;

    // Text boxes: front lines, back lines, field captions, sample values, separators.
    virtual TextControl &text1(int i) = 0;
    virtual TextControl &text2(int i) = 0;
    virtual TextControl &text3(int i) = 0;
    virtual TextControl &text4(int i) = 0;
    virtual TextControl &Text5(int i) = 0;

    // The picture files picked since the layout was loaded (Save copies them).
    virtual layout::PickedPictures &pickedPictures() = 0;
};
