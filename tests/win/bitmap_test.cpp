/*
 * Builds bitmap headers and packed bitmaps byte by byte and checks how Bitmap decodes them.
 * DecodeInfoHeader is tested alone first, with headers it must accept and headers it must refuse.
 * The last test then loads whole bitmaps through SetPackedDIB, reads their pixels and looks at
 * what is written back. Info and Core produce headers that are consistent by default, so each case
 * changes only the fields it is about.
 */
#include "toolkit/win/bitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Stores the low byte first whatever the host's byte order. The vector must already reach at +
// bytes, as nothing is extended here.
void Put(std::vector<uint8_t>& v, size_t at, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        v[at + i] = uint8_t(value >> (8 * i));
}

// A 40-byte info header.
std::vector<uint8_t> Info(int32_t width, int32_t height, uint16_t bits, uint32_t compression = 0,
                          uint32_t imageSize = 0, uint32_t used = 0)
{
    // Fields that are not set below stay 0.
    std::vector<uint8_t> h(40, 0);
    Put(h, 0, 40, 4);
    Put(h, 4, uint32_t(width), 4);
    // A negative height, meaning rows from the top down, keeps its two's complement bits in this
    // cast.
    Put(h, 8, uint32_t(height), 4);
    Put(h, 12, 1, 2);
    Put(h, 14, bits, 2);
    Put(h, 16, compression, 4);
    Put(h, 20, imageSize, 4);
    Put(h, 32, used, 4);
    return h;
}

// A 12-byte OS/2 core header.
std::vector<uint8_t> Core(uint16_t width, uint16_t height, uint16_t bits)
{
    std::vector<uint8_t> h(12, 0);
    Put(h, 0, 12, 4);
    Put(h, 4, width, 2);
    Put(h, 6, height, 2);
    Put(h, 8, 1, 2);
    Put(h, 10, bits, 2);
    return h;
}

} // namespace

TEST(DibHeader, DecodesTableSizesAndComputedImageSizes)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> header;
        uint32_t entries;
        uint32_t entryBytes;
        uint32_t imageSize;
    };
    const std::vector<uint8_t> core = Core(3, 2, 8);
    std::vector<uint8_t> longer = Info(5, 1, 24);
    Put(longer, 0, 124, 4);
    longer.resize(124, 0xEE); // what lies beyond 40 bytes is not read
    // The stated size ends right after the bit depth, so compression, image size and colour count
    // must be taken as 0 and not read from the filler.
    std::vector<uint8_t> shorter = Info(5, 1, 1);
    Put(shorter, 0, 16, 4);
    std::fill(shorter.begin() + 16, shorter.end(), 0xEE); // not part of a 16-byte header
    // Rows are padded to whole 4 bytes. A row of 33 one-bit pixels takes 8 bytes, so three rows
    // need 24; two 24-bit pixels are 48 bits, also 8 bytes, so two rows need 16.
    const Case cases[] = {
        {"8 bits, colours used 0", Info(3, 2, 8), 256, 4, 8},
        {"4 bits, 3 colours used", Info(3, 2, 4, 0, 0, 3), 3, 4, 8},
        {"1 bit", Info(33, 3, 1), 2, 4, 24},
        {"24 bits: no table", Info(2, 2, 24), 0, 4, 16},
        {"top-down rows", Info(2, -2, 24), 0, 4, 16},
        {"image size kept when larger", Info(2, 2, 24, 0, 20), 0, 4, 20},
        {"RLE8 with its size", Info(4, 4, 8, 1, 6), 256, 4, 6},
        {"OS/2 core header", core, 256, 3, 8},
        {"header past 40 bytes", longer, 0, 4, 16},
        {"16-byte header", shorter, 2, 4, 4},
    };
    for (const Case& c : cases) {
        DibLayout l;
        ASSERT_TRUE(Bitmap::DecodeInfoHeader(c.header.data(), uint32_t(c.header.size()), l))
            << c.what;
        EXPECT_EQ(l.paletteEntries, c.entries) << c.what;
        EXPECT_EQ(l.paletteEntryBytes, c.entryBytes) << c.what;
        EXPECT_EQ(l.imageSize, c.imageSize) << c.what;
    }
}

TEST(DibHeader, RefusesWhatDoesNotAddUp)
{
    std::vector<uint8_t> tiny = Info(2, 2, 24);
    Put(tiny, 0, 8, 4);
    std::vector<uint8_t> fifteen = Info(2, 2, 24);
    Put(fifteen, 0, 15, 4);
    // Several rows sit just beyond a limit. 8192 x 8193 is 8192 pixels above 64 M, two 24-bit rows
    // need 16 bytes where 15 are stated, and INT32_MIN has no positive counterpart in 32 bits.
    const struct
    {
        const char* what;
        std::vector<uint8_t> header;
    } cases[] = {
        {"header of 8 bytes leaves the size unread", tiny},
        {"header of 15 bytes", fifteen},
        {"width 0", Info(0, 2, 24)},
        {"height 0", Info(2, 0, 24)},
        {"width x bits overflows", Info(0x7FFFFFFF, 1, 32)},
        {"height beyond 16 bits", Info(1, 40000, 24)},
        {"more than 64 M pixels", Info(8192, 8193, 8, 1, 4)},
        {"negative height, most negative", Info(1, INT32_MIN, 24)},
        {"depth 7", Info(2, 2, 7)},
        {"depth 0", Info(2, 2, 0)},
        {"bit fields", Info(2, 2, 16, 3)},
        {"RLE4 at 8 bits", Info(2, 2, 8, 2, 4)},
        {"top-down RLE", Info(2, -2, 8, 1, 4)},
        {"more colours than 8 bits have", Info(2, 2, 8, 0, 0, 257)},
        {"more colours than 1 bit has", Info(2, 2, 1, 0, 0, 3)},
        {"image size smaller than the rows", Info(2, 2, 24, 0, 15)},
    };
    for (const auto& c : cases) {
        DibLayout l;
        EXPECT_FALSE(Bitmap::DecodeInfoHeader(c.header.data(), uint32_t(c.header.size()), l))
            << c.what;
    }
    // Fewer bytes at hand than the header says.
    const std::vector<uint8_t> h = Info(2, 2, 24);
    DibLayout l;
    EXPECT_FALSE(Bitmap::DecodeInfoHeader(h.data(), 39, l));
    // Three bytes do not even cover the 4-byte size field at the start.
    EXPECT_FALSE(Bitmap::DecodeInfoHeader(h.data(), 3, l));
}

TEST(PackedDib, KeepsTheBytesAndWidensCoreTables)
{
    // 4 bits, RLE4, 4 x 2: bottom row a run of 1,2,1,2; top row an absolute run of 3, a run of 1.
    std::vector<uint8_t> dib = Info(4, 2, 4, 2, 14, 3);
    // Each entry is stored as blue, green, red and a spare byte, so 0, 0, 255, 0 is red.
    const uint8_t palette[12] = {0, 0, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0}; // black, red, blue
    // The run 4, 0x12 repeats the two halves of its byte as pixels 1, 2, 1, 2. The absolute run of
    // 3 takes one and a half bytes and is filled up to two.
    const uint8_t bits[14] = {4, 0x12, 0, 0, 0, 3, 0x21, 0x20, 1, 0x10, 0, 1, 0, 0};
    dib.insert(dib.end(), palette, palette + 12);
    dib.insert(dib.end(), bits, bits + 14);
    Bitmap bmp;
    ASSERT_TRUE(bmp.SetPackedDIB(dib.data(), uint32_t(dib.size())));
    const uint32_t red = 0xFF0000, blue = 0x0000FF;
    // The first row here is the top one, although the bottom row comes first in the data.
    const uint32_t expected[2][4] = {{blue, red, blue, red}, {red, blue, red, blue}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(bmp.GetPixelRgb(x, y), expected[y][x]) << x << "," << y;
    EXPECT_EQ(bmp.GetPackedDIB(), dib); // written as read
    // With the last byte missing, the stated image size no longer fits and the load is refused.
    EXPECT_FALSE(Bitmap().SetPackedDIB(dib.data(), uint32_t(dib.size() - 1)));

    // An OS/2 core header: 3-byte entries become 4 bytes; written back with a 40-byte header.
    std::vector<uint8_t> core = Core(2, 1, 1);
    const uint8_t table[6] = {0, 0, 255, 255, 0, 0};
    core.insert(core.end(), table, table + 6);
    // The leftmost pixel is the highest bit, so 0x40 starts with 0, 1. The other three bytes pad
    // the row to 4.
    core.insert(core.end(), {0x40, 0, 0, 0}); // pixels 0 then 1
    // The same object is loaded again, so nothing of the first bitmap may remain in the checks
    // below.
    ASSERT_TRUE(bmp.SetPackedDIB(core.data(), uint32_t(core.size())));
    EXPECT_EQ(bmp.GetPalette(), (std::vector<uint8_t>{0, 0, 255, 0, 255, 0, 0, 0}));
    EXPECT_EQ(bmp.GetPixelRgb(0, 0), 0xFF0000u);
    EXPECT_EQ(bmp.GetPixelRgb(1, 0), 0x0000FFu);
    uint8_t header[DIB_INFO_HEADER_BYTES];
    bmp.GetInfoHeader(header);
    // The header written back states 2 colours explicitly and leaves the image size at 0.
    EXPECT_EQ(std::vector<uint8_t>(header, header + 40), Info(2, 1, 1, 0, 0, 2));
}
