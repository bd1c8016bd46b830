#pragma once

#include <cmath>

// Layout positions and sizes are twips: 1440 per inch, 567 per centimetre.
// On screen one pixel is 15 twips.
namespace Twips {
inline constexpr int perInch = 1440;
inline constexpr int perPixel = 15;
inline constexpr double perCentimetre = 567.0;
inline constexpr double metresPerInch = 0.0254;
// The screen's resolution, which a picture that states none is taken at.
inline constexpr int screenDpi = perInch / perPixel;

// Rounds to the nearest pixel, so that edges computed in twips meet exactly.
constexpr int toPixels(int twips)
{
    return twips >= 0 ? (twips + perPixel / 2) / perPixel : -((-twips + perPixel / 2) / perPixel);
}
constexpr int fromPixels(int pixels)
{
    return pixels * perPixel;
}
// For devices other than the screen (printer, PDF, images at a given resolution).
inline double toDevice(double twips, double dpi)
{
    return twips * dpi / perInch;
}
// Dots per metre at `dpi`, as pictures state their resolution.
inline double dotsPerMetre(double dpi)
{
    return dpi / metresPerInch;
}
// The length of `dots` at `dotsPerMetre`, in twips.
inline double fromDots(double dots, double dotsPerMetre)
{
    return dots / dotsPerMetre / metresPerInch * perInch;
}
inline double fromCentimetres(double cm)
{
    return cm * perCentimetre;
}
} // namespace Twips
