#pragma once
// Sizes in files (tenths of a millimetre) against sizes on the screen (pixels).
#include "toolkit/tools/pair.h"

#include <cstdint>

/// Converts lengths between pixels of a screen and the tenths of a millimetre that the
/// document files store, at the screen's resolution in dots per inch (x and y apart). Both
/// directions round to nearest, so a pixel size survives a save and a load on the same screen
/// exactly. A plain value.
class LengthScale
{
public:
    /// 96 dots per inch each way: the common screen, and the one fixed choice that keeps files
    /// the same on every machine.
    LengthScale() = default;
    /// Resolutions below 1 are taken as 96.
    explicit LengthScale(const Size& dotsPerInch);

    /// A pixel length as tenths of a millimetre; negative lengths give 0, and the result is
    /// capped at 65535 (the largest a file field holds).
    uint16_t PixelToTenthMmX(int32_t pixels) const { return PixelToTenthMm(pixels, m_dpiX); }
    uint16_t PixelToTenthMmY(int32_t pixels) const { return PixelToTenthMm(pixels, m_dpiY); }
    /// Tenths of a millimetre as pixels.
    int32_t TenthMmToPixelX(uint16_t tenthMm) const { return TenthMmToPixel(tenthMm, m_dpiX); }
    int32_t TenthMmToPixelY(uint16_t tenthMm) const { return TenthMmToPixel(tenthMm, m_dpiY); }

private:
    static uint16_t PixelToTenthMm(int32_t pixels, int32_t dpi);
    static int32_t TenthMmToPixel(uint16_t tenthMm, int32_t dpi);

    int32_t m_dpiX = 96;
    int32_t m_dpiY = 96;
};
