#pragma once

#include <QString>
#include <QtGlobal>

// The three colour themes of the ribbon. Colours are OLE values &H00BBGGRR.
struct RibbonThemeColors
{
    quint32 categoryCaption;
    quint32 tabCaption;
    quint32 selectedTabCaption;
    quint32 buttonCaption;
    quint32 backColor;
    quint32 foreColor;
};

class RibbonTheme
{
public:
    static constexpr int Black = 0;
    static constexpr int Blue = 1;
    static constexpr int Silver = 2;

    // A theme number outside 0..2 becomes 0, as writing the property does.
    static int clamp(int theme);
    // "BLACK", "BLUE", "SILVER"; empty for any other number.
    static QString name(int theme);
    // The colours of a theme; numbers outside 0..2 give the black theme's.
    static RibbonThemeColors colors(int theme);
};
