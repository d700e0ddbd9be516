/*
 * Tests the SVGDI stream format by writing drawings, reading them back and comparing bytes,
 * actions and pixels. Write and Read wrap WriteMetaFile and ReadMetaFile around a MemoryStream,
 * and One makes a drawing of a single action, so that its record begins at the fixed offset FIRST.
 * Get32 and Set32 then inspect or patch fields at offsets within that record. The later tests
 * cover the fallback to placeable metafiles and damaged input, where the stream must fail but
 * actions already read are kept.
 */
#include "objects/svgdi.h"

#include "objects/placeablemetafile.h"
#include "tests/win/canvas.h"
#include "toolkit/system/metafiledevice.h"
#include "toolkit/system/sysdepen.h"
#include "toolkit/tools/stream.h"
#include "toolkit/win/gdimetafile.h"
#include "toolkit/win/metaaction.h"
#include "toolkit/win/virtualdevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Write(const GDIMetaFile& mtf)
{
    MemoryStream out;
    WriteMetaFile(out, mtf);
    EXPECT_TRUE(out.IsOk());
    return out.GetData();
}

// ReadMetaFile reports failure through the stream's state, so ok is taken from IsOk. The drawing
// is returned either way, which lets the damage test count the actions that were read before the
// failure.
GDIMetaFile Read(const std::vector<uint8_t>& bytes, bool* ok = nullptr)
{
    MemoryStream in(bytes);
    GDIMetaFile mtf;
    ReadMetaFile(in, mtf);
    if (ok)
        *ok = in.IsOk();
    return mtf;
}

// The drawing of one action; takes it over.
GDIMetaFile One(MetaAction* action)
{
    GDIMetaFile mtf;
    EXPECT_TRUE(mtf.AddAction(action));
    return mtf;
}

int32_t Get32(const std::vector<uint8_t>& v, size_t at)
{
    return int32_t(uint32_t(v[at]) | uint32_t(v[at + 1]) << 8 | uint32_t(v[at + 2]) << 16 |
                   uint32_t(v[at + 3]) << 24);
}

void Set32(std::vector<uint8_t>& v, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        v[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// From here a record is a 2-byte kind, a 4-byte length that includes itself but not the kind, and
// then the fields. The number of actions stands just before, in the four bytes at offset 43.
constexpr size_t FIRST = 47; // the first action's kind; its record's length follows at 49

Polygon Poly(std::initializer_list<Point> points)
{
    Polygon p;
    for (const Point& pt : points)
        p.Insert(pt);
    return p;
}

} // namespace

TEST(Svgdi, AnEmptyDrawingIs47Bytes)
{
    GDIMetaFile mtf;
    mtf.ChangePrefMapMode(MapMode(MAP_100TH_MM));
    const std::vector<uint8_t> expected = {
        0x53, 0x56, 0x47, 0x44, 0x49, 0x2a, 0x00, 0xc8, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
        0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(Write(mtf), expected);

    GDIMetaFile sized;
    const MapMode map(MAP_10TH_INCH, Point(-1, 7), Fraction(3, 4), Fraction(-5, 6));
    sized.ChangePrefMapMode(map);
    sized.ChangePrefSize(Size(300, -2));
    bool ok = false;
    const GDIMetaFile read = Read(Write(sized), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(read.GetActionCount(), 0u);
    EXPECT_EQ(read.GetPrefSize(), Size(300, -2));
    EXPECT_EQ(read.GetPrefMapMode(), map);
}

TEST(Svgdi, RecordLengthsFollowTheirFields)
{
    Font longName(String("A font name of forty characters, exactly"), Size(3, -1));
    Region limited(Poly({Point(0, 0), Point(9, 0), Point(0, 9)}));
    limited.Intersect(Rectangle(1, 1, 5, 5));
    PolyPolygon pp;
    pp.Insert(Poly({Point(0, 0), Point(1, 0), Point(1, 1)}));
    pp.Insert(Poly({Point(5, 5), Point(6, 5), Point(6, 6), Point(5, 6)}));
    const uint32_t rgb[1] = {0xFF0000};
    // The lengths add up from the fields. A pixel is 4 for the length itself, 8 for the point and
    // 6 for the colour: 18. The polypolygon is 4, then 4 for the polygon count, 2 x 4 for the
    // point counts and 7 x 8 for the points: 72. Kerned text of 5 has 28 fixed bytes, namely
    // length, point, index, count, text length and number of distances, then 4 x 4 for the
    // distances and 6 for the text with its closing zero: 50.
    const struct
    {
        const char* what;
        MetaAction* action;
        int32_t length;
    } cases[] = {
        {"pixel", new GDIPixAct(Point(1, 2), Color(COL_RED)), 18},
        {"point", new GDIPtAct(Point(1, 2)), 12},
        {"line", new GDILineAct(Point(1, 2), Point(3, 4)), 20},
        {"rectangle", new GDIRectAct(Rectangle(1, 2, 3, 4), 5, 6), 28},
        {"ellipse", new GDIElipAct(Rectangle(1, 2, 3, 4)), 20},
        {"arc", new GDIArcAct(Rectangle(1, 2, 3, 4), Point(1, 1), Point(2, 2)), 36},
        {"pie", new GDIPieAct(Rectangle(1, 2, 3, 4), Point(1, 1), Point(2, 2)), 36},
        {"invert", new GDIInAct(Rectangle(1, 2, 3, 4)), 20},
        {"highlight", new GDIHighAct(Rectangle(1, 2, 3, 4)), 20},
        {"polyline of 3", new GDIPolLinAct(Poly({Point(), Point(1, 1), Point(2, 0)})), 32},
        {"polygon of 2", new GDIPolygonAct(Poly({Point(), Point(1, 1)})), 24},
        {"polypolygon of 3 and 4", new GDIPolyPolyAct(pp), 72},
        {"text of 5", new GDITextAct(Point(), String("Hello"), 0, 5), 30},
        {"kerned text of 1", new GDIKernTextAct(Point(), String("H"), 0, 1, {}), 30},
        {"kerned text of 5", new GDIKernTextAct(Point(), String("Hello"), 0, 5, {1, 2, 3, 4}), 50},
        {"stretched text of 3", new GDIStrechAct(Point(), 40, String("abc"), 0, 3), 32},
        {"icon", new GDIIconAct(Point(3, 3)), 12},
        {"bitmap", new GDIBmpAct(Point(1, 1), Bitmap::FromRgb(1, 1, rgb)), 12},
        {"scaled bitmap", new GDIBmpScalAct(Point(), Size(2, 2), Bitmap::FromRgb(1, 1, rgb)), 20},
        {"pen", new GDIPenAct(Pen(Color(COL_RED), 65535, PEN_DOT)), 16},
        {"font", new GDIFontAct(longName), 78},
        {"background brush", new GDIBkBrushAct(Brush(Color(COL_RED))), 20},
        {"fill brush", new GDIFillBrushAct(Brush(Color(COL_RED))), 20},
        {"map mode", new GDIMapAct(MapMode(MAP_MM)), 30},
        {"no clipping", new GDIClipAct(), 24},
        {"clip rectangle", new GDIClipAct(Region(Rectangle(1, 2, 3, 4))), 40},
        {"clip triangle", new GDIClipAct(limited), 52},
        {"clip polypolygon", new GDIClipAct(Region(pp)), 92},
        {"raster operation", new GDIRasterAct(ROP_XOR), 6},
        {"push", new GDIPushAct(), 4},
        {"pop", new GDIPopAct(), 4},
        {"move clip", new GDIMoveClipAct(-1, 2), 12},
        {"intersect clip", new GDIInClipAct(Rectangle(1, 2, 3, 4)), 20},
    };
    for (const auto& c : cases) {
        // One gives the action to a temporary drawing, so c.action must not be used again after
        // this line.
        const std::vector<uint8_t> bytes = Write(One(c.action));
        EXPECT_EQ(Get32(bytes, FIRST + 2), c.length) << c.what;
        // A bitmap's record is followed by its BMP image.
        const bool bitmap = std::string(c.what).find("bitmap") != std::string::npos;
        // The 54 bytes are the two BMP headers, 14 + 40, and the 4 are one 24-bit pixel padded to
        // a full row. The choice depends on the word "bitmap" in the case's label, so a new case
        // that writes an image needs that word too.
        const size_t bmp = bitmap ? 54 + 4 : 0;
        EXPECT_EQ(bytes.size(), FIRST + 2 + size_t(c.length) + bmp) << c.what;
    }

    // Field by field: a coordinate of -1, a 16-bit width of 65535, a name cut to 31.
    const std::vector<uint8_t> move = Write(One(new GDIMoveClipAct(-1, 2)));
    EXPECT_EQ(std::vector<uint8_t>(move.begin() + FIRST, move.end()),
              (std::vector<uint8_t>{28, 0, 12, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 2, 0, 0, 0}));
    // The width comes after the kind, the length and the 6-byte colour, at 2 + 4 + 6 = 12, and
    // takes four bytes: 65535 must not turn into -1, which would be ff ff ff ff.
    const std::vector<uint8_t> pen = Write(One(new GDIPenAct(Pen(Color(COL_RED), 65535))));
    EXPECT_EQ(std::vector<uint8_t>(pen.begin() + FIRST + 12, pen.begin() + FIRST + 16),
              (std::vector<uint8_t>{0xff, 0xff, 0, 0}));
    const std::vector<uint8_t> font = Write(One(new GDIFontAct(longName)));
    const size_t name = FIRST + 2 + 16;
    EXPECT_EQ(std::string(font.begin() + long(name), font.begin() + long(name) + 31),
              "A font name of forty characters");
    EXPECT_EQ(font[name + 31], 0);
    EXPECT_EQ(Read(font).GetActionCount(), 1u);
    // Read returns a temporary that lives until the end of the whole expression, so the action
    // fetched from it still exists while the names are compared.
    EXPECT_EQ(static_cast<const GDIFontAct*>(Read(font).GetAction(0))->GetFont().GetName(),
              String("A font name of forty characters"));
}

TEST(Svgdi, EveryReadableKindRoundTripsByteForByte)
{
    GDIMetaFile mtf;
    mtf.ChangePrefMapMode(MapMode(MAP_PIXEL));
    mtf.ChangePrefSize(Size(64, 48));
    Canvas original;
    // From here to Stop the calls both paint on original and are recorded in mtf. Icons and
    // stretched texts are left out because the reader drops them, which would break the equal
    // action counts and bytes checked below.
    mtf.Record(original);
    original.ChangePen(Pen(Color(COL_RED), 1, PEN_DASH));
    original.ChangeFillInBrush(Brush(Color(COL_BLUE), Color(COL_YELLOW), BRUSH_CROSS));
    original.ChangeBackgroundBrush(Brush(Color(COL_WHITE)));
    original.DrawPixel(Point(1, 1), Color(COL_GREEN));
    original.DrawPoint(Point(3, 1));
    original.DrawLine(Point(0, 47), Point(63, 40));
    original.DrawRect(Rectangle(2, 4, 20, 14), 2, 3);
    original.DrawEllipse(Rectangle(22, 2, 40, 14));
    original.DrawArc(Rectangle(2, 16, 20, 34), Point(20, 25), Point(2, 25));
    original.DrawPie(Rectangle(22, 16, 40, 34), Point(40, 25), Point(31, 16));
    original.InvertRect(Rectangle(5, 5, 9, 9));
    original.HighlightRect(Rectangle(30, 5, 34, 9));
    original.DrawPolyLine(Poly({Point(42, 2), Point(60, 8), Point(44, 14)}));
    original.DrawPolygon(Poly({Point(42, 20), Point(60, 20), Point(50, 34)}));
    PolyPolygon pp(Poly({Point(2, 36), Point(12, 36), Point(7, 46)}));
    pp.Insert(Poly({Point(14, 36), Point(24, 36), Point(19, 46)}));
    original.DrawPolyPolygon(pp);
    Font font(String("Courier"), Size(0, 10));
    font.ChangeColor(Color(COL_MAGENTA));
    font.ChangeWeight(WEIGHT_BOLD);
    font.ChangeUnderline(UNDERLINE_SINGLE);
    original.ChangeFont(font);
    original.DrawText(Point(26, 36), String("xAbc"), 1, 2);
    // Four characters have three gaps, so there are three distances.
    const int32_t dx[3] = {5, 6, 7};
    original.DrawKernText(Point(40, 36), String("ABCD"), 0, 4, dx, 3);
    const uint32_t rgb[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000};
    original.DrawBitmap(Point(60, 44), Bitmap::FromRgb(2, 2, rgb));
    original.DrawBitmap(Point(56, 40), Size(4, 4), Bitmap::FromRgb(2, 2, rgb));
    // The map mode, clipping and raster operation changed from here on are undone by Pop. The XOR
    // rectangle is drawn through the moved and cut triangle, so a mistake in the clip records can
    // show in the pixels as well as in the bytes.
    original.Push();
    original.ChangeMapMode(MapMode(MAP_10TH_MM, Point(3, -4), Fraction(2, 3), Fraction(5, 7)));
    original.ChangeClipRegion(Region(Poly({Point(0, 0), Point(100, 0), Point(0, 100)})));
    original.MoveClipRegion(2, 3);
    original.IntersectClipRegion(Rectangle(0, 0, 50, 50));
    original.ChangeRasterOp(ROP_XOR);
    original.DrawRect(Rectangle(0, 0, 80, 80));
    original.ChangeClipRegion();
    original.Pop();
    mtf.Stop();

    const std::vector<uint8_t> bytes = Write(mtf);
    bool ok = false;
    const GDIMetaFile read = Read(bytes, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(read.GetActionCount(), mtf.GetActionCount());
    EXPECT_EQ(Write(read), bytes);
    // Played, the drawing read gives the same pixels as the drawing itself.
    Canvas replayed, fromFile;
    mtf.Play(replayed);
    read.Play(fromFile);
    EXPECT_EQ(fromFile.Pixels(), replayed.Pixels());
    EXPECT_EQ(fromFile.Pixels(), original.Pixels());
}

TEST(Svgdi, ReadingSkipsIconsAndStretchedTextsAndKeepsComponents)
{
    GDIMetaFile mtf;
    ASSERT_TRUE(mtf.AddAction(new GDILineAct(Point(0, 0), Point(5, 5))));
    ASSERT_TRUE(mtf.AddAction(new GDIIconAct(Point(1, 1))));
    ASSERT_TRUE(mtf.AddAction(new GDIStrechAct(Point(), 20, String("abc"), 0, 3)));
    ASSERT_TRUE(mtf.AddAction(new GDIPixAct(Point(0, 0), Color(COL_LIGHTRED))));
    bool ok = false;
    const GDIMetaFile read = Read(Write(mtf), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(read.GetActionCount(), 2u);
    EXPECT_EQ(read.GetAction(0)->GetType(), META_LINE_ACTION);
    // Index 1 is the pixel, as the two actions before it were dropped. Its colour was stored as
    // components, not by name, so it comes back as COL_USER and still compares equal to
    // COL_LIGHTRED.
    const Color c = static_cast<const GDIPixAct*>(read.GetAction(1))->GetColor();
    EXPECT_EQ(c.GetColorName(), COL_USER);
    EXPECT_EQ(c, Color(COL_LIGHTRED));
}

TEST(Svgdi, ClipLimitsAreKept)
{
    const Region triangle(Poly({Point(0, 0), Point(20, 0), Point(0, 20)}));
    const size_t record = FIRST + 2;
    // Counted from record, the flag for a limit is at offset 6 and the limiting rectangle fills
    // offsets 8 to 23. That space is there even in the record for no clipping, which is why it is
    // 24 bytes long.
    std::vector<uint8_t> bytes = Write(One(new GDIClipAct(triangle)));
    EXPECT_EQ(bytes[record + 6], 0); // no limit
    // Limited by a rectangle: flagged, and read back with it.
    Region limited = triangle;
    limited.Intersect(Rectangle(2, 3, 8, 9));
    const std::vector<uint8_t> ours = Write(One(new GDIClipAct(limited)));
    EXPECT_EQ(ours[record + 6], 1);
    bool ok = false;
    const GDIMetaFile mine = Read(ours, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(static_cast<const GDIClipAct*>(mine.GetAction(0))->GetRegion(), limited);
    EXPECT_EQ(Write(mine), ours);
    // A limit flagged by another writer is applied.
    bytes[record + 6] = 1;
    // Fills in the same rectangle, 2, 3, 8, 9, that limited was cut with, so the region read back
    // can be compared with limited itself.
    Set32(bytes, record + 8, 2);
    Set32(bytes, record + 12, 3);
    Set32(bytes, record + 16, 8);
    Set32(bytes, record + 20, 9);
    const GDIMetaFile read = Read(bytes, &ok);
    ASSERT_TRUE(ok);
    const auto* clip = static_cast<const GDIClipAct*>(read.GetAction(0));
    EXPECT_TRUE(clip->IsClipping());
    EXPECT_EQ(clip->GetRegion(), limited);
    // Type 0 switches clipping off.
    const GDIMetaFile off = Read(Write(One(new GDIClipAct())), &ok);
    ASSERT_TRUE(ok);
    EXPECT_FALSE(static_cast<const GDIClipAct*>(off.GetAction(0))->IsClipping());
}

TEST(Svgdi, OtherStreamsAreTriedAsPlaceableMetafiles)
{
    MetaFileDevice dev(MapMode(MAP_100TH_MM), Size(1000, 1000));
    dev.DrawLine(Point(0, 0), Point(999, 999));
    GDIMetaFile sys;
    sys.ChangePrefMapMode(MapMode(MAP_100TH_MM));
    sys.ChangePrefSize(Size(1000, 1000));
    Sysdepen::SethMetaFile(sys, dev.Close());
    MemoryStream out;
    // A drawing that wraps a system metafile is written in the placeable form, so the stream
    // starts with that key instead of the SVGDI mark. This is also why the map mode comes back in
    // thousandths of an inch and not in the hundredths of a millimetre set above.
    WriteMetaFile(out, sys);
    ASSERT_TRUE(out.IsOk());
    EXPECT_EQ(Get32(out.GetData(), 0), int32_t(PLACEABLE_KEY));
    bool ok = false;
    const GDIMetaFile read = Read(out.GetData(), &ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(Sysdepen::IsSysMetaFile(read));
    EXPECT_EQ(read.GetPrefMapMode(), MapMode(MAP_1000TH_INCH));

    // Neither: the stream fails.
    Read({'N', 'O', 'T', 'S', 'V', 'G', 'D', 'I', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         &ok);
    EXPECT_FALSE(ok);
}

TEST(Svgdi, DamagedStreamsFailAndKeepWhatWasRead)
{
    GDIMetaFile two;
    ASSERT_TRUE(two.AddAction(new GDILineAct(Point(0, 0), Point(5, 5))));
    ASSERT_TRUE(two.AddAction(new GDITextAct(Point(), String("Hello"), 1, 3)));
    const std::vector<uint8_t> good = Write(two);
    // This is 47 + 2 + 20 = 69, as the line record before it is 20 bytes long. Counted from second
    // + 2, the text record has its index at 12, its count at 16 and the length of its text at 20.
    const size_t second = FIRST + 2 + 20; // the text record's kind
    auto patched = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> v = good;
        Set32(v, at, value);
        return v;
    };
    std::vector<uint8_t> version = good;
    version[7] = 199;
    std::vector<uint8_t> unknownShort = good;
    unknownShort[second] = 40; // an unknown kind
    // The length counts its own 4 bytes, so 3 is too small for a record. The 4000 used below is
    // possible in itself, but skipping that much would pass the end of the stream.
    Set32(unknownShort, second + 2, 3);
    std::vector<uint8_t> unknownLong = unknownShort;
    Set32(unknownLong, second + 2, 4000);
    std::vector<uint8_t> points = Write(One(new GDIPolLinAct(Poly({Point(), Point(1, 1)}))));
    // Offset 4 of the record holds the point count; 65535 points of 8 bytes each would need 524280
    // bytes.
    Set32(points, FIRST + 2 + 4, 0xFFFF);
    std::vector<uint8_t> spacing = Write(One(new GDIKernTextAct(Point(), String("ab"), 0, 2, {3})));
    // Two characters have one gap, so two distances are one too many.
    Set32(spacing, FIRST + 2 + 24, 2);
    // The expected actions are 1 where the line is read and the text record then fails, 0 where
    // the version or the first record is bad, and 2 where both records are good but a third is
    // announced.
    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t actions; // read before the failure
    } cases[] = {
        {"version 199", version, 0},
        {"a record cut short", std::vector<uint8_t>(good.begin(), good.end() - 3), 1},
        {"more actions announced than there are", patched(43, 3), 2},
        {"a text longer than the stream", patched(second + 2 + 20, 60000), 1},
        {"a record length that disagrees with its fields", patched(second + 2, 31), 1},
        {"an unknown kind shorter than its length", unknownShort, 1},
        {"an unknown kind longer than the stream", unknownLong, 1},
        {"a polyline of more points than the stream", points, 0},
        {"kerned text with more distances than characters", spacing, 0},
    };
    for (const auto& c : cases) {
        bool ok = true;
        const GDIMetaFile read = Read(c.bytes, &ok);
        EXPECT_FALSE(ok) << c.what;
        EXPECT_EQ(read.GetActionCount(), c.actions) << c.what;
    }
    // Index and count beyond the text are limited to it.
    std::vector<uint8_t> beyond = patched(second + 2 + 12, 4);
    // Index 4 is the last of the five characters in Hello, so the count of 9 has to be cut to 5 -
    // 4 = 1.
    Set32(beyond, second + 2 + 16, 9);
    bool ok = false;
    const GDIMetaFile read = Read(beyond, &ok);
    ASSERT_TRUE(ok);
    const auto* text = static_cast<const GDITextAct*>(read.GetAction(1));
    EXPECT_EQ(text->GetIndex(), 4);
    EXPECT_EQ(text->GetCount(), 1);
}
