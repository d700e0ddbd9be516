/*
 * Converts lengths in whole-number arithmetic, with 254 tenths of a millimetre to the inch.
 */
#include "files/lengthscale.h"

#include <algorithm>

namespace {

const int64_t TENTH_MM_PER_INCH = 254;
const int32_t DEFAULT_DPI = 96;

} // namespace

LengthScale::LengthScale(const Size& dotsPerInch)
    : m_dpiX(dotsPerInch.Width() >= 1 ? dotsPerInch.Width() : DEFAULT_DPI),
      m_dpiY(dotsPerInch.Height() >= 1 ? dotsPerInch.Height() : DEFAULT_DPI)
{
}

uint16_t LengthScale::PixelToTenthMm(int32_t pixels, int32_t dpi)
{
    if (pixels <= 0)
        return 0;
    // Doubling both sides lets adding dpi round to nearest: 10 pixels at 96 dpi give 5176 / 192 =
    // 26, and 26 converts back to 10.
    const int64_t tenths = (int64_t(pixels) * TENTH_MM_PER_INCH * 2 + dpi) / (int64_t(dpi) * 2);
    return uint16_t(std::min<int64_t>(tenths, UINT16_MAX));
}

int32_t LengthScale::TenthMmToPixel(uint16_t tenthMm, int32_t dpi)
{
    const int64_t pixels =
        (int64_t(tenthMm) * dpi * 2 + TENTH_MM_PER_INCH) / (TENTH_MM_PER_INCH * 2);
    return int32_t(std::min<int64_t>(pixels, INT32_MAX));
}
