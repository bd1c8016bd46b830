#pragma once

#include <QImage>

// The program's default pictures, drawn here rather than copied from anywhere.
// Every drawing is deterministic, so a rebuild yields the same files.
class Artwork
{
public:
    static QImage placeholderPhoto(); // images/temp.jpg: neutral silhouette, 300 x 400
    static QImage wallpaper();        // images/latar.jpg: main window background, 1920 x 1080
    static QImage schoolCrest();      // images/logo.gif: transparent
    static QImage regionalEmblem();   // images/logo2.gif: transparent
    static QImage signature();        // images/ttd.gif: transparent
    static QImage stamp();            // images/ttd2.gif: round stamp, transparent
    static QImage schoolBuilding();   // images/lain.gif: extra back picture, transparent
    static QImage cardFront();        // depan.jpg: CR80 front background, 1011 x 638
    static QImage cardBack();         // belakang.jpg: CR80 back background, 1011 x 638
};
