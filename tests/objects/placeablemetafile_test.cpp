/*
 * Tests reading and writing placeable metafiles: a 22-byte header with key, bounding box, units
 * per inch and checksum, followed by the Windows metafile bits. RedSquare records a metafile for
 * the writing test, while Placeable and TinyWmf assemble small inputs byte by byte, so that single
 * fields can be changed. The failure test compares the global counts of memory blocks and metafile
 * handles before and after, to show whether a failed read left anything behind.
 */
#include "objects/placeablemetafile.h"

#include "toolkit/system/globalmemory.h"
#include "toolkit/system/metafile.h"
#include "toolkit/system/metafiledevice.h"
#include "toolkit/system/sysdepen.h"
#include "toolkit/tools/stream.h"
#include "toolkit/win/gdimetafile.h"
#include "toolkit/win/metaaction.h"
#include "toolkit/win/virtualdevice.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A drawing that wraps a metafile of a red square on white, in hundredths of a millimetre.
GDIMetaFile RedSquare(const Size& size)
{
    MetaFileDevice dev(MapMode(MAP_100TH_MM), size);
    // Without an outline the red fill alone decides the pixels that are sampled later.
    dev.ChangePen(Pen(PEN_NULL));
    dev.ChangeFillInBrush(Brush(Color(COL_LIGHTRED)));
    dev.DrawRect(Rectangle(Point(), size));
    GDIMetaFile mtf;
    mtf.ChangePrefMapMode(MapMode(MAP_100TH_MM));
    mtf.ChangePrefSize(size);
    Sysdepen::SethMetaFile(mtf, dev.Close());
    return mtf;
}

// The checksum is the XOR of the ten words and is stored low byte first, like them. For a 1969 x
// 1177 box at 1000 units per inch it is 0xCDD7 ^ 0x9AC6 ^ 0x07B1 ^ 0x0499 ^ 0x03E8 = 0x57D1, the
// D1 57 that ends the header expected in the write test.
std::vector<uint8_t> Placeable(int16_t left, int16_t top, int16_t right, int16_t bottom,
                               uint16_t unitsPerInch, const std::vector<uint8_t>& wmf)
{
    const uint16_t words[10] = {
        0xCDD7,       0x9AC6, 0, uint16_t(left), uint16_t(top), uint16_t(right), uint16_t(bottom),
        unitsPerInch, 0,      0};
    std::vector<uint8_t> v;
    uint16_t sum = 0;
    for (uint16_t w : words) {
        sum ^= w;
        v.push_back(uint8_t(w));
        v.push_back(uint8_t(w >> 8));
    }
    v.push_back(uint8_t(sum));
    v.push_back(uint8_t(sum >> 8));
    v.insert(v.end(), wmf.begin(), wmf.end());
    return v;
}

// An empty metafile of 24 bytes: an 18-byte header, which states a total of 12 words at offset 6,
// and a 6-byte end record.
std::vector<uint8_t> TinyWmf()
{
    return {1, 0, 9, 0, 0, 3, 12, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0};
}

} // namespace

TEST(PlaceableMetaFile, WritesTheHeaderWithItsChecksumAndTheBits)
{
    // 5000 x 3000 hundredths of a millimetre: 189 x 113 pixels, 1969 x 1177 thousandths of
    // an inch.
    const GDIMetaFile mtf = RedSquare(Size(5000, 3000));
    std::vector<uint8_t> bits;
    ASSERT_TRUE(GetMetaFileBytes(Sysdepen::GethMetaFile(mtf), bits));
    MemoryStream out;
    ASSERT_TRUE(WritePlaceableMetaFile(mtf, out));
    const std::vector<uint8_t> header = {0xd7, 0xcd, 0xc6, 0x9a, 0,    0, 0, 0, 0, 0,    0xb1,
                                         0x07, 0x99, 0x04, 0xe8, 0x03, 0, 0, 0, 0, 0xd1, 0x57};
    ASSERT_EQ(out.GetData().size(), 22 + bits.size());
    EXPECT_EQ(std::vector<uint8_t>(out.GetData().begin(), out.GetData().begin() + 22), header);
    EXPECT_EQ(std::vector<uint8_t>(out.GetData().begin() + 22, out.GetData().end()), bits);

    // The drawing still draws, and reading and writing again gives the same bytes.
    VirtualDevice dev;
    ASSERT_TRUE(dev.SetOutputSizePixel(Size(40, 40)));
    mtf.Play(dev, Point(), Size(40, 40));
    EXPECT_EQ(dev.GetPixel(Point(20, 20)), Color(COL_LIGHTRED));
    MemoryStream in(out.GetData());
    GDIMetaFile read;
    ASSERT_TRUE(ReadPlaceableMetaFile(read, in));
    EXPECT_EQ(read.GetPrefMapMode(), MapMode(MAP_1000TH_INCH));
    EXPECT_EQ(read.GetPrefSize(), Size(1969, 1177));
    // The second save is stable because the size read back already stands for whole pixels: 1969
    // thousandths are 189.02 pixels at 96 per inch, which round to 189 again.
    MemoryStream again;
    ASSERT_TRUE(WritePlaceableMetaFile(read, again));
    EXPECT_EQ(again.GetData(), out.GetData());

    // A drawing without a metafile writes nothing.
    GDIMetaFile plain;
    ASSERT_TRUE(plain.AddAction(new GDIPtAct(Point())));
    MemoryStream none;
    EXPECT_FALSE(WritePlaceableMetaFile(plain, none));
    EXPECT_TRUE(none.GetData().empty());
}

TEST(PlaceableMetaFile, UnitsAndBoxDecideSizeAndMapMode)
{
    struct Case
    {
        int16_t left, top, right, bottom;
        uint16_t unitsPerInch;
        Size size;
        MapMode map;
    };
    // 1000 units per inch gives the ready-made thousandths unit, while the other two cases give
    // inches scaled by 1/units. The size is right minus left and bottom minus top: 1100 - 100 =
    // 1000 and 550 - 50 = 500.
    const Case cases[] = {
        {0, 0, 2000, 1000, 1000, Size(2000, 1000), MapMode(MAP_1000TH_INCH)},
        {100, 50, 1100, 550, 1440, Size(1000, 500),
         MapMode(MAP_INCH, Point(), Fraction(1, 1440), Fraction(1, 1440))},
        {0, 0, 96, 96, 96, Size(96, 96),
         MapMode(MAP_INCH, Point(), Fraction(1, 96), Fraction(1, 96))},
    };
    for (const Case& c : cases) {
        MemoryStream in(Placeable(c.left, c.top, c.right, c.bottom, c.unitsPerInch, TinyWmf()));
        GDIMetaFile mtf;
        ASSERT_TRUE(ReadPlaceableMetaFile(mtf, in)) << c.unitsPerInch;
        EXPECT_TRUE(Sysdepen::IsSysMetaFile(mtf));
        EXPECT_EQ(mtf.GetPrefSize(), c.size) << c.unitsPerInch;
        EXPECT_EQ(mtf.GetPrefMapMode(), c.map) << c.unitsPerInch;
        EXPECT_EQ(in.Tell(), in.GetSize());
    }
}

TEST(PlaceableMetaFile, DamagedHeadersFailWithoutLeavingABlock)
{
    const uint32_t blocks = GlobalMemory::GetLiveBlocks();
    const uint32_t handles = MetaFileHandles::GetLiveCount();
    std::vector<uint8_t> wrongKey = Placeable(0, 0, 10, 10, 1000, TinyWmf());
    wrongKey[0] = 0;
    // Overwrites the size at offset 6 of the metafile header, which counts 16-bit words. TinyWmf
    // has 12 of them: 8 is less than the 9-word header, and 13 asks for 26 bytes where 24 follow.
    auto withSize = [](uint32_t words) {
        std::vector<uint8_t> wmf = TinyWmf();
        for (int i = 0; i < 4; ++i)
            wmf[6 + i] = uint8_t(words >> (8 * i));
        return Placeable(0, 0, 10, 10, 1000, wmf);
    };
    std::vector<uint8_t> notWmf = Placeable(0, 0, 10, 10, 1000, TinyWmf());
    notWmf[22 + 2] = 7; // header size 7 words
    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"wrong key", wrongKey},
        {"size below the header", withSize(8)},
        {"size past the stream", withSize(13)},
        {"huge size", withSize(0x7FFFFFFF)},
        {"no metafile header", notWmf},
        {"cut in the placeable header",
         std::vector<uint8_t>(wrongKey.begin(), wrongKey.begin() + 9)},
    };
    for (const auto& c : cases) {
        MemoryStream in(c.bytes);
        GDIMetaFile mtf;
        EXPECT_FALSE(ReadPlaceableMetaFile(mtf, in)) << c.what;
        EXPECT_FALSE(in.IsOk()) << c.what;
        EXPECT_FALSE(Sysdepen::IsSysMetaFile(mtf)) << c.what;
    }
    // A wrong key consumes just the 22 bytes of the header.
    MemoryStream in(wrongKey);
    GDIMetaFile mtf;
    EXPECT_FALSE(ReadPlaceableMetaFile(mtf, in));
    EXPECT_EQ(in.Tell(), 22u);
    // No memory for the bits.
    MemoryStream noMemory(Placeable(0, 0, 10, 10, 1000, TinyWmf()));
    // Set after the input stream is built, so that the read is what meets the failure, and cleared
    // straight afterwards because the setting is global and would reach later tests.
    GlobalMemory::FailAllocations(1);
    EXPECT_FALSE(ReadPlaceableMetaFile(mtf, noMemory));
    GlobalMemory::FailAllocations(0);
    // mtf is still alive here, so a block or handle it had kept would show up in these counts.
    EXPECT_EQ(GlobalMemory::GetLiveBlocks(), blocks);
    EXPECT_EQ(MetaFileHandles::GetLiveCount(), handles);
}
