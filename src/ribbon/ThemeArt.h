#pragma once

#include <QImage>
#include <QList>
#include <QString>

// The pictures of the ribbon's three themes, drawn by our own code at the
// pixel sizes the ribbon's layout measures. Looked up like resources: by
// theme name ("BLACK", "BLUE", "SILVER") and picture ID (101-103, 118-141).
class ThemeArt
{
public:
    static constexpr int Background = 141;

    // The picture, or a null image for an unknown theme name or ID.
    static QImage picture(const QString &theme, int id);
    // The IDs of the 26 pieces a theme gives the bar, in the order they are applied.
    static QList<int> pieceIds();
};
