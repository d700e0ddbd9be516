#include "objects/bmpfile.h"

#include "toolkit/system/globalmemory.h"
#include "toolkit/tools/stream.h"
#include "toolkit/win/bitmap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void Put(std::vector<uint8_t>& v, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        v.push_back(uint8_t(value >> (8 * i)));
}

// A BMP file image: file header, a 40-byte info header, the table and the bits.
std::vector<uint8_t> Bmp(int32_t width, int32_t height, uint16_t bits, uint32_t compression,
                         uint32_t used, const std::vector<uint8_t>& palette,
                         const std::vector<uint8_t>& pixels, uint32_t imageSize = 0)
{
    std::vector<uint8_t> v;
    Put(v, 0x4D42, 2);
    Put(v, uint32_t(54 + palette.size() + pixels.size()), 4);
    Put(v, 0, 4);
    Put(v, uint32_t(54 + palette.size()), 4);
    Put(v, 40, 4);
    Put(v, uint32_t(width), 4);
    Put(v, uint32_t(height), 4);
    Put(v, 1, 2);
    Put(v, bits, 2);
    Put(v, compression, 4);
    Put(v, imageSize, 4);
    Put(v, 2835, 4); // resolutions and important colours: read, not written back
    Put(v, 2835, 4);
    Put(v, used, 4);
    Put(v, 2, 4);
    v.insert(v.end(), palette.begin(), palette.end());
    v.insert(v.end(), pixels.begin(), pixels.end());
    return v;
}

Bitmap Read(const std::vector<uint8_t>& bytes, bool* ok = nullptr)
{
    MemoryStream in(bytes);
    Bitmap bmp;
    ReadBmp(in, bmp);
    if (ok)
        *ok = in.IsOk();
    return bmp;
}

std::vector<uint8_t> Write(const Bitmap& bmp)
{
    MemoryStream out;
    WriteBmp(out, bmp);
    EXPECT_TRUE(out.IsOk());
    return out.GetData();
}

} // namespace

TEST(Bmp, WritesTheFileAndInfoHeadersAsTheyAreKnown)
{
    const uint32_t rgb[4] = {0x112233, 0x445566, 0x778899, 0xAABBCC};
    const std::vector<uint8_t> bytes = Write(Bitmap::FromRgb(2, 2, rgb));
    const std::vector<uint8_t> header = {
        0x42, 0x4d, 0x46, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, // "BM", 70 bytes, bits at 54
        0x28, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0x18, 0, // 40, 2 x 2, 1 plane, 24
                                                              // bits
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}; // no table
    ASSERT_EQ(bytes.size(), 70u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 54), header);
    // The bottom row first, blue green red, each row padded to 8 bytes.
    const std::vector<uint8_t> rows = {0x99, 0x88, 0x77, 0xCC, 0xBB, 0xAA, 0, 0,
                                       0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 54, bytes.end()), rows);

    // No data: nothing written, the stream failed.
    MemoryStream out;
    WriteBmp(out, Bitmap());
    EXPECT_FALSE(out.IsOk());
    EXPECT_TRUE(out.GetData().empty());
}

TEST(Bmp, EveryDepthAndCompressionReadsAndWritesBackByteForByte)
{
    const std::vector<uint8_t> two = {0, 0, 0, 0, 255, 255, 255, 0};
    std::vector<uint8_t> sixteen, table256;
    for (int i = 0; i < 16; ++i)
        sixteen.insert(sixteen.end(), {uint8_t(i * 16), uint8_t(255 - i * 16), uint8_t(i), 0});
    for (int i = 0; i < 256; ++i)
        table256.insert(table256.end(), {uint8_t(i), uint8_t(i), uint8_t(255 - i), 0});
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bmp;
        uint32_t pixel00; // the top left pixel as read
    };
    const Case cases[] = {
        {"1 bit, 10 x 2", Bmp(10, 2, 1, 0, 2, two, {0x80, 0x40, 0, 0, 0x40, 0x80, 0, 0}), 0x000000},
        {"4 bits, 3 x 2", Bmp(3, 2, 4, 0, 16, sixteen, {0x12, 0x30, 0, 0, 0xF0, 0x10, 0, 0}),
         0x0F0FF0},
        {"8 bits, 256 colours", Bmp(2, 1, 8, 0, 256, table256, {7, 9, 0, 0}), 0xF80707},
        {"24 bits", Bmp(1, 2, 24, 0, 0, {}, {1, 2, 3, 0, 4, 5, 6, 0}), 0x060504},
        {"top-down rows", Bmp(1, -2, 24, 0, 0, {}, {1, 2, 3, 0, 4, 5, 6, 0}), 0x030201},
        {"RLE8", Bmp(4, 2, 8, 1, 256, table256, {4, 9, 0, 0, 2, 1, 2, 2, 0, 1}, 10), 0xFE0101},
        {"RLE4", Bmp(4, 1, 4, 2, 16, sixteen, {4, 0x1F, 0, 1}, 4), 0x01EF10},
    };
    for (const Case& c : cases) {
        bool ok = false;
        const Bitmap bmp = Read(c.bmp, &ok);
        ASSERT_TRUE(ok) << c.what;
        EXPECT_EQ(bmp.GetPixelRgb(0, 0), c.pixel00) << c.what;
        // Resolutions and important colours are written as 0; the rest byte for byte.
        std::vector<uint8_t> expected = c.bmp;
        for (size_t i : {38, 42, 50})
            expected[i] = expected[i + 1] = 0;
        const std::vector<uint8_t> written = Write(bmp);
        EXPECT_EQ(written, expected) << c.what;
        EXPECT_EQ(Write(Read(written)), written) << c.what;
    }
}

TEST(Bmp, ReadsCoreHeadersArraysAndDefaultTables)
{
    // An OS/2 core header, 8 bits: 256 entries of 3 bytes, widened to 4.
    std::vector<uint8_t> core;
    Put(core, 0x4D42, 2);
    core.insert(core.end(), 12, 0); // file size, reserved words, bits offset
    Put(core, 12, 4);
    Put(core, 2, 2);
    Put(core, 1, 2);
    Put(core, 1, 2);
    Put(core, 8, 2);
    for (int i = 0; i < 256; ++i)
        core.insert(core.end(), {uint8_t(i), 0, uint8_t(255 - i)});
    core.insert(core.end(), {3, 250, 0, 0});
    const Bitmap os2 = Read(core);
    ASSERT_FALSE(os2.IsEmpty());
    EXPECT_EQ(os2.GetPalette().size(), 1024u);
    EXPECT_EQ(os2.GetPixelRgb(0, 0), 0xFC0003u);
    EXPECT_EQ(os2.GetPixelRgb(1, 0), 0x0500FAu);

    // A bitmap array: its first image is read.
    const std::vector<uint8_t> plain = Bmp(1, 1, 24, 0, 0, {}, {9, 8, 7, 0});
    std::vector<uint8_t> array = {'B', 'A'};
    array.insert(array.end(), 12, 0); // array size, next image, display size
    array.insert(array.end(), plain.begin(), plain.end());
    EXPECT_EQ(Read(array).GetPixelRgb(0, 0), 0x070809u);

    // 8 bits with colours used 0: a table of 256 entries.
    std::vector<uint8_t> table(1024, 0);
    table[4 * 200 + 2] = 0xEE;
    const Bitmap defaulted = Read(Bmp(1, 1, 8, 0, 0, table, {200, 0, 0, 0}));
    EXPECT_EQ(defaulted.GetPalette().size(), 1024u);
    EXPECT_EQ(defaulted.GetPixelRgb(0, 0), 0xEE0000u);

    // Bytes after the last row are read but not kept: the bitmap writes back as it reads.
    const std::vector<uint8_t> padded = Bmp(1, 1, 24, 0, 0, {}, {1, 2, 3, 0, 9, 9, 9, 9}, 8);
    MemoryStream paddedIn(padded);
    Bitmap rows;
    ReadBmp(paddedIn, rows);
    EXPECT_EQ(paddedIn.Tell(), padded.size());
    EXPECT_EQ(rows.GetBits(), (std::vector<uint8_t>{1, 2, 3, 0}));
    EXPECT_EQ(Write(Read(Write(rows))), Write(rows));

    // The offset of the bits is not honoured: a gap after the table is read as pixels.
    std::vector<uint8_t> gap = Bmp(1, 1, 24, 0, 0, {}, {0xAA, 0xBB, 0xCC, 0, 1, 2, 3, 0});
    gap[10] = 58;
    EXPECT_EQ(Read(gap).GetPixelRgb(0, 0), 0xCCBBAAu);
}

TEST(Bmp, DamagedFilesFailWithoutReadingOrAllocatingPastThem)
{
    const std::vector<uint8_t> good = Bmp(2, 2, 24, 0, 0, {}, std::vector<uint8_t>(16, 7));
    auto patched = [&](size_t at, uint32_t value, int bytes) {
        std::vector<uint8_t> v = good;
        for (int i = 0; i < bytes; ++i)
            v[at + i] = uint8_t(value >> (8 * i));
        return v;
    };
    std::vector<uint8_t> ci = {'B', 'A'};
    ci.insert(ci.end(), 12, 0);
    ci.insert(ci.end(), {'C', 'I'});
    ci.insert(ci.end(), good.begin() + 2, good.end());
    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"not a bitmap", patched(0, 0x5958, 2)},
        {"an array of an icon", ci},
        {"header size 8", patched(14, 8, 4)},
        {"header size past the file", patched(14, 4000, 4)},
        {"width x bits overflow", patched(18, 0x7FFFFFFF, 4)},
        {"negative height of a compressed bitmap",
         Bmp(2, -2, 4, 2, 16, std::vector<uint8_t>(64, 0), {2, 0x11, 0, 1}, 4)},
        {"depth 7", patched(28, 7, 2)},
        {"bit fields", patched(30, 3, 4)},
        {"300 colours", patched(46, 300, 4)},
        {"image size smaller than the rows", patched(34, 15, 4)},
        {"image size past the file", patched(34, 0x7FFFFFF0, 4)},
        {"cut in the pixels", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
    };
    const uint32_t blocks = GlobalMemory::GetLiveBlocks();
    const uint32_t original[1] = {0x123456};
    for (const auto& c : cases) {
        MemoryStream in(c.bytes);
        Bitmap bmp = Bitmap::FromRgb(1, 1, original);
        ReadBmp(in, bmp);
        EXPECT_FALSE(in.IsOk()) << c.what;
        EXPECT_EQ(bmp.GetPixelRgb(0, 0), 0x123456u) << c.what << ": the bitmap is unchanged";
    }
    // The failing type consumes only the type: a reader may try the bytes as something else.
    MemoryStream in(patched(0, 0x5958, 2));
    Bitmap bmp;
    ReadBmp(in, bmp);
    EXPECT_EQ(in.Tell(), 2u);
    // No memory for the bits.
    GlobalMemory::FailAllocations(1);
    MemoryStream noMemory(good);
    ReadBmp(noMemory, bmp);
    EXPECT_FALSE(noMemory.IsOk());
    GlobalMemory::FailAllocations(0);
    EXPECT_EQ(GlobalMemory::GetLiveBlocks(), blocks);
}
