/*
 * Tests how Picture values are saved, loaded, shared and drawn. Small helpers build input by hand:
 * Put32 and Header make the 44-byte header of eleven 32-bit fields, RawBytes adds a payload, and
 * Drawing supplies a vector picture. Write and Read pass these through a MemoryStream, so the
 * tests can compare plain byte vectors. Tests that watch memory compare GlobalMemory's live block
 * count before and after the work.
 */
#include "objects/picture.h"

#include "objects/svgdi.h"
#include "toolkit/system/globalmemory.h"
#include "toolkit/system/metafile.h"
#include "toolkit/system/metafiledevice.h"
#include "toolkit/system/sysdepen.h"
#include "toolkit/tools/stream.h"
#include "toolkit/win/metaaction.h"
#include "toolkit/win/virtualdevice.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Converts to unsigned before shifting, so negative values give their two's complement bytes: -8
// becomes F8 FF FF FF, or FF FF FF F8 in big-endian order, where the shift runs from 24 down to 0.
void Put32(std::vector<uint8_t>& v, int32_t value, bool bigEndian = false)
{
    for (int i = 0; i < 4; ++i)
        v.push_back(uint8_t(uint32_t(value) >> (8 * (bigEndian ? 3 - i : i))));
}

// The tests pass the fields in this order: kind, data length, width, height, map unit, x scale as
// numerator and denominator, y scale likewise, origin x, origin y. Nothing here checks that there
// are eleven.
std::vector<uint8_t> Header(std::initializer_list<int32_t> values, bool bigEndian = false)
{
    std::vector<uint8_t> v;
    for (int32_t value : values)
        Put32(v, value, bigEndian);
    return v;
}

// Little-endian only. Bytes are widened to uint32_t first because 0x80 or more shifted by 24 would
// not fit an int. The caller must keep at + 3 inside the vector.
int32_t Get32(const std::vector<uint8_t>& v, size_t at)
{
    return int32_t(uint32_t(v[at]) | uint32_t(v[at + 1]) << 8 | uint32_t(v[at + 2]) << 16 |
                   uint32_t(v[at + 3]) << 24);
}

std::vector<uint8_t> Write(const Picture& picture)
{
    MemoryStream out;
    EXPECT_TRUE(WritePicture(picture, out));
    return out.GetData();
}

// Without ok a failed load goes unreported, so such a caller has to notice it from the picture
// itself, for example through its kind.
Picture Read(const std::vector<uint8_t>& bytes, bool* ok = nullptr)
{
    MemoryStream in(bytes);
    Picture picture;
    const bool good = ReadPicture(picture, in);
    if (ok)
        *ok = good;
    return picture;
}

// The rectangle 0..199 by 0..99 covers the whole preferred size of 200 x 100, and the brush action
// comes first so that the rectangle is filled green. The drawing test relies on both when it
// samples the middle.
GDIMetaFile Drawing()
{
    GDIMetaFile mtf;
    mtf.ChangePrefMapMode(MapMode(MAP_10TH_MM));
    mtf.ChangePrefSize(Size(200, 100));
    EXPECT_TRUE(mtf.AddAction(new GDIFillBrushAct(Brush(Color(COL_GREEN)))));
    EXPECT_TRUE(mtf.AddAction(new GDIRectAct(Rectangle(0, 0, 199, 99))));
    return mtf;
}

// A raw picture of kind 5 with AA BB CC, size (7, -8), thousandths of an inch, scales 3/5 and
// 7/9, origin (-1, 2).
std::vector<uint8_t> RawBytes(bool bigEndian = false)
{
    std::vector<uint8_t> v = Header({5, 3, 7, -8, 4, 3, 5, 7, 9, -1, 2}, bigEndian);
    v.insert(v.end(), {0xAA, 0xBB, 0xCC});
    return v;
}

} // namespace

TEST(Picture, EveryKindSavesAndLoadsByteForByte)
{
    const uint32_t rgb[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0x112233, 0x445566, 0x778899};
    GDIMetaFile sys = Drawing();
    ASSERT_TRUE(Sysdepen::ConvertToSysMetaFile(sys));
    const struct
    {
        const char* what;
        Picture picture;
        PictureKind kind;
        Size size;
        MapMode map;
    } cases[] = {
        {"bitmap", Picture(Bitmap::FromRgb(3, 2, rgb)), PK_BITMAP, Size(3, 2), MapMode()},
        {"drawing", Picture(Drawing()), PK_METAFILE, Size(200, 100), MapMode(MAP_10TH_MM)},
        // Read back, its size is the placeable box, in thousandths of an inch through whole
        // pixels: 200 tenths are 76 px, 792; 100 are 38 px, 396.
        {"system metafile", Picture(sys), PK_SYSMETAFILE, Size(792, 396), MapMode(MAP_1000TH_INCH)},
        {"raw data", Read(RawBytes()), PictureKind(5), Size(7, -8),
         MapMode(MAP_1000TH_INCH, Point(-1, 2), Fraction(3, 5), Fraction(7, 9))},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = Write(c.picture);
        EXPECT_EQ(Get32(bytes, 0), int32_t(c.kind)) << c.what;
        // The length field at offset 4 counts the data alone, without the 44 bytes of header.
        EXPECT_EQ(Get32(bytes, 4), int32_t(bytes.size() - 44)) << c.what;
        bool ok = false;
        const Picture read = Read(bytes, &ok);
        ASSERT_TRUE(ok) << c.what;
        EXPECT_EQ(read.GetKind(), c.kind) << c.what;
        EXPECT_EQ(read.GetPrefSize(), c.size) << c.what;
        EXPECT_EQ(read.GetPrefMapMode(), c.map) << c.what;
        // The first save of a system metafile turns its size into the placeable box; from
        // then on every save is the same.
        const std::vector<uint8_t> again = Write(read);
        if (c.kind != PK_SYSMETAFILE) {
            EXPECT_EQ(again, bytes) << c.what;
        }
        EXPECT_EQ(Write(Read(again)), again) << c.what;
    }
    // The system metafile's data: the placeable header and all of the metafile.
    std::vector<uint8_t> bits;
    ASSERT_TRUE(GetMetaFileBytes(Sysdepen::GethMetaFile(sys), bits));
    EXPECT_EQ(Get32(Write(Picture(sys)), 4), int32_t(22 + bits.size()));
    // A raw picture keeps its bytes and has no drawing.
    const Picture raw = Read(RawBytes());
    EXPECT_EQ(raw.GetRawData(), (std::vector<uint8_t>{0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(raw.GetGDIMetaFile().GetActionCount(), 0u);
    EXPECT_FALSE(Sysdepen::IsSysMetaFile(raw.GetGDIMetaFile()));
    // Nothing: nothing written.
    MemoryStream out;
    EXPECT_FALSE(WritePicture(Picture(), out));
    EXPECT_TRUE(out.GetData().empty());
}

TEST(Picture, HeadersOfEitherByteOrderRead)
{
    std::vector<uint8_t> svgdi;
    {
        MemoryStream out;
        WriteMetaFile(out, Drawing());
        svgdi = out.GetData();
    }
    const int32_t n = int32_t(svgdi.size());
    for (bool bigEndian : {false, true}) {
        // The byte order applies to the picture header alone; the drawing's data after it is the
        // same in both rounds.
        std::vector<uint8_t> bytes = Header({2, n, 0, 0, 0, 1, 1, 1, 1, 0, 0}, bigEndian);
        bytes.insert(bytes.end(), svgdi.begin(), svgdi.end());
        bool ok = false;
        EXPECT_EQ(Read(bytes, &ok).GetKind(), PK_METAFILE) << bigEndian;
        EXPECT_TRUE(ok);
        // Kind 101 in either order is out of range once taken in the right one.
        std::vector<uint8_t> bad = Header({101, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0}, bigEndian);
        bad.insert(bad.end(), svgdi.begin(), svgdi.end());
        MemoryStream in(bad);
        Picture p;
        EXPECT_FALSE(ReadPicture(p, in)) << bigEndian;
        EXPECT_EQ(in.Tell(), 44u) << "no data read";
    }
    // Raw data with a big-endian header reads exactly its 3 bytes.
    std::vector<uint8_t> be = RawBytes(true);
    // This extra byte would expose a reader that takes everything up to the end of the stream; the
    // right place to stop is 44 + 3 = 47.
    be.push_back(0xDD);
    MemoryStream in(be);
    Picture raw;
    ASSERT_TRUE(ReadPicture(raw, in));
    EXPECT_EQ(raw.GetRawData(), (std::vector<uint8_t>{0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(in.Tell(), 47u);
    // A bitmap header followed by a drawing: the data decides.
    std::vector<uint8_t> mixed = Header({1, n, 0, 0, 0, 1, 1, 1, 1, 0, 0});
    mixed.insert(mixed.end(), svgdi.begin(), svgdi.end());
    EXPECT_EQ(Read(mixed).GetKind(), PK_METAFILE);
}

TEST(Picture, TheNextPartStartsWhereTheHeaderSays)
{
    // A drawing announced 10 bytes longer than it is, then a raw picture: both read.
    std::vector<uint8_t> svgdi;
    {
        MemoryStream out;
        WriteMetaFile(out, Drawing());
        svgdi = out.GetData();
    }
    // The reader has to move on to 44 plus the announced length, not to where the drawing's own
    // data ended; otherwise the second read would start in the 0xEE filler.
    std::vector<uint8_t> bytes = Header({2, int32_t(svgdi.size() + 10), 0, 0, 0, 1, 1, 1, 1, 0, 0});
    bytes.insert(bytes.end(), svgdi.begin(), svgdi.end());
    bytes.insert(bytes.end(), 10, 0xEE);
    const std::vector<uint8_t> raw = RawBytes();
    bytes.insert(bytes.end(), raw.begin(), raw.end());
    MemoryStream in(bytes);
    Picture first, second;
    ASSERT_TRUE(ReadPicture(first, in));
    EXPECT_EQ(first.GetKind(), PK_METAFILE);
    ASSERT_TRUE(ReadPicture(second, in));
    EXPECT_EQ(second.GetKind(), PictureKind(5));

    // Lengths that cannot be: the stream fails, nothing is allocated.
    const uint32_t blocks = GlobalMemory::GetLiveBlocks();
    // Three bytes of data follow the header: -1 is negative, 4 is one byte too many, and INT32_MAX
    // would overflow a signed 32-bit sum with the header's 44. Kind 2 announces a drawing and kind
    // 5 raw data, so both ways of loading are tried.
    for (int32_t length : {-1, 4, INT32_MAX}) {
        for (int32_t kind : {2, 5}) {
            std::vector<uint8_t> damaged = Header({kind, length, 0, 0, 0, 1, 1, 1, 1, 0, 0});
            damaged.insert(damaged.end(), {1, 2, 3});
            bool ok = true;
            const Picture p = Read(damaged, &ok);
            EXPECT_FALSE(ok) << kind << " " << length;
            EXPECT_EQ(p.GetKind(), PK_NONE);
        }
    }
    // Neither a bitmap nor a drawing.
    std::vector<uint8_t> junk = Header({1, 30, 0, 0, 0, 1, 1, 1, 1, 0, 0});
    junk.insert(junk.end(), 30, 0x11);
    bool ok = true;
    EXPECT_EQ(Read(junk, &ok).GetKind(), PK_NONE);
    EXPECT_FALSE(ok);
    // The baseline was taken after second was read, so that picture's raw block, alive until the
    // test ends, is counted on both sides.
    EXPECT_EQ(GlobalMemory::GetLiveBlocks(), blocks);
}

TEST(Picture, CopiesShareTheRawBlockUntilTheLastGoes)
{
    const uint32_t blocks = GlobalMemory::GetLiveBlocks();
    {
        Picture* first = new Picture(Read(RawBytes()));
        EXPECT_EQ(GlobalMemory::GetLiveBlocks(), blocks + 1);
        Picture second;
        second = *first;
        second = second; // keeps its block
        EXPECT_EQ(second.GetRawData(), (std::vector<uint8_t>{0xAA, 0xBB, 0xCC}));
        delete first;
        EXPECT_EQ(GlobalMemory::GetLiveBlocks(), blocks + 1);
        EXPECT_EQ(second.GetRawData(), (std::vector<uint8_t>{0xAA, 0xBB, 0xCC}));
        const Picture third(second);
        // Clear gives up one holder's share, so third must still see its 3 bytes and the block
        // count must not drop.
        second.Clear();
        EXPECT_EQ(second.GetKind(), PK_NONE);
        EXPECT_EQ(third.GetRawLength(), 3);
        EXPECT_EQ(GlobalMemory::GetLiveBlocks(), blocks + 1);
    }
    EXPECT_EQ(GlobalMemory::GetLiveBlocks(), blocks);
}

TEST(Picture, DrawsItsBitmapOrDrawing)
{
    VirtualDevice dev;
    ASSERT_TRUE(dev.SetOutputSizePixel(Size(40, 40)));
    // The drawing is stretched over pixels 0..19 and the bitmap's single pixel over 20..39 on each
    // axis, so the samples at (10, 10) and (30, 30) lie well inside them, away from rounding at
    // the edges.
    Picture(Drawing()).Draw(dev, Point(0, 0), Size(20, 20));
    EXPECT_EQ(dev.GetPixel(Point(10, 10)), Color(COL_GREEN));
    const uint32_t red[1] = {0xFF0000};
    Picture(Bitmap::FromRgb(1, 1, red)).Draw(dev, Point(20, 20), Size(20, 20));
    EXPECT_EQ(dev.GetPixel(Point(30, 30)), Color::FromRgb8(255, 0, 0));
}
