#pragma once
// A white virtual device for drawing tests, with its pixels at hand.
#include "toolkit/win/test/testseam.h"
#include "toolkit/win/virtualdevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

/// A device of w x h pixels, erased white. Pixels are read by their pixel coordinates, whatever
/// the map mode.
class Canvas : public VirtualDevice
{
public:
    explicit Canvas(int32_t w = 64, int32_t h = 48)
    {
        ChangeBackgroundBrush(Brush(Color(COL_WHITE)));
        EXPECT_TRUE(SetOutputSizePixel(Size(w, h)));
    }
    Color At(int32_t x, int32_t y) const { return TestSeam::GetPixel(*this, Point(x, y)); }
    /// 0xRRGGBB.
    uint32_t Rgb(int32_t x, int32_t y) const
    {
        const Color c = At(x, y);
        return uint32_t(c.GetRed8()) << 16 | uint32_t(c.GetGreen8()) << 8 | c.GetBlue8();
    }
    bool IsWhite(int32_t x, int32_t y) const { return At(x, y) == Color(COL_WHITE); }
    bool IsBlack(int32_t x, int32_t y) const { return At(x, y) == Color(COL_BLACK); }
    /// Every pixel as 0xRRGGBB, rows from the top.
    std::vector<uint32_t> Pixels() const
    {
        std::vector<uint32_t> all;
        const Size s = GetOutputSizePixel();
        for (int32_t y = 0; y < s.Height(); ++y)
            for (int32_t x = 0; x < s.Width(); ++x)
                all.push_back(Rgb(x, y));
        return all;
    }
    /// Pixels of the colour within r (both edges inside).
    int Count(const Color& color, const Rectangle& r) const
    {
        int n = 0;
        for (int32_t y = r.Top(); y <= r.Bottom(); ++y)
            for (int32_t x = r.Left(); x <= r.Right(); ++x)
                n += At(x, y) == color;
        return n;
    }
};
