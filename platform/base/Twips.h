#pragma once
// Window positions and sizes are kept in twips: 15 twips per pixel at 96 dpi.
#include <QRect>

namespace platform {
constexpr int kTwipsPerPixel = 15;
// Rounds to the nearest pixel, halves away from zero; positions may be negative.
constexpr int twipsToPixels(int twips)
{
    return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel
                      : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}
constexpr int pixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }
// A place given in twips, in pixels.
inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}
} // namespace platform
