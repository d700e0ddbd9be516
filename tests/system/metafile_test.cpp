/*
 * Checks the way of a drawing into a Windows metafile and back: handles and their memory blocks,
 * the bytes the writer makes, the player, and the wrapping of a metafile in a GDIMetaFile. Two
 * kinds of input are used: a scene drawn through the output device interface, whose played pixels
 * must equal those of direct drawing, and records put together word by word, for which single
 * pixels are checked. Live handle and block counts are compared before and after, to show that
 * ownership is passed on and given up.
 */
#include "tests/win/canvas.h"
#include "toolkit/system/globalmemory.h"
#include "toolkit/system/metafile.h"
#include "toolkit/system/metafiledevice.h"
#include "toolkit/system/sysdepen.h"
#include "toolkit/system/wmfplayer.h"
#include "toolkit/system/wmfwriter.h"
#include "toolkit/win/gdimetafile.h"
#include "toolkit/win/metaaction.h"
#include "toolkit/win/virtualdevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Draws one of everything the metafile writer knows, in pixels of an 80 x 60 frame.
void DrawScene(OutputDevice& dev)
{
    // The order matters: later shapes cover earlier ones, and the XOR rectangle further down mixes
    // with the pixels already there. A change here also moves the pixels that the scaled playing
    // test looks at.
    dev.ChangePen(Pen(Color(COL_RED), 0, PEN_SOLID));
    dev.ChangeFillInBrush(Brush(Color(COL_BLUE)));
    dev.DrawRect(Rectangle(2, 3, 20, 15));
    dev.DrawRect(Rectangle(24, 3, 40, 15), 3, 2);
    dev.ChangePen(Pen(Color(COL_GREEN), 2, PEN_SOLID));
    dev.ChangeFillInBrush(Brush(Color(COL_YELLOW), Color(COL_CYAN), BRUSH_CROSS));
    dev.DrawEllipse(Rectangle(44, 2, 70, 18));
    dev.ChangePen(Pen(Color(COL_BLACK)));
    dev.ChangeFillInBrush(Brush(Color(COL_MAGENTA), Color(COL_WHITE), BRUSH_25));
    dev.DrawPie(Rectangle(2, 20, 30, 48), Point(30, 34), Point(16, 20));
    dev.DrawArc(Rectangle(34, 20, 60, 46), Point(34, 33), Point(60, 33));
    const Point tri[3] = {Point(62, 22), Point(78, 22), Point(70, 40)};
    dev.ChangeFillInBrush(Brush(Color(COL_LIGHTGREEN)));
    dev.DrawPolygon(Polygon(3, tri));
    const Point zig[4] = {Point(2, 55), Point(10, 50), Point(18, 55), Point(26, 50)};
    dev.DrawPolyLine(Polygon(4, zig));
    dev.DrawLine(Point(30, 58), Point(50, 50));
    dev.DrawPixel(Point(79, 59), Color(COL_RED));
    dev.InvertRect(Rectangle(60, 50, 70, 56));
    dev.Push();
    // The black rectangle spans the whole frame but may only reach (4, 5) to (10, 9). A recording
    // that loses the clip, or keeps it after Pop, therefore changes many pixels.
    dev.IntersectClipRegion(Rectangle(4, 5, 10, 9));
    dev.ChangeFillInBrush(Brush(Color(COL_BLACK)));
    dev.DrawRect(Rectangle(0, 0, 79, 59));
    dev.Pop();
    dev.ChangeRasterOp(ROP_XOR);
    dev.DrawRect(Rectangle(10, 10, 30, 25));
    // Set back before the bitmaps, so that they replace the pixels under them instead of being
    // combined with them.
    dev.ChangeRasterOp(ROP_OVERPAINT);
    const uint32_t rgb[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x808080};
    dev.DrawBitmap(Point(72, 44), Bitmap::FromRgb(3, 2, rgb));
    dev.DrawBitmap(Point(72, 50), Size(6, 4), Bitmap::FromRgb(3, 2, rgb));
}

std::vector<uint8_t> Bytes(HMETAFILE mf)
{
    // A failed read is reported with EXPECT because the fatal ASSERT macros of GoogleTest cannot
    // be used in a function that returns a value.
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(GetMetaFileBytes(mf, bytes));
    return bytes;
}

// A metafile of the given records (words after the header).
std::vector<uint8_t> Wmf(const std::vector<uint16_t>& records)
{
    // The size in the header counts 16-bit words and includes the 9 of the header itself: for the
    // lone end record {3, 0, 0} it is 12 words, or 24 bytes.
    const uint32_t total = 9 + uint32_t(records.size());
    // After the size, split into low and high word, come 4 object slots and a largest record of 64
    // words. Both are fixed whatever the records hold, so a test that needs more objects or longer
    // records has to raise them.
    std::vector<uint16_t> words = {1,  9, 0x300, uint16_t(total), uint16_t(total >> 16), 4,
                                   64, 0, 0};
    words.insert(words.end(), records.begin(), records.end());
    std::vector<uint8_t> bytes;
    // The file format stores the low byte first: 0x300 becomes 00 03.
    for (uint16_t w : words) {
        bytes.push_back(uint8_t(w));
        bytes.push_back(uint8_t(w >> 8));
    }
    return bytes;
}

std::string Hex(const std::vector<uint8_t>& bytes)
{
    std::string s;
    char buf[4];
    for (uint8_t b : bytes) {
        // Two digits for each byte, leading zero included, keep the text aligned with the expected
        // string; the buffer holds them and the terminator.
        std::snprintf(buf, sizeof buf, "%02x", b);
        s += buf;
    }
    return s;
}

} // namespace

TEST(MetaFileHandle, CopyDeleteAndBitsHandOverTheBlock)
{
    const uint32_t blocks = GlobalMemory::GetLiveBlocks();
    const uint32_t handles = MetaFileHandles::GetLiveCount();
    const std::vector<uint8_t> wmf = Wmf({3, 0, 0});
    const HMETAFILE mf = CreateMetaFileFromBytes(wmf.data(), uint32_t(wmf.size()));
    ASSERT_NE(mf, 0);
    const HMETAFILE copy = CopyMetaFile(mf);
    ASSERT_NE(copy, 0);
    EXPECT_NE(copy, mf);
    EXPECT_EQ(Bytes(copy), wmf);
    EXPECT_TRUE(DeleteMetaFile(copy));
    // A second delete must fail, and so must copying from the dead handle.
    EXPECT_FALSE(DeleteMetaFile(copy));
    EXPECT_EQ(CopyMetaFile(copy), 0);

    // Getting the bits kills the handle and hands the block over; setting them takes it back.
    const HGLOBAL bits = GetMetaFileBits(mf);
    ASSERT_NE(bits, 0u);
    EXPECT_FALSE(MetaFileHandles::IsLive(mf));
    EXPECT_EQ(GetMetaFileBits(mf), 0u);
    EXPECT_EQ(GlobalSize(bits), wmf.size());
    // From here the block belongs to the new handle, which is why deleting that handle also ends
    // the block, without a GlobalFree in this test.
    const HMETAFILE again = SetMetaFileBits(bits);
    ASSERT_NE(again, 0);
    EXPECT_EQ(Bytes(again), wmf);
    EXPECT_TRUE(DeleteMetaFile(again));
    EXPECT_FALSE(GlobalMemory::IsLive(bits));
    EXPECT_EQ(GlobalMemory::GetLiveBlocks(), blocks);
    EXPECT_EQ(MetaFileHandles::GetLiveCount(), handles);
}

TEST(MetaFileHandle, SetBitsChecksTheHeader)
{
    const std::vector<uint8_t> good = Wmf({3, 0, 0});
    struct Case
    {
        const char* what;
        // An offset in bytes from the start of the header. The size field lies at 6 (low word) and
        // 8 (high word).
        size_t offset; // a 16-bit word to change
        uint16_t value;
        size_t blockSize;
    };
    // The good metafile is 12 words in 24 bytes. A size of 8 is less than the header's 9, 13 is
    // one word more than the block holds, and a high word of 1 makes it 65536 + 12. The last case
    // writes the type it already had and fails by its length alone, 17 bytes against the 18 of a
    // header.
    const Case cases[] = {
        {"type 3", 0, 3, good.size()},
        {"header of 8 words", 2, 8, good.size()},
        {"version 0x200", 4, 0x200, good.size()},
        {"size below the header", 6, 8, good.size()},
        {"size past the block", 6, 13, good.size()},
        {"size past the block, high word", 8, 1, good.size()},
        {"block shorter than a header", 0, 1, 17},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        bytes[c.offset] = uint8_t(c.value);
        bytes[c.offset + 1] = uint8_t(c.value >> 8);
        const HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, uint32_t(c.blockSize));
        std::memcpy(GlobalLock(mem), bytes.data(), c.blockSize);
        GlobalUnlock(mem);
        EXPECT_EQ(SetMetaFileBits(mem), 0) << c.what;
        // A refused block was not taken over, so the free must succeed here; after a success it
        // would belong to the metafile handle.
        EXPECT_EQ(GlobalFree(mem), 0u) << c.what << ": the block stays the caller's";
    }
    // A block larger than the metafile is fine; its size counts from the header.
    std::vector<uint8_t> padded = good;
    padded.resize(good.size() + 10, 0xAB);
    const HMETAFILE mf = CreateMetaFileFromBytes(padded.data(), uint32_t(padded.size()));
    // The ten bytes of 0xAB are cut off: 12 words from the header give 24 bytes of the 34.
    EXPECT_EQ(Bytes(mf), good);
    EXPECT_TRUE(DeleteMetaFile(mf));
}

TEST(WmfWriter, WritesAFrozenMetafile)
{
    // Frozen bytes: the metafile of a drawing does not change from one build to the next.
    GDIMetaFile mtf;
    // The preferred map mode sets the unit of the whole file, tenths of a millimetre. Coordinates
    // given later in another unit are converted to it, as the line in millimetres shows: (50, 30)
    // is written as (500, 300).
    mtf.ChangePrefMapMode(MapMode(MAP_10TH_MM));
    mtf.ChangePrefSize(Size(500, 300));
    ASSERT_TRUE(mtf.AddAction(new GDIPenAct(Pen(Color(COL_RED), 5, PEN_DASH))));
    ASSERT_TRUE(mtf.AddAction(new GDIFillBrushAct(Brush(Color(COL_BLUE)))));
    ASSERT_TRUE(mtf.AddAction(new GDIRectAct(Rectangle(10, 20, 110, 220))));
    ASSERT_TRUE(mtf.AddAction(new GDIMapAct(MapMode(MAP_MM))));
    ASSERT_TRUE(mtf.AddAction(new GDILineAct(Point(0, 0), Point(50, 30))));
    // The height of 4 is in the millimetres set above, so it is written as 40 tenths, negative in
    // the record (d8ff is -40).
    Font font(String("Arial"), Size(0, 4));
    font.ChangeColor(Color(COL_GREEN));
    font.ChangeWeight(WEIGHT_BOLD);
    ASSERT_TRUE(mtf.AddAction(new GDIFontAct(font)));
    ASSERT_TRUE(mtf.AddAction(new GDITextAct(Point(5, 6), String("Hi!"), 0, 3)));
    const std::vector<uint8_t> bytes = WmfWriter::Write(mtf);
    // Words are stored low byte first, and most parameters last to first: the rectangle reads
    // bottom 223, right 113, top 20, left 10. Objects are numbered by the lowest free slot. The
    // first pen takes 0, the brush 1 and the wider pen 2; deleting the first pen frees 0 for the
    // font, so three slots are enough. The new pen is selected before the old one is deleted, so a
    // selected object is never deleted.
    EXPECT_EQ(Hex(bytes),
              // header: memory, 9 words, version 3, 139 words, 3 objects, largest record 28
              "0100090000038b00000003001c0000000000"
              // map mode anisotropic, window (0, 0) to (500, 300)
              "0400000003010800"
              "050000000b0200000000"
              "050000000c022c01f401"
              // copy pen; dashed dark red pen 5 wide and a solid dark blue brush, selected
              "0400000004010d00"
              "08000000fa0201000500000080000000"
              "040000002d010000"
              "07000000fc020000000080000000"
              "040000002d010100"
              // rectangle (10, 20) to (110, 220), right and bottom 3 tenths (a pixel) further
              "070000001b04df00710014000a00"
              // in millimetres now: the pen is 50 tenths wide, made anew and the old one deleted
              "08000000fa0201003200000080000000"
              "040000002d010200"
              "04000000f0010000"
              // move to (0, 0), line to (50, 30) millimetres
              "05000000140200000000"
              "0500000013022c01f401"
              // a bold "Arial" 40 tenths high, in the free slot 0; green text, top left,
              // transparent
              "1c000000fb02d8ff000000000000bc020000000100000000417269616c00000000000000000000"
              "0000000000000000000000000000000000"
              "040000002d010000"
              "05000000090200800000"
              "040000002e010000"
              "0400000002010100"
              // "Hi!" at (50, 60) tenths
              "0800000021050300486921003c003200"
              // end
              "030000000000");
    // The player's side must accept the bytes too, its header check included.
    const HMETAFILE mf = CreateMetaFileFromBytes(bytes.data(), uint32_t(bytes.size()));
    EXPECT_NE(mf, 0);
    EXPECT_TRUE(DeleteMetaFile(mf));
}

TEST(WmfPlayer, PlaysTheRecordedMetafileAsTheDrawingItself)
{
    Canvas direct(80, 60);
    // The same function draws on the screen-like canvas and on the recorder, so that any
    // difference in pixels comes from recording or playing.
    DrawScene(direct);
    MetaFileDevice recorder(MapMode(MAP_PIXEL), Size(80, 60));
    DrawScene(recorder);
    const HMETAFILE mf = recorder.Close();
    ASSERT_NE(mf, 0);
    Canvas played(80, 60);
    ASSERT_TRUE(PlayMetaFile(played, mf, Point(), Size(80, 60)));
    const std::vector<uint32_t> want = direct.Pixels(), got = played.Pixels();
    ASSERT_EQ(want.size(), got.size());
    // Counting the differing pixels gives one short number on failure, where comparing the vectors
    // would print them.
    size_t differ = 0;
    for (size_t i = 0; i < want.size(); ++i)
        differ += want[i] != got[i];
    EXPECT_EQ(differ, 0u);
    EXPECT_EQ(played.GetMapMode(), MapMode(MAP_PIXEL)); // the device's state is back
    EXPECT_FALSE(played.IsClipRegion());

    // Into a rectangle twice the size at (10, 10): the window is fitted into it.
    Canvas scaled(180, 140);
    ASSERT_TRUE(PlayMetaFile(scaled, mf, Point(10, 10), Size(160, 120)));
    // Playing doubles the coordinates and adds 10, so (40, 22) is (15, 6) in the scene. That point
    // lies in the blue rectangle, right of the clipped black one and above the XOR rectangle. In
    // the same way (168, 128) is the pixel at (79, 59).
    EXPECT_EQ(scaled.Rgb(40, 22), 0x000080u);   // inside the blue rectangle
    EXPECT_EQ(scaled.Rgb(8, 22), 0xFFFFFFu);    // left of the target
    EXPECT_EQ(scaled.Rgb(168, 128), 0x800000u); // the red pixel (a pixel stays one)
    EXPECT_TRUE(DeleteMetaFile(mf));
}

TEST(WmfPlayer, TextAndFramesInOtherUnits)
{
    // A frame in tenths of a millimetre: 254 tenths are 96 pixels.
    MetaFileDevice recorder(MapMode(MAP_10TH_MM), Size(254, 254));
    recorder.ChangeFillInBrush(Brush(Color(COL_GREEN)));
    // Without a pen no outline is drawn, so the edge of the green area is the edge of the fill.
    recorder.ChangePen(Pen(PEN_NULL));
    recorder.DrawRect(Rectangle(0, 0, 126, 253)); // the left half
    Font font(String("Courier"), Size(0, 64));
    font.ChangeColor(Color(COL_BLUE));
    font.ChangeTransparent(false);
    font.ChangeFillColor(Color(COL_YELLOW));
    recorder.ChangeFont(font);
    recorder.DrawText(Point(127, 127), String("W"));
    const HMETAFILE mf = recorder.Close();
    Canvas dev(96, 96);
    // The target size is given in the device's units. With tenths of a millimetre set, 254 x 254
    // covers the 96 x 96 pixels; the pixel mode is set again for reading them.
    dev.ChangeMapMode(MapMode(MAP_10TH_MM));
    ASSERT_TRUE(PlayMetaFile(dev, mf, Point(), Size(254, 254)));
    dev.ChangeMapMode(MapMode(MAP_PIXEL));
    EXPECT_EQ(dev.Rgb(10, 90), 0x008000u);
    // The edge at 127 tenths falls at pixel 48, so 47 is still green and 49 is white. The text
    // starts at the same 48 in both directions.
    EXPECT_EQ(dev.Rgb(47, 10), 0x008000u);
    EXPECT_EQ(dev.Rgb(49, 10), 0xFFFFFFu);
    EXPECT_EQ(dev.Rgb(49, 49), 0xFFFF00u); // the text cell's background at the text's corner
    // The shape of the letter depends on the installed font, so the test asks only for more than
    // 20 pixels in exactly the text colour. The square from 48 to 79 has room for the character of
    // 64 tenths, about 24 pixels high.
    int blue = 0;
    for (int y = 48; y < 80; ++y)
        for (int x = 48; x < 80; ++x)
            blue += dev.Rgb(x, y) == 0x000080u;
    EXPECT_GT(blue, 20);
    EXPECT_TRUE(DeleteMetaFile(mf));
}

TEST(WmfPlayer, DamagedRecordsNeverReadPastTheEnd)
{
    // A red solid brush selected, then a rectangle (0, 0) to (10, 10) in pixels.
    const std::vector<uint16_t> brush = {7, 0, 0x02FC, 0, 0x00FF, 0, 0, 4, 0, 0x012D, 0};
    // Parameters run bottom, right, top, left. The pixel at (5, 5) lies inside, so its colour
    // tells whether playing got as far as this record.
    const std::vector<uint16_t> rect = {7, 0, 0x041B, 10, 10, 0, 0};
    struct Case
    {
        const char* what;
        std::vector<uint16_t> before; // records between the brush and the rectangle
        bool drawn;
    };
    // A record starts with its size in words, two words long, and its function, so a size below 3
    // cannot lead to a next record and 0 would never move on. These sizes, and one past the end,
    // stop the playing. Where the size is right and only a count inside is too large, such as 500
    // points with room for one, the damage stays within that record and the rectangle after it is
    // still drawn.
    const Case cases[] = {
        {"nothing", {}, true},
        {"an unknown record is skipped", {5, 0, 0x7777, 1, 2}, true},
        {"a size of 0 ends the playing", {0, 0, 0x0213, 1, 2}, false},
        {"a size of 2 words ends it", {2, 0, 0x0213, 1, 2}, false},
        {"a size past the end ends it", {200, 0, 0x0213, 1, 2}, false},
        {"a polygon of more points than it holds", {6, 0, 0x0324, 500, 1, 2}, true},
        {"a polypolygon of more points than it holds", {7, 0, 0x0538, 2, 1, 60000, 1}, true},
        {"a text longer than its record", {6, 0, 0x0521, 400, 0x4141, 0}, true},
        {"a short extended text", {6, 0, 0x0A32, 0, 0, 9}, true},
        {"a stretched DIB without a bitmap header",
         {15, 0, 0x0F43, 0x20, 0xCC, 0, 1, 1, 0, 0, 1, 1, 0, 0, 40},
         true},
        {"a region of more scans than it holds",
         {14, 0, 0x06FF, 0, 6, 0, 0, 34, 900, 2, 0, 0, 4, 4},
         true},
        {"selecting and deleting objects that do not exist",
         {4, 0, 0x012D, 99, 4, 0, 0x01F0, 77},
         true},
        {"restoring states never saved", {4, 0, 0x0127, 0xFFF0, 4, 0, 0x0127, 5}, true},
    };
    // The damaged record stands after the brush is selected, so the red also shows that it left
    // the selected brush alone.
    for (const Case& c : cases) {
        std::vector<uint16_t> records = brush;
        records.insert(records.end(), c.before.begin(), c.before.end());
        records.insert(records.end(), rect.begin(), rect.end());
        records.insert(records.end(), {3, 0, 0});
        const std::vector<uint8_t> bytes = Wmf(records);
        Canvas dev(20, 20);
        // The exact bytes on the heap: a read past them is caught by the sanitizers.
        std::vector<uint8_t> exact(bytes);
        // Stopping early at a bad size still counts as played: the result is true even in the
        // cases that draw nothing.
        EXPECT_TRUE(
            WmfPlayer::Play(exact.data(), uint32_t(exact.size()), dev, Point(), Size(20, 20)))
            << c.what;
        EXPECT_EQ(dev.Rgb(5, 5), c.drawn ? 0xFF0000u : 0xFFFFFFu) << c.what;
    }
    Canvas dev;
    const std::vector<uint8_t> bytes = Wmf({3, 0, 0});
    // Only a header that does not fit makes the call fail: 17 bytes are one short of 18.
    EXPECT_FALSE(WmfPlayer::Play(bytes.data(), 17, dev, Point(), Size(1, 1)));
}

namespace {

// One record: its function and parameters.
std::vector<uint16_t> Rec(uint16_t function, std::vector<uint16_t> params)
{
    // The size includes the three words of size and function: Rec(0x012D, {1}) gives 4, 0, 0x012D,
    // 1.
    const uint32_t size = 3 + uint32_t(params.size());
    std::vector<uint16_t> r = {uint16_t(size), uint16_t(size >> 16), function};
    r.insert(r.end(), params.begin(), params.end());
    return r;
}

// A packed DIB of 24 bits, rows given from the bottom, as 16-bit words.
std::vector<uint16_t> Dib24(int32_t w, int32_t h, const std::vector<uint8_t>& rows)
{
    // Fields not set below stay 0, among them the compression and the image size. Only the low
    // byte of width and height is stored, so both must be from 0 to 255. The rows must already be
    // padded to a multiple of 4 bytes, as the format requires: two pixels take 6 bytes and 2 of
    // padding.
    std::vector<uint8_t> b(40, 0);
    b[0] = 40;
    b[4] = uint8_t(w);
    b[8] = uint8_t(h);
    b[12] = 1;
    b[14] = 24;
    b.insert(b.end(), rows.begin(), rows.end());
    std::vector<uint16_t> words;
    // The low byte comes first; with an odd number of bytes the last word gets a high byte of 0.
    for (size_t i = 0; i < b.size(); i += 2)
        words.push_back(uint16_t(b[i] | (i + 1 < b.size() ? b[i + 1] << 8 : 0)));
    return words;
}

std::vector<uint16_t> Join(std::initializer_list<std::vector<uint16_t>> parts)
{
    std::vector<uint16_t> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    // The end record is added here, so the cases leave it out.
    all.insert(all.end(), {3, 0, 0});
    return all;
}

} // namespace

TEST(WmfPlayer, PlaysTheRecordsOfOtherWriters)
{
    const auto pixels = Rec(0x020C, {40, 40}); // a window of 40 x 40 units: one per pixel
    // Style 5 is the pen that draws nothing, so that no outline covers a tested pixel. Where it
    // comes first it takes object slot 0, which is why the brush after it is selected as 1.
    const auto nullPen = Rec(0x02FA, {5, 0, 0, 0, 0});
    auto brush = [](uint32_t rgb) {
        // A metafile colour has red in its low byte, so red and blue change places: 0xFF0000
        // becomes 0x0000FF, written as the words 0x00FF and 0.
        const uint32_t ref = (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
        return Rec(0x02FC, {0, uint16_t(ref), uint16_t(ref >> 16), 0});
    };
    auto select = [](uint16_t i) { return Rec(0x012D, {i}); };
    const auto whole = Rec(0x041B, {40, 40, 0, 0}); // a rectangle over everything
    // Bottom row blue, green; top row red, white (blue, green, red bytes).
    const std::vector<uint8_t> rows = {255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0};
    // After the raster operation, low word first, come source height and width, source y and x,
    // then the same four for the target. Each source pixel thus covers 10 x 10 pixels from (10,
    // 10) on: (12, 12) falls in the red one at the top left and (28, 28) in the green one at the
    // bottom right.
    std::vector<uint16_t> stretch = {0x0020, 0x00CC, 2, 2, 0, 0, 20, 20, 10, 10};
    const auto dib = Dib24(2, 2, rows);
    stretch.insert(stretch.end(), dib.begin(), dib.end());
    // One source pixel: x 1, y 0 counted from the bottom row, so the green one.
    std::vector<uint16_t> part = {0x0020, 0x00CC, 0, 1, 1, 0, 1, 10, 10, 0, 0};
    part.insert(part.end(), dib.begin(), dib.end());
    // A DIB pattern brush: 8 x 8, 1 bit, colours yellow and black; rows from the bottom.
    std::vector<uint16_t> pattern = {5, 0, 40, 0, 8, 0, 8, 0, 1, 1,      0,      0, 0,
                                     0, 0, 0,  0, 0, 2, 0, 0, 0, 0xFF00, 0x00FF, 0, 0};
    // A set bit picks the second colour, black. The last row written is the top one, 0xAA or
    // 10101010, so the pixel at (0, 0) is black and (1, 0) yellow. Each row is one byte padded to
    // four, hence the extra word.
    for (int y = 0; y < 8; ++y)
        pattern.insert(pattern.end(), {uint16_t(y % 2 ? 0xAA : 0x55), 0});
    // Each case is decided by one pixel. In the first, the blue brush is saved, a red one
    // selected, and 0xFFFF, or -1, restores the latest saved state, so the rectangle is blue. With
    // the window at (10, 10) and 20 units on 40 pixels, a unit is 2 pixels and the rectangle from
    // 10 to 20 starts at pixel 0, which puts (2, 2) inside. With the y axis upwards, a bottom of
    // -100 tenths lies about 38 pixels down, so (30, 30) is filled.
    const struct
    {
        const char* what;
        std::vector<uint16_t> records;
        Point at;
        uint32_t expected;
    } cases[] = {
        {"a restored state brings back its brush",
         Join({pixels, nullPen, select(0), brush(0x0000FF), select(1), Rec(0x001E, {}),
               brush(0xFF0000), select(2), Rec(0x0127, {0xFFFF}), whole}),
         Point(20, 20), 0x0000FF},
        {"an excluded rectangle stays unpainted",
         Join({pixels, nullPen, select(0), brush(0xFF0000), select(1),
               Rec(0x0415, {30, 30, 10, 10}), whole}),
         Point(20, 20), 0xFFFFFF},
        {"around the excluded rectangle it paints",
         Join({pixels, nullPen, select(0), brush(0xFF0000), select(1),
               Rec(0x0415, {30, 30, 10, 10}), whole}),
         Point(5, 5), 0xFF0000},
        {"a chord fills its side of the chord line",
         Join({pixels, nullPen, select(0), brush(0x00FF00), select(1),
               Rec(0x0830, {0, 40, 0, 0, 40, 40, 0, 0}), whole}),
         Point(20, 20), 0x00FF00},
        {"a region selected as the clip region",
         Join({pixels, nullPen, select(0), brush(0xFF0000), select(1),
               Rec(0x06FF, {0, 6, 0, 0, 34, 1, 2, 0, 0, 10, 10, 2, 0, 10, 0, 10, 2}),
               Rec(0x012C, {2}), whole}),
         Point(15, 15), 0xFFFFFF},
        {"the opaque box of extended text",
         Join({pixels, Rec(0x0201, {0xFFFF, 0}), Rec(0x0A32, {5, 5, 0, 2, 0, 0, 30, 30})}),
         Point(20, 20), 0xFFFF00},
        {"a DIB stretched to 20 x 20", Join({pixels, Rec(0x0B41, stretch)}), Point(12, 12),
         0xFF0000},
        {"a DIB stretched to 20 x 20, its lower right", Join({pixels, Rec(0x0B41, stretch)}),
         Point(28, 28), 0x00FF00},
        {"part of a stretched DIB: its source counts from the bottom row",
         Join({pixels, Rec(0x0F43, part)}), Point(5, 5), 0x00FF00},
        {"a DIB pattern brush of every other pixel",
         Join({pixels, nullPen, select(0), Rec(0x0142, pattern), select(1), whole}), Point(1, 0),
         0xFFFF00},
        {"the other pixels of the pattern",
         Join({pixels, nullPen, select(0), Rec(0x0142, pattern), select(1), whole}), Point(0, 0),
         0x000000},
        {"xor with a white pen turns white black",
         Join({pixels, Rec(0x02FA, {0, 0, 0, 0xFFFF, 0x00FF}), select(0), Rec(0x0104, {7}),
               Rec(0x0214, {20, 0}), Rec(0x0213, {20, 39})}),
         Point(20, 20), 0x000000},
        {"a window moved by its origin",
         Join({Rec(0x020B, {10, 10}), Rec(0x020C, {20, 20}), nullPen, select(0), brush(0x0000FF),
               select(1), Rec(0x041B, {20, 20, 10, 10})}),
         Point(2, 2), 0x0000FF},
        {"a pattern blit with the brush",
         Join({pixels, brush(0x00FF00), select(0), Rec(0x061D, {0x0021, 0x00F0, 5, 5, 30, 30})}),
         Point(32, 32), 0x00FF00},
        {"tenths of a millimetre with the y axis upwards",
         Join({Rec(0x0103, {2}), nullPen, select(0), brush(0xFF0000), select(1),
               Rec(0x041B, {uint16_t(-100), 100, 0, 0})}),
         Point(30, 30), 0xFF0000},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = Wmf(c.records);
        // A fresh white canvas for each case, so a pixel expected to be white proves that nothing
        // reached it, and the XOR case starts from white: white with white gives black.
        Canvas dev(40, 40);
        ASSERT_TRUE(
            WmfPlayer::Play(bytes.data(), uint32_t(bytes.size()), dev, Point(), Size(40, 40)))
            << c.what;
        EXPECT_EQ(dev.Rgb(c.at.X(), c.at.Y()), c.expected) << c.what;
    }
}

TEST(Sysdepen, DrawingsWrapMetafilesAndPlayThem)
{
    const uint32_t handles = MetaFileHandles::GetLiveCount();
    Canvas direct(80, 60);
    GDIMetaFile mtf;
    mtf.ChangePrefMapMode(MapMode(MAP_PIXEL));
    mtf.ChangePrefSize(Size(80, 60));
    // Recording goes on while the scene is drawn on the canvas, so one run gives both the actions
    // and the pixels to compare with.
    mtf.Record(direct);
    DrawScene(direct);
    mtf.Stop();
    ASSERT_TRUE(Sysdepen::ConvertToSysMetaFile(mtf));
    EXPECT_TRUE(Sysdepen::IsSysMetaFile(mtf));
    // The conversion swaps the recorded actions for one metafile handle but keeps the preferred
    // size, which the drawing needs to be scaled when it is played.
    EXPECT_EQ(mtf.GetActionCount(), 0u);
    EXPECT_EQ(mtf.GetPrefSize(), Size(80, 60));
    EXPECT_EQ(MetaFileHandles::GetLiveCount(), handles + 1);
    {
        // A copy must own a handle of its own. If it shared one, the end of this block would
        // delete the handle that the original still uses.
        const GDIMetaFile copy(mtf);
        EXPECT_NE(Sysdepen::GethMetaFile(copy), Sysdepen::GethMetaFile(mtf));
        EXPECT_EQ(MetaFileHandles::GetLiveCount(), handles + 2);
        Canvas played(80, 60);
        copy.Play(played, Point(), Size(80, 60));
        EXPECT_EQ(played.Pixels(), direct.Pixels());
    }
    EXPECT_EQ(MetaFileHandles::GetLiveCount(), handles + 1);
    // The writer gives the wrapped bytes back as they are.
    EXPECT_EQ(WmfWriter::Write(mtf), Bytes(Sysdepen::GethMetaFile(mtf)));
    // Clearing gives up the wrapped handle, which brings the count back to where it started.
    mtf.Clear();
    EXPECT_FALSE(Sysdepen::IsSysMetaFile(mtf));
    EXPECT_EQ(MetaFileHandles::GetLiveCount(), handles);
}
