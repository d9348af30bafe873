#pragma once
// Window positions and sizes are kept in twips: 15 twips per pixel at 96 dpi.
namespace platform {
constexpr int kTwipsPerPixel = 15;
inline int twipsToPixels(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }
inline int pixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }
} // namespace platform
