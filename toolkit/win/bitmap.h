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

/// Bytes of the Windows info header as we write it, and of the OS/2 core header.
constexpr uint32_t DIB_INFO_HEADER_BYTES = 40;
constexpr uint32_t DIB_CORE_HEADER_BYTES = 12;
/// The most pixels a bitmap may have (64 M): drawing decodes every pixel into 4 bytes, and a
/// compressed bitmap of a few bytes may claim any size.
constexpr uint64_t DIB_MAX_PIXELS = uint64_t(1) << 26;

/// What a device-independent bitmap's info header says, checked, and the sizes of the colour
/// table and the pixel bytes that follow the header.
struct DibLayout
{
    BitmapHeader header;
    uint32_t headerSize = 0;        // as stored: 12 (OS/2 core header), else 16 or more
    uint32_t paletteEntries = 0;    // entries of the colour table that follows the header
    uint32_t paletteEntryBytes = 4; // 3 after a core header (blue, green, red)
    uint32_t imageSize = 0;         // bytes of pixel data
    uint32_t GetPaletteBytes() const { return paletteEntries * paletteEntryBytes; }
};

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

    /// Replaces the bitmap. Checks everything against the sizes given: dimensions (1..32767,
    /// at most DIB_MAX_PIXELS),
    /// bits per pixel, compression, palette entries (at most 2^bits, 4 bytes each: blue, green,
    /// red, 0) and, uncompressed, that the rows fit in the bits. False (and the bitmap
    /// unchanged) when something does not fit or memory runs out.
    [[nodiscard]] bool SetDIB(const BitmapHeader& header, const uint8_t* palette,
                              uint32_t paletteBytes, const uint8_t* bits, uint32_t bitsBytes);
    // Packed device-independent bitmaps (info header, colour table, pixel bits)
    /// Decodes an info header: bytes holds its first count bytes, starting with the 32-bit
    /// header size; count must be at least min(header size, 40). A core header (size 12) gives
    /// 16-bit width and height and a colour table of 3-byte entries; any other header is read
    /// up to its 40th byte, and its colour table has the entries "colours used" says, or, when
    /// that is 0, 2, 16 or 256 for 1, 4 or 8 bits per pixel. An image size of 0 is computed
    /// from the rows. False for what we cannot draw or that does not add up: headers of 4 to 11
    /// or 13 to 15 bytes, sizes outside 1..32767 or above DIB_MAX_PIXELS, depths other than 1,
    /// 4, 8, 16, 24, 32, a
    /// compression that does not fit the depth, a top-down compressed bitmap, more colours than
    /// the depth has, or an image size smaller than the rows need.
    static bool DecodeInfoHeader(const uint8_t* bytes, uint32_t count, DibLayout& layout);
    /// Replaces the bitmap with the colour table (as stored: entries of layout.paletteEntryBytes,
    /// widened to 4 bytes) and the layout.imageSize pixel bytes (uncompressed, only the bytes
    /// of the rows are kept). False (and the bitmap unchanged) as SetDIB.
    [[nodiscard]] bool SetDIB(const DibLayout& layout, const uint8_t* palette, const uint8_t* bits);
    /// Replaces the bitmap with a packed DIB of size bytes; false when it is damaged or longer
    /// than size.
    [[nodiscard]] bool SetPackedDIB(const uint8_t* data, uint32_t size);
    /// The 40-byte info header as we write it: width, height, 1 plane, depth, compression, the
    /// image size when compressed (else 0), resolutions 0, colours used = the entries of the
    /// colour table, 0 important colours. Zeros for an empty bitmap.
    void GetInfoHeader(uint8_t out[DIB_INFO_HEADER_BYTES]) const;
    /// Info header, colour table and pixel bytes; empty for an empty bitmap.
    std::vector<uint8_t> GetPackedDIB() const;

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
