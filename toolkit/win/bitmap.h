#pragma once
// A device-independent bitmap, kept exactly as it was given (header, palette, pixel rows), so
// that a bitmap read from a file writes back byte for byte.
#include "toolkit/tools/pair.h"
#include "toolkit/tools/resid.h"

#include <cstdint>
#include <memory>
#include <vector>

/// The fields of a BITMAPINFOHEADER that describe the pixels.
struct BitmapHeader
{
    int32_t width = 0;
    int32_t height = 0; // positive: rows stored bottom-up; negative: top-down
    uint16_t planes = 1;
    uint16_t bitCount = 0;    // 1, 4, 8, 16, 24 or 32
    uint32_t compression = 0; // 0 none, 1 RLE8 (8 bits), 2 RLE4 (4 bits)
    uint32_t imageSize = 0;   // as given; 0 is allowed for uncompressed bitmaps
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t colorsUsed = 0;
    uint32_t colorsImportant = 0;
};

constexpr uint32_t BMP_RGB = 0;
constexpr uint32_t BMP_RLE8 = 1;
constexpr uint32_t BMP_RLE4 = 2;

/// A bitmap; copies share the immutable pixel data. An empty bitmap has no pixels.
class Bitmap
{
public:
    Bitmap() = default;
    /// The program's bitmap resource (drawn in the 16 named colours, stored with 4 bits per
    /// pixel); empty when there is none.
    explicit Bitmap(const ResId& id);

    bool IsEmpty() const { return !m_data; }
    Size GetSizePixel() const;
    uint16_t GetBitCount() const;

    /// Replaces the bitmap. Checks everything against the sizes given: dimensions (1..32767),
    /// bits per pixel, compression, palette entries (at most 2^bits, 4 bytes each: blue, green,
    /// red, 0) and, uncompressed, that the rows fit in the bits. False (and the bitmap
    /// unchanged) when something does not fit or memory runs out.
    [[nodiscard]] bool SetDIB(const BitmapHeader& header, const uint8_t* palette,
                              uint32_t paletteBytes, const uint8_t* bits, uint32_t bitsBytes);
    /// Copies of the header, palette and pixel bytes (empty vectors for an empty bitmap).
    const BitmapHeader& GetHeader() const;
    const std::vector<uint8_t>& GetPalette() const;
    const std::vector<uint8_t>& GetBits() const;
    /// Bytes of one uncompressed row (padded to 4 bytes).
    static uint64_t GetRowBytes(int32_t width, uint16_t bitCount);

    /// A 24-bit bitmap of the given 0xRRGGBB pixels, rows from the top.
    static Bitmap FromRgb(int32_t width, int32_t height, const uint32_t* rgb);
    /// The colour of a pixel as 0xRRGGBB (0 outside the bitmap); rows counted from the top.
    uint32_t GetPixelRgb(int32_t x, int32_t y) const;

    friend bool operator==(const Bitmap& a, const Bitmap& b);
    friend bool operator!=(const Bitmap& a, const Bitmap& b) { return !(a == b); }

    struct Data; // opaque, in bitmap.cpp

private:
    friend class QtBridge;
    std::shared_ptr<const Data> m_data;
};
