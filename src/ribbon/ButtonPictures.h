#pragma once

#include <QList>
#include <QPixmap>

// The main window's button pictures, drawn by our own code: 41 pictures of
// 40 x 40 pixels, numbered from 1 as the ribbon's buttons name them (38 a
// person with a plus for "Input Data", 33 a printer for the print commands...).
class ButtonPictures
{
public:
    static constexpr int Count = 41;
    static constexpr int Size = 40;

    // Picture `number` (1 to Count); a null pixmap outside that range.
    static QPixmap picture(int number);
    // All of them in order, ready for the host's image list.
    static QList<QPixmap> all();
};
