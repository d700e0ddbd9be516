// Printing a sheet: the page drawing as the printer records it, the Print and Change Printer
// commands, and a real job printed to a PDF file.
#include "tests/app/commandfixture.h"

#include "app/pagelayout.h"
#include "app/printprogressdialog.h"
#include "objects/chartobject.h"
#include "objects/embeddedobject.h"
#include "objects/oleobject.h"
#include "resources/commandids.h"
#include "toolkit/system/messagequeue.h"
#include "toolkit/system/regdb.h"
#include "toolkit/system/test/scriptedserver.h"
#include "toolkit/tools/memory.h"
#include "toolkit/win/config.h"
#include "toolkit/win/gdimetafile.h"
#include "toolkit/win/menu.h"
#include "toolkit/win/metaaction.h"
#include "toolkit/win/printdialog.h"
#include "toolkit/win/printer.h"
#include "toolkit/win/printersetupdialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const Size A4(2100, 2970);
const char* const PDFINFO = "/usr/bin/pdfinfo";
const char* const PDFTOTEXT = "/usr/bin/pdftotext";

// What a shell command writes to its standard output.
std::string RunCommand(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

// The box of a word in pdftotext's -bbox output, in points from the page's top left; false
// when the word is not there.
bool FindWordBox(const std::string& boxes, const std::string& word, double box[4])
{
    const size_t end = boxes.find(">" + word + "</word>");
    const size_t start = end == std::string::npos ? end : boxes.rfind("<word ", end);
    return start != std::string::npos &&
           std::sscanf(boxes.c_str() + start,
                       "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &box[0],
                       &box[1], &box[2], &box[3]) == 4;
}

// Screen pixels of the sheet window (96 dpi) in tenths of a millimetre.
int32_t Tenth(int32_t px)
{
    return int32_t(std::lround(px * 254.0 / 96.0));
}

struct PageText
{
    Point pos;
    std::string text;
    Rectangle clip; // empty: no clipping
};

struct PageRect
{
    Rectangle rect;
    Color fill;
};

// What a recorded page draws, in order.
struct RecordedPage
{
    std::vector<PageText> texts;
    std::vector<PageRect> rects;
    std::vector<std::pair<Point, Point>> lines;
    std::string order; // one letter per drawing: r rectangle, t text, l line

    const PageText* Find(const std::string& text) const
    {
        for (const PageText& t : texts)
            if (t.text == text)
                return &t;
        return nullptr;
    }
    std::string Footer() const
    {
        for (const PageText& t : texts)
            if (t.text.rfind("Page:", 0) == 0)
                return t.text;
        return std::string();
    }
};

RecordedPage ReadPage(const GDIMetaFile& page)
{
    RecordedPage result;
    Rectangle clip;
    Color fill(COL_WHITE);
    for (uint32_t i = 0; i < page.GetActionCount(); ++i) {
        const MetaAction* action = page.GetAction(i);
        if (auto* c = dynamic_cast<const GDIClipAct*>(action)) {
            clip = c->IsClipping() ? c->GetRegion().GetBoundRect() : Rectangle();
        } else if (auto* b = dynamic_cast<const GDIFillBrushAct*>(action)) {
            fill = b->GetBrush().GetColor();
        } else if (auto* r = dynamic_cast<const GDIRectAct*>(action)) {
            result.rects.push_back({r->GetRect(), fill});
            result.order += 'r';
        } else if (auto* t = dynamic_cast<const GDITextAct*>(action)) {
            result.texts.push_back(
                {t->GetPoint(), t->GetText().Copy(t->GetIndex(), t->GetCount()).GetStr(), clip});
            result.order += 't';
        } else if (auto* l = dynamic_cast<const GDILineAct*>(action)) {
            result.lines.emplace_back(l->GetStartPoint(), l->GetEndPoint());
            result.order += 'l';
        }
    }
    return result;
}

std::vector<RecordedPage> QueuedPages(const Printer& printer)
{
    std::vector<RecordedPage> pages;
    for (uint16_t i = 0; i < printer.GetQueuedPageCount(); ++i)
        pages.push_back(ReadPage(*printer.GetQueuedPage(i)));
    return pages;
}

class PrintingTest : public CommandFixture
{
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        m_pdf = std::string(Config::GetDirectory().GetStr()) + "/print-" +
                std::to_string(getpid()) + ".pdf";
        std::remove(m_pdf.c_str());
        // The page drawing's tests print on A4 to the paper's edge, so that the printable area
        // is the paper; the default margins have a test of their own.
        Printer& printer = Sheet().GetPrinter();
        m_defaultMargins = printer.GetJobSetup().GetMargins();
        EXPECT_TRUE(printer.SetJobSetup(EdgeToEdge(printer.GetJobSetup())));
        printer.SetOutputFile(String(m_pdf.c_str()));
    }
    static JobSetup EdgeToEdge(JobSetup setup)
    {
        setup.SetMargin(0);
        return setup;
    }
    void TearDown() override
    {
        if (m_sheet)
            WaitForPrinter();
        std::remove(m_pdf.c_str());
        CommandFixture::TearDown();
    }

    /// Page n as the page drawing records it on an A4 printer; drawn tells whether it was a
    /// page of the layout.
    RecordedPage Record(uint16_t n, bool* drawn = nullptr)
    {
        Printer printer;
        EXPECT_TRUE(printer.SetJobSetup(EdgeToEdge(printer.GetJobSetup())));
        EXPECT_TRUE(printer.StartJob(String("test")));
        EXPECT_TRUE(printer.StartPage());
        const bool result = Sheet().PrintPage(printer, n);
        // The device and the application come back as they were.
        EXPECT_EQ(printer.GetMapMode().GetMapUnit(), MAP_PIXEL);
        EXPECT_FALSE(printer.IsClipRegion());
        EXPECT_FALSE(GetpApp()->IsWait());
        EXPECT_TRUE(printer.EndPage());
        if (drawn)
            *drawn = result;
        RecordedPage page = ReadPage(*printer.GetQueuedPage(0));
        (void)printer.AbortJob();
        return page;
    }

    /// Page n recorded on an A4 printer, handed to look before the job is dropped.
    void LookAtPage(uint16_t n, const std::function<void(const GDIMetaFile&)>& look)
    {
        Printer printer;
        ASSERT_TRUE(printer.StartJob(String("test")));
        ASSERT_TRUE(printer.StartPage());
        ASSERT_TRUE(Sheet().PrintPage(printer, n));
        ASSERT_TRUE(printer.EndPage());
        look(*printer.GetQueuedPage(0));
        (void)printer.AbortJob();
    }

    /// Lets the printer print what it recorded, from the message loop.
    void WaitForPrinter()
    {
        const Printer& printer = Sheet().GetPrinter();
        for (int i = 0; i < 1000; ++i) {
            if (!printer.IsPrinting() &&
                printer.GetPrintedPageCount() >= printer.GetQueuedPageCount())
                break;
            TestSeam::ProcessEvents();
        }
    }

    /// The print dialog's answer: print pages first..last (0: the dialog's preset) in copies.
    static void AnswerPrint(uint16_t first = 0, uint16_t last = 0, uint16_t copies = 1,
                            bool collate = false)
    {
        ModalAnswer answer;
        answer.result = 1;
        answer.action = [=](const ModalRun& run) {
            ASSERT_EQ(run.kind, MODAL_PRINTDIALOG);
            auto* dialog = static_cast<PrintDialog*>(run.object);
            if (first)
                dialog->ChangeFirstPage(first);
            if (last)
                dialog->ChangeLastPage(last);
            dialog->ChangeCopyCount(copies);
            dialog->CheckCollate(collate);
        };
        TestSeam::PushModalAnswer(answer);
    }

    /// Columns wide enough that four of them fill an A4 page across.
    void UseWideColumns(int32_t count)
    {
        for (int32_t c = 0; c < count; ++c)
            Model().SetColumnWidth(c, 180);
    }

    void PutText(int32_t column, int32_t row, const char* text)
    {
        Cell* cell = Model().GetOrCreateCell(column, row);
        ASSERT_NE(cell, nullptr);
        cell->SetText(String(text));
    }

    std::string m_pdf;
    PageMargins m_defaultMargins; // what the sheet window's printer started with
};

// ---- The page drawing

TEST_F(PrintingTest, EmptySheetPrintsOnePageWithItsFooterOnly)
{
    Model().Clear(); // not even A1 is used
    EXPECT_EQ(Sheet().CountPages(A4), 1);
    bool drawn = false;
    const RecordedPage page = Record(1, &drawn);
    EXPECT_TRUE(drawn);
    ASSERT_EQ(page.texts.size(), 1u);
    EXPECT_EQ(page.texts[0].text, "Page:1");
    EXPECT_EQ(page.texts[0].pos.X(), 0);
    // The footer takes a line of the application font off the bottom.
    const int32_t footer = A4.Height() - page.texts[0].pos.Y();
    EXPECT_GT(footer, 20);
    EXPECT_LT(footer, 100);
    EXPECT_TRUE(page.rects.empty());
    EXPECT_TRUE(page.lines.empty());

    // A page the layout does not have is not drawn at all.
    const RecordedPage none = Record(2, &drawn);
    EXPECT_FALSE(drawn);
    EXPECT_TRUE(none.texts.empty());
    EXPECT_TRUE(none.rects.empty());
    EXPECT_FALSE(Sheet().PrintPage(Sheet().GetPrinter(), 0));
}

TEST_F(PrintingTest, PagesStartAtA1WhateverTheUsedAreasCorner)
{
    Model().Clear();
    ASSERT_NE(Model().GetOrCreateCell(1, 2), nullptr); // B3
    ASSERT_NE(Model().GetOrCreateCell(2, 3), nullptr); // C4
    const RecordedPage page = Record(1);
    // Every position of A1:C4 gets its background, white ones too, with no outline.
    ASSERT_EQ(page.rects.size(), 12u);
    EXPECT_EQ(page.rects.front().rect.TopLeft(), Point(0, 0));
    const int32_t right =
        Model().GetColumnWidth(0) + Model().GetColumnWidth(1) + Model().GetColumnWidth(2);
    int32_t bottom = 0;
    for (int32_t r = 0; r < 4; ++r)
        bottom += Model().GetRowHeight(r);
    EXPECT_EQ(page.rects.back().rect.BottomRight(), Point(Tenth(right), Tenth(bottom)));
    for (const PageRect& r : page.rects)
        EXPECT_EQ(r.fill, Color(COL_WHITE));
    EXPECT_TRUE(page.lines.empty()); // no grid lines
}

TEST_F(PrintingTest, PagesHoldWholeLinesAndRunAlongARowOfPagesFirst)
{
    // Labels along the first row and down the first column of a sheet of several pages.
    const int32_t columns = 30;
    const int32_t rows = 150;
    for (int32_t c = 0; c < columns; ++c)
        PutText(c, 0, ("col" + std::to_string(c)).c_str());
    for (int32_t r = 1; r < rows; ++r)
        PutText(0, r, ("row" + std::to_string(r)).c_str());
    const uint16_t count = Sheet().CountPages(A4);
    const int32_t footerTop = Record(1).Find("Page:1")->pos.Y();

    // Each page's cells, from its backgrounds; column by column, row by row.
    std::vector<int32_t> pageColumns, pageRows;
    size_t backgrounds = 0;
    for (uint16_t n = 1; n <= count; ++n) {
        const RecordedPage page = Record(n);
        EXPECT_EQ(page.Footer(), "Page:" + std::to_string(n));
        std::set<int32_t> lefts, tops;
        for (const PageRect& r : page.rects) {
            lefts.insert(r.rect.Left());
            tops.insert(r.rect.Top());
            EXPECT_LE(r.rect.Right(), A4.Width());
            EXPECT_LE(r.rect.Bottom(), footerTop);
        }
        EXPECT_EQ(*lefts.begin(), 0);
        EXPECT_EQ(*tops.begin(), 0);
        pageColumns.push_back(int32_t(lefts.size()));
        pageRows.push_back(int32_t(tops.size()));
        backgrounds += page.rects.size();
    }
    EXPECT_EQ(backgrounds, size_t(columns * rows)); // every cell on exactly one page

    // The column labels fill the first row of pages from left to right.
    int32_t across = 0;
    for (int32_t sum = 0; sum < columns; sum += pageColumns[across++]) {
        ASSERT_LT(across, count);
        const RecordedPage page = Record(uint16_t(across + 1));
        ASSERT_NE(page.Find("col" + std::to_string(sum)), nullptr) << "page " << across + 1;
        EXPECT_EQ(page.Find("col" + std::to_string(sum))->pos, Point(0, 0));
    }
    ASSERT_GT(across, 1);
    ASSERT_EQ(count % across, 0);
    const int32_t down = count / across;
    ASSERT_GT(down, 1);
    // The row labels go down the first page of each row of pages.
    int32_t row = 0;
    for (int32_t k = 0; k < down; ++k) {
        const int32_t first = k * across;
        for (int32_t j = 1; j < across; ++j) {
            EXPECT_EQ(pageRows[first + j], pageRows[first]);
            EXPECT_EQ(pageColumns[first + j], pageColumns[j]);
        }
        if (row > 0) {
            const RecordedPage page = Record(uint16_t(first + 1));
            ASSERT_NE(page.Find("row" + std::to_string(row)), nullptr) << "page " << first + 1;
            EXPECT_EQ(page.Find("row" + std::to_string(row))->pos.Y(), 0);
        }
        row += pageRows[first];
    }
    EXPECT_EQ(row, rows);
    // Whole rows: a page ends where the next row would reach into the footer.
    int32_t height = 0;
    for (int32_t r = 0; r < pageRows[0]; ++r)
        height += Tenth(Model().GetRowHeight(r) + 1);
    EXPECT_LE(height, footerTop);
    EXPECT_GT(height + Tenth(Model().GetRowHeight(pageRows[0]) + 1), footerTop);
}

TEST_F(PrintingTest, HugeAndZeroSizedSheetsStayCountable)
{
    // Every column and row at its largest: one column and two rows to a page would make
    // 256 x 4096 pages, more than page numbers count.
    for (int32_t c = 0; c < MAX_COLUMNS; ++c)
        Model().SetColumnWidth(c, 10000);
    for (int32_t r = 0; r < MAX_ROWS; ++r)
        Model().SetRowHeight(r, 10000);
    ASSERT_NE(Model().GetOrCreateCell(MAX_COLUMNS - 1, MAX_ROWS - 1), nullptr);
    EXPECT_EQ(Sheet().CountPages(A4), MAX_PAGE_COUNT);
    bool drawn = false;
    const RecordedPage last = Record(MAX_PAGE_COUNT, &drawn);
    EXPECT_TRUE(drawn);
    EXPECT_EQ(last.Footer(), "Page:65535");
    EXPECT_EQ(last.rects.size(), 2u); // one column, two rows

    // Columns and rows of no size still take their grid line and the count ends.
    for (int32_t c = 0; c < MAX_COLUMNS; ++c)
        Model().SetColumnWidth(c, 0);
    for (int32_t r = 0; r < MAX_ROWS; ++r)
        Model().SetRowHeight(r, 0);
    const uint16_t count = Sheet().CountPages(A4);
    EXPECT_GE(count, 1);
    EXPECT_LT(count, 100);
}

TEST_F(PrintingTest, TextRunsOverEmptyNeighboursAndContinuesOnTheNextPage)
{
    // A to D fill page 1 across, E to H page 2. C1's text runs over D, E and F up to G1.
    UseWideColumns(8);
    PutText(2, 0, "a text far too long for its cell");
    PutText(6, 0, "stop");
    ASSERT_EQ(Sheet().CountPages(A4), 2);

    const RecordedPage first = Record(1);
    const PageText* text = first.Find("a text far too long for its cell");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->pos, Point(Tenth(360), 0));
    EXPECT_EQ(text->clip.Left(), Tenth(360));
    EXPECT_EQ(text->clip.Right(), Tenth(720)); // the page's last column D

    const RecordedPage second = Record(2);
    text = second.Find("a text far too long for its cell");
    ASSERT_NE(text, nullptr); // drawn from C, left of the page, so its rest shows
    EXPECT_EQ(text->pos, Point(-Tenth(360), 0));
    EXPECT_EQ(text->clip.Left(), -Tenth(360));
    EXPECT_EQ(text->clip.Right(), Tenth(360)); // up to F, before G's text
    ASSERT_NE(second.Find("stop"), nullptr);
    EXPECT_EQ(second.Find("stop")->pos, Point(Tenth(360), 0));

    // A number never runs over its neighbours: it is cut at its own cell.
    Model().GetOrCreateCell(0, 0)->SetNumber(12345678901234.0);
    Model().SetColumnWidth(0, 20);
    const RecordedPage narrow = Record(1);
    ASSERT_FALSE(narrow.texts.empty());
    const PageText& number = narrow.texts[1]; // after the footer
    EXPECT_EQ(number.text, std::string(Model().GetCell(0, 0)->GetDisplayText().GetStr()));
    EXPECT_EQ(number.text.find('#'), std::string::npos);
    EXPECT_EQ(number.clip, Rectangle(0, 0, Tenth(20), Tenth(Model().GetRowHeight(0))));
    EXPECT_LT(number.pos.X(), 0); // right-aligned, wider than the cell
}

TEST_F(PrintingTest, AlignsTextsInTheirCells)
{
    Model().SetColumnWidth(0, 300);
    struct Case
    {
        uint8_t horz;
        uint8_t vert;
    };
    const Case cases[] = {{HA_LEFT, VA_TOP},
                          {HA_CENTER, VA_CENTER},
                          {HA_RIGHT, VA_BOTTOM},
                          {HA_STANDARD, VA_TOP},
                          {HA_FILL, VA_TOP}};
    for (int32_t r = 0; r < 5; ++r) {
        Model().SetRowHeight(r, 60);
        PutText(0, r, "ab");
        Model().GetCell(0, r)->horzAlign = cases[r].horz;
        Model().GetCell(0, r)->vertAlign = cases[r].vert;
    }
    const RecordedPage page = Record(1);
    ASSERT_EQ(page.rects.size(), 5u);
    ASSERT_EQ(page.texts.size(), 6u);
    std::vector<Point> offsets;
    for (int32_t r = 0; r < 5; ++r) {
        const Rectangle& cell = page.rects[r].rect;
        offsets.push_back(page.texts[r + 1].pos - cell.TopLeft());
    }
    EXPECT_EQ(offsets[0], Point(0, 0));        // left, top
    EXPECT_GT(offsets[2].X(), offsets[1].X()); // right beyond centre
    EXPECT_GT(offsets[1].X(), 0);
    EXPECT_NEAR(offsets[1].X(), offsets[2].X() / 2, 1); // centre: half the free width
    EXPECT_GT(offsets[2].Y(), offsets[1].Y());          // bottom below middle
    EXPECT_NEAR(offsets[1].Y(), offsets[2].Y() / 2, 1);
    EXPECT_EQ(offsets[3], Point(0, 0)); // standard: a text goes left
    // Fill repeats the text past the cell's right edge; the clip cuts the rest.
    const std::string& filled = page.texts[5].text;
    EXPECT_EQ(offsets[4], Point(0, 0));
    EXPECT_GT(filled.size(), 20u);
    EXPECT_EQ(filled.find_first_not_of("ab"), std::string::npos);
}

TEST_F(PrintingTest, BackgroundsThenTextsThenFrames)
{
    PutText(0, 0, "framed");
    Cell* framed = Model().GetCell(0, 0);
    framed->SetBackground(COL_LIGHTRED);
    framed->SetFrame(FRAME_SIDES | (PEN_SOLID << FRAME_STYLE_SHIFT) | COL_BLUE);
    PutText(1, 1, "plain");
    const RecordedPage page = Record(1);
    ASSERT_EQ(page.rects.size(), 4u); // A1:B2
    EXPECT_EQ(page.rects[0].fill, Color(COL_LIGHTRED));
    EXPECT_EQ(page.rects[1].fill, Color(COL_WHITE));
    ASSERT_EQ(page.lines.size(), 4u);     // A1's frame, no grid
    EXPECT_EQ(page.order, "trrrrtllllt"); // footer, backgrounds, A1 and its frame, B2
    const Rectangle& cell = page.rects[0].rect;
    EXPECT_EQ(page.lines[0], std::make_pair(cell.TopLeft(), cell.BottomLeft()));
}

TEST_F(PrintingTest, FindTextStartLooksLeftForAText)
{
    PutText(1, 0, "text");
    Model().GetOrCreateCell(3, 0); // present, empty
    Model().GetOrCreateCell(5, 0)->SetNumber(1);
    EXPECT_EQ(Sheet().FindTextStart(Pair(4, 0)), Pair(1, 0)); // over an empty cell
    EXPECT_EQ(Sheet().FindTextStart(Pair(1, 0)), Pair(1, 0));
    EXPECT_EQ(Sheet().FindTextStart(Pair(7, 0)), Pair(7, 0)); // a number stops the search
    EXPECT_EQ(Sheet().FindTextStart(Pair(0, 0)), Pair(0, 0));
    EXPECT_EQ(Sheet().FindTextStart(Pair(4, 1)), Pair(4, 1)); // nothing in the row
}

// ---- The commands

TEST_F(PrintingTest, PrintsEveryPageToAPdfFile)
{
    const char* pdfinfo = PDFINFO;
    const char* pdftotext = PDFTOTEXT;
    if (access(pdfinfo, X_OK) != 0 || access(pdftotext, X_OK) != 0)
        GTEST_SKIP() << "poppler-utils are not installed";

    // Five wide columns (two pages across) and enough rows for two pages down.
    UseWideColumns(5);
    PutText(0, 0, "TopLeft");
    PutText(4, 0, "FarRight");
    PutText(0, 99, "BottomLeft");
    PutText(4, 99, "BottomRight");
    const uint16_t count = Sheet().CountPages(A4);
    ASSERT_EQ(count, 4);

    MenuBar* bar = GetpApp()->GetAppMenu();
    ASSERT_NE(bar, nullptr);
    AnswerPrint();
    Run(CMD_PRINT);
    ASSERT_EQ(RunsOf(MODAL_PRINTDIALOG).size(), 1u);
    Printer& printer = Sheet().GetPrinter();
    EXPECT_EQ(printer.GetMapMode().GetMapUnit(), MAP_PIXEL);
    EXPECT_EQ(printer.GetQueuedPageCount(), count);

    // While the printer prints, Print and Change Printer are off, the box is up and the sheet
    // window does not close.
    PrintProgressDialog* box = nullptr;
    for (uint16_t i = 0; i < Sheet().GetChildCount(); ++i)
        if (auto* b = dynamic_cast<PrintProgressDialog*>(Sheet().GetChild(i)))
            box = b;
    ASSERT_NE(box, nullptr);
    bool sawPrinting = false;
    for (int i = 0; i < 2000 && printer.GetPrintedPageCount() < count; ++i) {
        TestSeam::ProcessEvents();
        if (printer.IsPrinting() && !sawPrinting) {
            sawPrinting = true;
            EXPECT_FALSE(bar->IsItemEnabled(CMD_PRINT));
            EXPECT_FALSE(bar->IsItemEnabled(CMD_PRINTER_SETUP));
            EXPECT_TRUE(box->IsVisible());
            TestSeam::ClearModalLog();
            EXPECT_FALSE(Sheet().Close());
            EXPECT_EQ(Messages(), std::vector<std::string>{
                                      "Sorry you must wait until I\xB4ve stopped printing."});
        }
    }
    WaitForPrinter();
    EXPECT_TRUE(sawPrinting);
    EXPECT_FALSE(printer.IsPrinting());
    EXPECT_EQ(printer.GetPrintedPageCount(), count);
    EXPECT_TRUE(bar->IsItemEnabled(CMD_PRINT));
    EXPECT_TRUE(bar->IsItemEnabled(CMD_PRINTER_SETUP));
    EXPECT_FALSE(box->IsVisible());

    const std::string info = RunCommand(std::string(pdfinfo) + " -f 1 -l 4 '" + m_pdf + "'");
    int pages = 0;
    const size_t at = info.find("Pages:");
    ASSERT_NE(at, std::string::npos) << info;
    EXPECT_EQ(std::sscanf(info.c_str() + at, "Pages: %d", &pages), 1);
    EXPECT_EQ(pages, 4);
    // Every page is A4: 595.28 x 841.89 points.
    for (int page = 1; page <= 4; ++page) {
        const std::string key = "Page    " + std::to_string(page) + " size:";
        const size_t line = info.find(key);
        ASSERT_NE(line, std::string::npos) << info;
        double width = 0, height = 0;
        EXPECT_EQ(std::sscanf(info.c_str() + line + key.size(), "%lf x %lf", &width, &height), 2);
        EXPECT_NEAR(width, 595.28, 0.5);
        EXPECT_NEAR(height, 841.89, 0.5);
    }
    const char* expected[4] = {"TopLeft", "FarRight", "BottomLeft", "BottomRight"};
    for (int page = 1; page <= 4; ++page) {
        const std::string text = RunCommand(std::string(pdftotext) + " -f " + std::to_string(page) +
                                            " -l " + std::to_string(page) + " '" + m_pdf + "' -");
        EXPECT_NE(text.find("Page:" + std::to_string(page)), std::string::npos) << text;
        EXPECT_NE(text.find(expected[page - 1]), std::string::npos)
            << "page " << page << ": " << text;
        for (int other = 0; other < 4; ++other) {
            if (other == page - 1)
                continue;
            EXPECT_EQ(text.find(expected[other]), std::string::npos)
                << "page " << page << ": " << text;
        }
    }
}

// A sheet window's printer starts with the print system's margins: on the PDF neither the first
// cell nor the footer stands on the paper's edge.
TEST_F(PrintingTest, PdfPagesKeepThePrintSystemsMargins)
{
    if (access(PDFTOTEXT, X_OK) != 0)
        GTEST_SKIP() << "poppler-utils are not installed";
    const PageMargins& m = m_defaultMargins;
    ASSERT_GT(m.left, 0);
    ASSERT_GT(m.top, 0);
    ASSERT_GT(m.bottom, 0);
    Printer& printer = Sheet().GetPrinter();
    JobSetup setup = printer.GetJobSetup();
    setup.SetMargins(m);
    ASSERT_TRUE(printer.SetJobSetup(setup));
    PutText(0, 0, "TopLeft");
    AnswerPrint();
    Run(CMD_PRINT);
    WaitForPrinter();
    const std::string boxes =
        RunCommand(std::string(PDFTOTEXT) + " -bbox -f 1 -l 1 '" + m_pdf + "' -");
    double cell[4] = {};
    double footer[4] = {};
    ASSERT_TRUE(FindWordBox(boxes, "TopLeft", cell)) << boxes;
    ASSERT_TRUE(FindWordBox(boxes, "Page:1", footer)) << boxes;
    auto points = [](int32_t tenthMm) { return tenthMm * 72.0 / 254.0; };
    const double paperHeight = points(A4.Height());
    EXPECT_GE(cell[0], points(m.left) - 0.5);
    EXPECT_GE(cell[1], points(m.top) - 0.5);
    EXPECT_GE(footer[0], points(m.left) - 0.5);
    EXPECT_LE(footer[3], paperHeight - points(m.bottom) + 0.5);
    EXPECT_GT(footer[3], paperHeight - points(m.bottom) - 20); // still at the foot
}

// ---- Sheet objects on the pages

// A chart comes last, over the cells, drawn into its place on the page: its anchor cell's
// distance from the page's corner plus its offset, at its window's size in tenths of a
// millimetre; on every page its anchor reaches, and on no other.
TEST_F(PrintingTest, ChartsAreDrawnLastAtTheirPlaceOnEveryPageTheyReach)
{
    UseWideColumns(5);
    PutText(4, 99, "far");
    Put(3, 1, "5");
    Put(3, 2, "7");
    Mark(3, 1, 3, 2);
    Run(CMD_CREATE_CHART);
    ASSERT_EQ(Grid().GetObjectCount(), 1u);
    SheetObject& chart = *Grid().GetObject(0);
    chart.SetPixelOffset(Point(6, 4));
    chart.SetAnchor(Rectangle(3, 1, 4, 3)); // D2:E4, over pages 1 and 2
    chart.SetPosSizePixel(chart.GetPosPixel(), Size(300, 120));

    struct Case
    {
        uint16_t page;
        int32_t column; // the page's first column
        bool drawn;
    };
    const Case cases[] = {{1, 0, true}, {2, 4, true}, {3, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        LookAtPage(c.page, [&](const GDIMetaFile& page) {
            // The chart's drawing starts where its map mode puts (0, 0) at its place.
            const Pair distance = Model().GetDistance(Pair(3, 1), Pair(c.column, 0));
            const Point place(Tenth(distance.A() + 6), Tenth(distance.B() + 4));
            const Rectangle covered(place, Size(Tenth(300), Tenth(120)));
            uint32_t chartAt = 0;
            uint32_t lastCellText = 0;
            uint32_t whiteAt = 0;
            for (uint32_t i = 0; i < page.GetActionCount(); ++i) {
                const MetaAction* a = page.GetAction(i);
                if (auto* r = dynamic_cast<const GDIRectAct*>(a))
                    if (r->GetRect() == covered)
                        whiteAt = i;
                if (a->GetType() == META_MAPMODE_ACTION &&
                    static_cast<const GDIMapAct*>(a)->GetMapMode().GetOrigin() == place && !chartAt)
                    chartAt = i;
                if (auto* t = dynamic_cast<const GDITextAct*>(a))
                    if (t->GetText() == String("far") || t->GetText() == String("5"))
                        lastCellText = i;
            }
            EXPECT_EQ(chartAt != 0, c.drawn);
            // Over the cells, which its white place hides as the screen does.
            if (c.drawn) {
                EXPECT_GT(whiteAt, lastCellText);
                EXPECT_EQ(chartAt, whiteAt + 3); // the white place; a pen; the chart's Push, map
            }
        });
    }
}

// An embedded object prints its server's picture at its place, last, like a chart.
TEST_F(PrintingTest, AnEmbeddedObjectPrintsItsPicture)
{
    RegDb::SetFile(String());
    ScriptedServer server;
    Put(0, 0, "under");
    auto* object = new NewOleObject;
    (void)object->SetClassName(String("TestSrv"));
    object->Insert(String("New Object"));
    auto* window = new EmbeddedObject(&Grid(), &Grid(), Rectangle(1, 1, 2, 2),
                                      Rectangle(Point(0, 0), Size(100, 50)), object);
    Grid().AddObject(window);
    server.SendChanged({1}, ScriptedServer::RedPicture(2646, 1323), 2646, 1323);
    MessageQueue::DispatchAll();
    Flush();
    LookAtPage(1, [&](const GDIMetaFile& page) {
        uint32_t redAt = 0;
        uint32_t textAt = 0;
        for (uint32_t i = 0; i < page.GetActionCount(); ++i) {
            const MetaAction* a = page.GetAction(i);
            if (auto* b = dynamic_cast<const GDIFillBrushAct*>(a))
                if (b->GetBrush().GetColor() == Color(COL_LIGHTRED))
                    redAt = i;
            if (auto* t = dynamic_cast<const GDITextAct*>(a))
                if (t->GetText() == String("under"))
                    textAt = i;
        }
        EXPECT_GT(redAt, textAt);
        EXPECT_NE(textAt, 0u);
    });
    // The object and its server session go before the server.
    CloseAllSheets();
    m_sheet = nullptr;
}

// The pages reach an object's far anchor cells beyond the used area, and each page cuts the
// object at its own cells, so no part of it prints twice.
TEST_F(PrintingTest, AnObjectBeyondTheUsedAreaPrintsWholeAcrossItsPages)
{
    UseWideColumns(8);
    Put(0, 0, "1");
    Put(0, 1, "2");
    Mark(0, 0, 0, 1);
    Run(CMD_CREATE_CHART);
    ASSERT_EQ(Grid().GetObjectCount(), 1u);
    SheetObject& chart = *Grid().GetObject(0);
    ASSERT_EQ(Sheet().CountPages(A4), 1);
    chart.SetAnchor(Rectangle(2, 0, 6, 3)); // C1:G4, pages 1 (A..D) and 2 (E..)
    ASSERT_EQ(Sheet().CountPages(A4), 2);
    for (uint16_t n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        LookAtPage(n, [&](const GDIMetaFile& page) {
            Rectangle cut;
            for (uint32_t i = 0; i < page.GetActionCount(); ++i)
                if (auto* c = dynamic_cast<const GDIInClipAct*>(page.GetAction(i)))
                    cut = c->GetRect();
            // The four columns of 180 pixels of page 1; columns E..G on page 2.
            EXPECT_EQ(cut.Left(), 0);
            EXPECT_EQ(cut.Right(), Tenth(180 * (n == 1 ? 4 : 3)));
        });
    }
}

// A real job of four pages to a PDF file, with a chart on the last one: poppler finds its
// headline on that page only, and its columns in the series colour in the page's picture.
TEST_F(PrintingTest, AFourPagePdfHoldsTheChartOnItsPage)
{
    const char* pdftotext = "/usr/bin/pdftotext";
    const char* pdftoppm = "/usr/bin/pdftoppm";
    if (access(pdftotext, X_OK) != 0 || access(pdftoppm, X_OK) != 0)
        GTEST_SKIP() << "poppler-utils are not installed";
    UseWideColumns(5);
    PutText(0, 0, "TopLeft");
    PutText(4, 99, "BottomRight");
    for (int32_t r = 90; r <= 93; ++r)
        Put(4, r, std::to_string(r - 80).c_str());
    Mark(4, 90, 4, 93);
    Run(CMD_CREATE_CHART);
    ASSERT_EQ(Grid().GetObjectCount(), 1u);
    auto* chart = static_cast<ChartObject*>(Grid().GetObject(0));
    chart->SetHeadline(String("Quarterly"));
    chart->SetPosSizePixel(chart->GetPosPixel(), Size(400, 300));
    ASSERT_EQ(Sheet().CountPages(A4), 4);
    AnswerPrint();
    Run(CMD_PRINT);
    WaitForPrinter();
    ASSERT_EQ(Sheet().GetPrinter().GetPrintedPageCount(), 4);

    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        const std::string text = RunCommand(std::string(pdftotext) + " -f " + std::to_string(page) +
                                            " -l " + std::to_string(page) + " '" + m_pdf + "' -");
        EXPECT_EQ(text.find("Quarterly") != std::string::npos, page == 4) << text;
        // The page's picture at 30 dpi as a binary PPM: count the pixels of series colour 1.
        const std::string ppm =
            RunCommand(std::string(pdftoppm) + " -f " + std::to_string(page) + " -l " +
                       std::to_string(page) + " -r 30 '" + m_pdf + "'");
        int width = 0, height = 0, maxValue = 0, header = 0;
        ASSERT_EQ(std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &maxValue, &header),
                  3);
        const size_t start = size_t(header) + 1;
        ASSERT_GE(ppm.size(), start + size_t(width) * height * 3);
        const Color blue(ColorName(1));
        int count = 0;
        for (size_t i = start; i + 2 < ppm.size(); i += 3)
            count += uint8_t(ppm[i]) == blue.GetRed8() && uint8_t(ppm[i + 1]) == blue.GetGreen8() &&
                     uint8_t(ppm[i + 2]) == blue.GetBlue8();
        if (page == 4)
            EXPECT_GT(count, 50);
        else
            EXPECT_EQ(count, 0);
    }
}

TEST_F(PrintingTest, TheProgressBoxsCancelStopsTheJob)
{
    UseWideColumns(5);
    PutText(4, 99, "x");
    AnswerPrint();
    Run(CMD_PRINT);
    Printer& printer = Sheet().GetPrinter();
    ASSERT_EQ(printer.GetQueuedPageCount(), 4);
    PrintProgressDialog* box = nullptr;
    for (uint16_t i = 0; i < Sheet().GetChildCount(); ++i)
        if (auto* b = dynamic_cast<PrintProgressDialog*>(Sheet().GetChild(i)))
            box = b;
    ASSERT_NE(box, nullptr);
    for (int i = 0; i < 100 && !printer.IsPrinting(); ++i)
        TestSeam::ProcessEvents();
    ASSERT_TRUE(printer.IsPrinting());
    box->GetCancelButton().Click();
    for (int i = 0; i < 100 && printer.IsPrinting(); ++i)
        TestSeam::ProcessEvents();
    EXPECT_FALSE(printer.IsPrinting());
    EXPECT_LT(printer.GetPrintedPageCount(), 4);
    EXPECT_FALSE(box->IsVisible());
    EXPECT_TRUE(GetpApp()->GetAppMenu()->IsItemEnabled(CMD_PRINT));
    EXPECT_TRUE(Sheet().Close()); // nothing prints any more
    m_sheet = nullptr;
}

TEST_F(PrintingTest, PrintsTheChosenRangeAndCopiesInOrder)
{
    UseWideColumns(5);
    PutText(4, 99, "x");
    ASSERT_EQ(Sheet().CountPages(A4), 4);
    struct Case
    {
        uint16_t first, last, copies;
        bool collate;
        std::vector<std::string> footers;
    };
    const Case cases[] = {
        {1, 3, 2, false, {"Page:1", "Page:1", "Page:2", "Page:2", "Page:3", "Page:3"}},
        {2, 9, 1, false, {"Page:2", "Page:3", "Page:4"}},
        {1, 2, 2, true, {"Page:1", "Page:2", "Page:1", "Page:2"}},
        {4, 4, 1, false, {"Page:4"}},
    };
    for (const Case& c : cases) {
        AnswerPrint(c.first, c.last, c.copies, c.collate);
        Run(CMD_PRINT);
        std::vector<std::string> footers;
        for (const RecordedPage& page : QueuedPages(Sheet().GetPrinter()))
            footers.push_back(page.Footer());
        EXPECT_EQ(footers, c.footers) << c.first << ".." << c.last << " x" << c.copies;
        WaitForPrinter();
    }
}

TEST_F(PrintingTest, PrintDialogIsPresetWithThePages)
{
    UseWideColumns(5);
    PutText(4, 99, "x");
    uint16_t min = 0, max = 0, first = 0, last = 0, copies = 0;
    Printer* printer = nullptr;
    ModalAnswer answer;
    answer.action = [&](const ModalRun& run) {
        auto* dialog = static_cast<PrintDialog*>(run.object);
        min = dialog->GetMinPage();
        max = dialog->GetMaxPage();
        first = dialog->GetFirstPage();
        last = dialog->GetLastPage();
        copies = dialog->GetCopyCount();
        printer = dialog->GetPrinter();
        EXPECT_EQ(run.parent, &Sheet());
    };
    TestSeam::PushModalAnswer(answer); // Cancel
    Run(CMD_PRINT);
    EXPECT_EQ(min, 1);
    EXPECT_EQ(max, 4);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 4);
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(printer, &Sheet().GetPrinter());
    // Cancelled: no job, no page, no message, the printer as it was.
    EXPECT_FALSE(Sheet().GetPrinter().IsJobActive());
    EXPECT_EQ(Sheet().GetPrinter().GetQueuedPageCount(), 0);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Sheet().GetPrinter().GetMapMode().GetMapUnit(), MAP_PIXEL);
}

TEST_F(PrintingTest, FailuresAreReported)
{
    // A job cannot start while the last one still prints (the tool box's Print stays on).
    UseWideColumns(5);
    PutText(4, 99, "x");
    AnswerPrint();
    Sheet().PrintSheet();
    ASSERT_EQ(Sheet().GetPrinter().GetQueuedPageCount(), 4);
    for (int i = 0; i < 100 && !Sheet().GetPrinter().IsPrinting(); ++i)
        TestSeam::ProcessEvents();
    ASSERT_TRUE(Sheet().GetPrinter().IsPrinting());
    TestSeam::ClearModalLog();
    AnswerPrint();
    Sheet().PrintSheet();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Printing not possible"});
    WaitForPrinter();
    EXPECT_EQ(Sheet().GetPrinter().GetPrintedPageCount(), 4);

    // No memory for the page layout: the user is told, nothing is shown or printed. (The
    // out-of-memory handler would free a reserve and retry; here allocations simply fail.)
    SheetApplication::ControlMemoryReserve(0);
    TestSeam::ClearModalLog();
    {
        AllocFaults fault(1);
        Sheet().PrintSheet();
    }
    EXPECT_EQ(Messages(), std::vector<std::string>{"Out of memory\nFunction is not executed!"});
    EXPECT_TRUE(RunsOf(MODAL_PRINTDIALOG).empty());
    // No memory for the dialogs: nothing at all.
    for (int n : {2, 3}) {
        TestSeam::ClearModalLog();
        AllocFaults fault(n);
        Sheet().PrintSheet();
        EXPECT_TRUE(TestSeam::GetModalLog().empty()) << n;
    }
    SheetApplication::ControlMemoryReserve(1);
    EXPECT_EQ(Sheet().GetPrinter().GetMapMode().GetMapUnit(), MAP_PIXEL);
}

TEST_F(PrintingTest, ChangePrinterRunsTheSetupDialogOnTheSheetsPrinter)
{
    Printer* printer = nullptr;
    ModalAnswer answer;
    answer.result = 1;
    answer.action = [&](const ModalRun& run) {
        ASSERT_EQ(run.kind, MODAL_PRINTERSETUPDIALOG);
        auto* dialog = static_cast<PrinterSetupDialog*>(run.object);
        printer = dialog->GetPrinter();
        JobSetup setup = printer->GetJobSetup();
        setup.SetOrientation(ORIENTATION_LANDSCAPE);
        (void)printer->SetJobSetup(setup);
    };
    TestSeam::PushModalAnswer(answer);
    Run(CMD_PRINTER_SETUP);
    EXPECT_EQ(printer, &Sheet().GetPrinter());
    // The chosen paper stays with the sheet's printer and decides the pages.
    EXPECT_EQ(Sheet().GetPrinter().GetJobSetup().GetOrientation(), ORIENTATION_LANDSCAPE);
    UseWideColumns(5);
    PutText(4, 0, "x");
    Sheet().GetPrinter().ChangeMapMode(MapMode(MAP_10TH_MM));
    EXPECT_EQ(Sheet().CountPages(Sheet().GetPrinter().GetOutputSize()), 1); // 297 mm across
    Sheet().GetPrinter().ChangeMapMode(MapMode(MAP_PIXEL));
}

} // namespace
