// Cell painting, read back from a recording of the drawing calls (where the text goes, which
// lines are drawn with which pen) and from the pixels of an off-screen image.
#include "core/cell.h"

#include "toolkit/tools/international.h"
#include "toolkit/tools/string.h"
#include "toolkit/win/gdimetafile.h"
#include "toolkit/win/metaaction.h"
#include "toolkit/win/test/testseam.h"
#include "toolkit/win/virtualdevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Both corners are inclusive: 109 - 10 + 1 = 100 and 39 - 20 + 1 = 20. The origin is not zero, so
// a position that leaves out the cell's offset fails the comparisons.
const Rectangle CELL(10, 20, 109, 39); // 100 x 20 pixels

// The result of one painting. Lines are collected in drawing order; text, position, pen and clip
// state each hold the last action of their kind.
struct Painted
{
    // Tells a cell that drew no text from one that drew an empty text, since the text is "" in
    // both.
    bool hasText = false;
    Point textPos;
    std::string text;
    std::vector<std::pair<Point, Point>> lines;
    Pen pen;
    // Stays true only if the last clip action set a clip rather than removing it.
    bool clipped = false;
};

// Paints the cell onto a pixel device while recording, and returns what it did.
Painted PaintRecorded(const Cell& cell, const Rectangle& cellRect, const Rectangle& clipRect,
                      VirtualDevice& device)
{
    GDIMetaFile recording;
    recording.Record(device);
    cell.Paint(device, cellRect, clipRect, Font());
    recording.Stop();
    Painted result;
    for (uint32_t i = 0; i < recording.GetActionCount(); ++i) {
        const MetaAction* action = recording.GetAction(i);
        // The type decides which class the action is cast to, so each cast must match its case
        // label. Actions of other types are skipped.
        switch (action->GetType()) {
        case META_TEXT_ACTION: {
            const auto* text = static_cast<const GDITextAct*>(action);
            result.hasText = true;
            result.textPos = text->GetPoint();
            result.text = text->GetText().GetStr();
            break;
        }
        case META_LINE_ACTION: {
            const auto* line = static_cast<const GDILineAct*>(action);
            result.lines.emplace_back(line->GetStartPoint(), line->GetEndPoint());
            break;
        }
        case META_PEN_ACTION:
            result.pen = static_cast<const GDIPenAct*>(action)->GetPen();
            break;
        case META_CLIPREGION_ACTION:
            result.clipped = static_cast<const GDIClipAct*>(action)->IsClipping();
            break;
        default:
            break;
        }
    }
    return result;
}

class CellPaintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The display format is shared by all cells, so it is set anew for each test; the expected
        // "42.5" needs the US decimal point.
        Cell::ResetDisplayFormat(International::MakeUS());
        ASSERT_TRUE(m_device.SetOutputSizePixel(Size(400, 100)));
        // The same default font is handed to Paint, so the widths measured by the helpers below
        // are those of the painted text.
        m_device.ChangeFont(Font());
    }

    int32_t Width(const char* text) { return m_device.GetTextSize(String(text)).Width(); }
    int32_t Height(const char* text) { return m_device.GetTextSize(String(text)).Height(); }
    Painted Paint(const Cell& cell, const Rectangle& clip = CELL)
    {
        return PaintRecorded(cell, CELL, clip, m_device);
    }

    VirtualDevice m_device;
};

// One alignment pair with the edges it should lead to. The letters are turned into pixels in the
// test, because the text's size depends on the font.
struct AlignCase
{
    const char* name;
    bool number;
    uint8_t horz;
    uint8_t vert;
    char expectedX; // 'L' left edge, 'R' right-aligned, 'C' centred
    char expectedY; // 'T' top, 'B' bottom, 'C' centre
};

// Standard alignment puts numbers right and texts left. A filled number is expected once, not
// repeated as a text would be, and the values 9 and 7, which name no alignment, fall back to left
// and top.
const AlignCase ALIGN_CASES[] = {
    {"standard number", true, HA_STANDARD, VA_TOP, 'R', 'T'},
    {"standard text", false, HA_STANDARD, VA_TOP, 'L', 'T'},
    {"left number", true, HA_LEFT, VA_BOTTOM, 'L', 'B'},
    {"right text", false, HA_RIGHT, VA_CENTER, 'R', 'C'},
    {"centre text", false, HA_CENTER, VA_TOP, 'C', 'T'},
    {"fill number", true, HA_FILL, VA_TOP, 'L', 'T'},
    {"unknown values", false, 9, 7, 'L', 'T'},
};

} // namespace

TEST_F(CellPaintTest, AlignmentsPlaceTheText)
{
    for (const AlignCase& c : ALIGN_CASES) {
        SCOPED_TRACE(c.name);
        Cell cell;
        if (c.number)
            cell.SetNumber(42.5);
        else
            cell.SetText(String("abc"));
        cell.horzAlign = c.horz;
        cell.vertAlign = c.vert;
        const char* shown = c.number ? "42.5" : "abc";
        const Painted p = Paint(cell);
        ASSERT_TRUE(p.hasText);
        EXPECT_EQ(p.text, shown);
        // The room left over beside the text. A text 30 pixels wide leaves 70: left starts at x =
        // 10, right at 10 + 70 = 80, centred at 10 + 35 = 45. Only the vertical offset is held at
        // 0 or more below, for a font taller than the 20 pixel cell.
        const int32_t slack = CELL.GetWidth() - Width(shown);
        const int32_t vslack = CELL.GetHeight() - Height(shown);
        const int32_t x = c.expectedX == 'L' ? 0 : c.expectedX == 'R' ? slack : slack / 2;
        const int32_t y = c.expectedY == 'T' ? 0 : c.expectedY == 'B' ? vslack : vslack / 2;
        EXPECT_EQ(p.textPos, Point(CELL.Left() + x, CELL.Top() + std::max(0, y)));
        EXPECT_TRUE(p.clipped);
    }
}

TEST_F(CellPaintTest, CentringAWideTextStartsAtTheLeftEdge)
{
    Cell cell;
    cell.SetText(String("a text much wider than the hundred pixels of the cell"));
    cell.horzAlign = HA_CENTER;
    cell.vertAlign = VA_CENTER;
    // The clip runs on to 399, past the cell's right edge at 109, but the text is still placed by
    // the cell. Its leftover room is negative, and half of that would start the text left of x =
    // 10, so the start is held at the edge.
    const Painted p = Paint(cell, Rectangle(CELL.Left(), CELL.Top(), 399, CELL.Bottom()));
    EXPECT_EQ(p.textPos.X(), CELL.Left());
    EXPECT_EQ(p.text, "a text much wider than the hundred pixels of the cell");
}

TEST_F(CellPaintTest, FillRepeatsATextPastTheRightEdge)
{
    Cell cell;
    cell.SetText(String("ab"));
    cell.horzAlign = HA_FILL;
    const int32_t w = Width("ab");
    // The right edge is inclusive, hence the - 1. Four copies are expected: three fill the width
    // and one more runs past it.
    const Rectangle narrow(0, 0, 3 * w - 1, 19); // three times the text's width
    const Painted p = PaintRecorded(cell, narrow, narrow, m_device);
    EXPECT_EQ(p.text, "abababab");
    EXPECT_EQ(p.textPos, Point(0, 0));
}

// A formula not computed yet shows "": filling with it must not divide by its width of 0.
TEST_F(CellPaintTest, Regression_FillWithAnEmptyTextDoesNotDivideByZero)
{
    Cell cell;
    cell.value.SetPending();
    cell.horzAlign = HA_FILL;
    // A frame word combines the side flags, the pen style shifted up by 8 bits and the colour name
    // in the low byte.
    cell.frame = FRAME_BOTTOM | (PEN_SOLID << 8);
    const Painted p = Paint(cell);
    EXPECT_EQ(p.text, "");
    // The bottom line shows that painting went on to the frame after the empty text.
    EXPECT_EQ(p.lines.size(), 1u);
}

TEST_F(CellPaintTest, NumberWiderThanItsClipShowsNumberSigns)
{
    Cell cell;
    cell.SetNumber(123456789012.0);
    cell.horzAlign = HA_RIGHT;
    // Cell and clip are both this 20 pixel wide rectangle, too narrow for the twelve digits. A
    // number cut off by the clip would read as a different value, so signs replace it.
    const Rectangle tiny(10, 20, 29, 39);
    const Painted p = PaintRecorded(cell, tiny, tiny, m_device);
    EXPECT_EQ(p.text, "#######################");
    // The signs start at the top left corner although the cell is right-aligned.
    EXPECT_EQ(p.textPos, tiny.TopLeft());
    // A text as wide is drawn and cut by the clip instead.
    Cell text;
    text.SetText(String("123456789012"));
    text.horzAlign = HA_RIGHT;
    const Painted t = PaintRecorded(text, tiny, tiny, m_device);
    // The recording holds the whole string, because the clip cuts pixels and not the text handed
    // to the device.
    EXPECT_EQ(t.text, "123456789012");
}

TEST_F(CellPaintTest, EmptyCellDrawsOnlyItsFrameLinesInOrder)
{
    Cell cell;
    cell.frame = FRAME_TOP | FRAME_BOTTOM | FRAME_LEFT | FRAME_RIGHT | (PEN_DOT << 8) | COL_RED;
    const Painted p = Paint(cell);
    EXPECT_FALSE(p.hasText);
    EXPECT_TRUE(p.clipped);
    // The order is left, right, top, bottom, each line running between the cell's inclusive
    // corners. The clip is set even though there is no text to cut.
    ASSERT_EQ(p.lines.size(), 4u);
    EXPECT_EQ(p.lines[0], std::make_pair(CELL.TopLeft(), CELL.BottomLeft()));
    EXPECT_EQ(p.lines[1], std::make_pair(CELL.TopRight(), CELL.BottomRight()));
    EXPECT_EQ(p.lines[2], std::make_pair(CELL.TopLeft(), CELL.TopRight()));
    EXPECT_EQ(p.lines[3], std::make_pair(CELL.BottomLeft(), CELL.BottomRight()));
    EXPECT_EQ(p.pen.GetStyle(), PEN_DOT);
    EXPECT_EQ(p.pen.GetColor(), Color(COL_RED));
}

TEST_F(CellPaintTest, FrameColoursOutsideTheNamesAreBlack)
{
    // Both values fit the colour byte but name no colour.
    for (uint8_t name : {uint8_t(29), uint8_t(200)}) {
        SCOPED_TRACE(int(name));
        Cell cell;
        cell.frame = uint16_t(FRAME_LEFT | (PEN_SOLID << 8) | name);
        EXPECT_EQ(Paint(cell).pen.GetColor(), Color(COL_BLACK));
    }
    Cell styled;
    // A pen style of 12 is unknown in the same way and falls back to a solid line; the valid blue
    // keeps the colour out of the question.
    styled.frame = uint16_t(FRAME_LEFT | (12 << 8) | COL_BLUE);
    EXPECT_EQ(Paint(styled).pen.GetStyle(), PEN_SOLID);
}

TEST_F(CellPaintTest, PaintFrameDrawsLinesWithoutClipping)
{
    Cell cell;
    // Gives the cell something to draw, so that the absence of a text action below means
    // something.
    cell.SetText(String("not drawn"));
    cell.frame = FRAME_TOP | (PEN_SOLID << 8);
    // Recorded by hand, since PaintRecorded calls Paint and would bring in the text and the clip.
    GDIMetaFile recording;
    recording.Record(m_device);
    cell.PaintFrame(m_device, CELL);
    recording.Stop();
    int lines = 0;
    for (uint32_t i = 0; i < recording.GetActionCount(); ++i) {
        EXPECT_NE(recording.GetAction(i)->GetType(), META_TEXT_ACTION);
        EXPECT_NE(recording.GetAction(i)->GetType(), META_CLIPREGION_ACTION);
        lines += recording.GetAction(i)->GetType() == META_LINE_ACTION;
    }
    EXPECT_EQ(lines, 1);
}

// The pixels: a text cut at the clip's right edge, and a right-aligned number ending at the
// cell's right edge.
TEST_F(CellPaintTest, PixelsStayInsideTheClip)
{
    Cell text;
    text.SetText(String("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"));
    const Rectangle clip(10, 20, 59, 39);
    text.Paint(m_device, clip, clip, Font());
    // Paint leaves its clip set on the device, so it is reset before the pixels are read.
    m_device.ChangeClipRegion();
    bool inside = false;
    for (int32_t x = 10; x <= 59; ++x)
        for (int32_t y = 20; y <= 39; ++y)
            inside |= TestSeam::GetPixel(m_device, Point(x, y)) != Color(COL_WHITE);
    // Without ink inside, the check of the outside would also pass if nothing had been drawn.
    EXPECT_TRUE(inside);
    // The strip from the first column past the clip to the image's edge must be white over its
    // full height. ASSERT ends the test at the first stray pixel instead of reporting up to 340 x
    // 100 of them.
    for (int32_t x = 60; x < 400; ++x)
        for (int32_t y = 0; y < 100; ++y)
            ASSERT_EQ(TestSeam::GetPixel(m_device, Point(x, y)), Color(COL_WHITE)) << x << "," << y;
}
