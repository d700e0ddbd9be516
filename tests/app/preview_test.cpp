// File Preview: the dialog's zoom, scrolling and paging driven through its buttons, and the
// pages it shows, read from its pixels.
#include "tests/app/commandfixture.h"

#include "app/previewdialog.h"
#include "objects/sheetobject.h"
#include "resources/commandids.h"
#include "toolkit/tools/memory.h"
#include "toolkit/win/printer.h"
#include "toolkit/win/timer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string Text(const Window& window)
{
    return window.GetText().GetStr();
}

std::string ZoomText(const Fraction& zoom)
{
    return std::to_string(zoom.GetNumerator()) + "/" + std::to_string(zoom.GetDenominator());
}

// A preview dialog on the frame for a printer's job setup, sized as given.
struct DialogOnPrinter
{
    explicit DialogOnPrinter(const Printer& printer, uint16_t pages,
                             const Size& size = Size(800, 600))
        : block(printer.GetJobSetupSize())
    {
        EXPECT_TRUE(printer.GetJobSetup(block.data()));
        dialog = std::make_unique<PreviewDialog>(GetMainFrame(), block.data(),
                                                 uint32_t(block.size()), pages);
        dialog->SetPosSizePixel(Point(0, 0), size);
    }
    std::vector<uint8_t> block;
    std::unique_ptr<PreviewDialog> dialog;
};

// Runs a test's steps from a timer while the modal dialog is up, then ends it with Cancel.
struct ModalDriver
{
    std::function<void(PreviewDialog&)> steps;
    PreviewDialog* dialog = nullptr;
    bool ran = false;
    Timer timer;

    void Arm()
    {
        ModalAnswer answer;
        answer.show = true;
        answer.action = [this](const ModalRun& run) {
            dialog = dynamic_cast<PreviewDialog*>(static_cast<ModalDialog*>(run.object));
            timer.ChangeTimeout(20);
            timer.ChangeTimeoutHdl(Link(this, &ModalDriver::Run));
            timer.Start();
        };
        TestSeam::PushModalAnswer(answer);
    }
    long Run(Timer*)
    {
        if (dialog) {
            ran = true;
            steps(*dialog);
            dialog->GetCancelButton().Click();
        }
        return 0;
    }
};

class PreviewTest : public CommandFixture
{
protected:
    void Paint(PreviewDialog& dialog)
    {
        dialog.GetArea().Update();
        dialog.GetPreview().Update();
    }
    // A pixel of the preview at a fraction of its size.
    Color PreviewPixel(PreviewDialog& dialog, double x, double y)
    {
        const Size size = dialog.GetPreview().GetOutputSizePixel();
        return TestSeam::GetPixel(dialog.GetPreview(),
                                  Point(int32_t(size.Width() * x), int32_t(size.Height() * y)));
    }
};

TEST_F(PreviewTest, ZoomsInAndOutInSteps)
{
    Printer printer;
    DialogOnPrinter on(printer, 4);
    PreviewDialog& dialog = *on.dialog;
    EXPECT_EQ(dialog.GetZoom().GetNumerator(), 0); // whole page
    std::vector<std::string> zooms;
    for (int i = 0; i < 8; ++i) {
        dialog.GetZoomInButton().Click();
        zooms.push_back(ZoomText(dialog.GetZoom()));
    }
    EXPECT_EQ(zooms, (std::vector<std::string>{"1/1", "3/2", "9/4", "27/8", "81/16", "243/32",
                                               "8/1", "8/1"}));
    zooms.clear();
    for (int i = 0; i < 7; ++i) {
        dialog.GetZoomOutButton().Click();
        zooms.push_back(ZoomText(dialog.GetZoom()));
    }
    EXPECT_EQ(zooms, (std::vector<std::string>{"16/3", "32/9", "64/27", "128/81", "256/243", "0/1",
                                               "0/1"}));
    EXPECT_EQ(dialog.GetPreview().GetZoomFactor().GetNumerator(), 0);

    // Whole Page from any zoom goes back to the whole page.
    dialog.GetZoomInButton().Click();
    dialog.GetZoomInButton().Click();
    dialog.GetWholePageButton().Click();
    EXPECT_EQ(dialog.GetZoom().GetNumerator(), 0);
    EXPECT_FALSE(dialog.GetHScrollBar().IsVisible());
    EXPECT_FALSE(dialog.GetVScrollBar().IsVisible());
}

TEST_F(PreviewTest, StepsThroughThePagesAndShowsCurrentOfCount)
{
    Printer printer;
    DialogOnPrinter on(printer, 4);
    PreviewDialog& dialog = *on.dialog;
    EXPECT_EQ(Text(dialog.GetPageText()), "1/4");
    dialog.GetPrevPageButton().Click();
    EXPECT_EQ(dialog.GetCurPage(), 1);
    std::vector<std::string> texts;
    for (int i = 0; i < 4; ++i) {
        dialog.GetNextPageButton().Click();
        texts.push_back(Text(dialog.GetPageText()));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"2/4", "3/4", "4/4", "4/4"}));
    EXPECT_EQ(dialog.GetPreview().GetCurPage(), 4);
    dialog.GetPrevPageButton().Click();
    EXPECT_EQ(Text(dialog.GetPageText()), "3/4");
    EXPECT_EQ(dialog.GetPreview().GetCurPage(), 3);

    // Without a paint handler no page is drawn; the handler installed gives its result.
    EXPECT_EQ(dialog.RequestPageHdl(&dialog.GetPreview()), 0);
    const Link handler(&Sheet(), &SheetWindow::PreviewPageHdl);
    EXPECT_FALSE(dialog.SetPaintLink(handler).IsSet());
    EXPECT_TRUE(dialog.SetPaintLink(handler) == handler);
}

TEST_F(PreviewTest, ScrollBarsShowOnlyWhereTheZoomedPageDoesNotFit)
{
    // Landscape A4 at zoom 1 is 1123 x 794 pixels: wider than the area, not taller.
    Printer printer;
    JobSetup setup = printer.GetJobSetup();
    setup.SetOrientation(ORIENTATION_LANDSCAPE);
    ASSERT_TRUE(printer.SetJobSetup(setup));
    DialogOnPrinter on(printer, 1, Size(900, 1000));
    PreviewDialog& dialog = *on.dialog;
    const Size area = dialog.GetArea().GetOutputSizePixel();
    ASSERT_LT(area.Width(), 1123);
    ASSERT_GT(area.Height(), 794);
    // Whole page: as wide as the area allows at a whole resolution (a step is 2970 / 254
    // pixels), centred, no bars.
    const Size whole = dialog.GetPreview().GetSizePixel();
    EXPECT_LE(whole.Width(), area.Width());
    EXPECT_GT(whole.Width(), area.Width() - 12);
    EXPECT_EQ(dialog.GetPreview().GetPosPixel(),
              Point(area.Width() / 2 - whole.Width() / 2, area.Height() / 2 - whole.Height() / 2));
    EXPECT_FALSE(dialog.GetHScrollBar().IsVisible());
    EXPECT_FALSE(dialog.GetVScrollBar().IsVisible());

    dialog.GetZoomInButton().Click();
    EXPECT_TRUE(dialog.GetHScrollBar().IsVisible());
    EXPECT_FALSE(dialog.GetVScrollBar().IsVisible());
    const Size visible = dialog.GetPreview().GetVisibleSize();
    EXPECT_EQ(dialog.GetHScrollBar().GetRange().Max(),
              dialog.GetPreview().GetPaperSize().Width() - visible.Width());
    EXPECT_EQ(dialog.GetHScrollBar().GetLineSize(), visible.Width() / 10);
    EXPECT_EQ(dialog.GetHScrollBar().GetPageSize(), visible.Width() / 3);
    EXPECT_EQ(dialog.GetPreview().GetSizePixel().Width(), area.Width());
    EXPECT_EQ(dialog.GetPreview().GetPosPixel().X(), 0);

    // Scrolling moves the page under the preview; the thumb stays through a further zoom.
    dialog.GetHScrollBar().DoScrollAction(SCROLL_SET, 700);
    EXPECT_EQ(dialog.GetPageOffset(), Point(700, 0));
    EXPECT_EQ(dialog.GetPreview().GetPageOffset(), Point(700, 0));
    dialog.GetZoomInButton().Click(); // now the page is taller than the area too
    EXPECT_TRUE(dialog.GetVScrollBar().IsVisible());
    EXPECT_EQ(dialog.GetPageOffset(), Point(700, 0));
    dialog.GetVScrollBar().DoScrollAction(SCROLL_SET, 300);
    EXPECT_EQ(dialog.GetPreview().GetPageOffset(), Point(700, 300));

    dialog.GetWholePageButton().Click();
    EXPECT_EQ(dialog.GetPageOffset(), Point(0, 0));
    EXPECT_EQ(dialog.GetHScrollBar().GetThumbPos(), 0);
    EXPECT_EQ(dialog.GetVScrollBar().GetThumbPos(), 0);
}

TEST_F(PreviewTest, FilePreviewShowsThePagesPrintWouldProduce)
{
    // Four pages, each with a coloured top-left cell: columns A..D and E across, rows 1..9
    // and 10..18 down (120 pixels high, nine rows fill a page).
    for (int32_t c = 0; c < 5; ++c)
        Model().SetColumnWidth(c, 180);
    for (int32_t r = 0; r < 18; ++r)
        Model().SetRowHeight(r, 120);
    struct Corner
    {
        int32_t column, row;
        ColorName color;
    };
    const Corner corners[] = {
        {0, 0, COL_LIGHTRED}, {4, 0, COL_LIGHTBLUE}, {0, 9, COL_LIGHTGREEN}, {4, 9, COL_YELLOW}};
    for (const Corner& corner : corners) {
        Cell* cell = Model().GetOrCreateCell(corner.column, corner.row);
        ASSERT_NE(cell, nullptr);
        cell->SetBackground(corner.color);
    }
    ASSERT_NE(Model().GetOrCreateCell(4, 17), nullptr);
    JobSetup edgeToEdge = Sheet().GetPrinter().GetJobSetup();
    edgeToEdge.SetMargin(0);
    ASSERT_TRUE(Sheet().GetPrinter().SetJobSetup(edgeToEdge));
    ASSERT_EQ(Sheet().CountPages(Size(2100, 2970)), 4);

    ModalDriver driver;
    std::vector<std::string> pageTexts;
    std::vector<Color> corners1;
    driver.steps = [&](PreviewDialog& dialog) {
        EXPECT_EQ(dialog.GetPageCount(), 4);
        // The dialog fills the screen; the page stands whole and centred in the grey area.
        Paint(dialog);
        const Size area = dialog.GetArea().GetOutputSizePixel();
        const Size preview = dialog.GetPreview().GetSizePixel();
        EXPECT_GT(area.Width(), 300);
        EXPECT_NEAR(preview.Height(), area.Height(), 12); // a whole resolution: 2970 / 254

        EXPECT_LT(preview.Width(), area.Width());
        EXPECT_EQ(TestSeam::GetPixel(dialog.GetArea(), Point(2, 2)), Color(COL_GRAY));
        for (int page = 1; page <= 4; ++page) {
            pageTexts.push_back(Text(dialog.GetPageText()));
            Paint(dialog);
            corners1.push_back(PreviewPixel(dialog, 0.02, 0.01));
            EXPECT_EQ(PreviewPixel(dialog, 0.9, 0.8), Color(COL_WHITE)) << "page " << page;
            dialog.GetNextPageButton().Click();
        }
        // Zoomed in, the page no longer fits: both bars, and scrolling shifts what shows.
        dialog.GetZoomInButton().Click();
        Paint(dialog);
        EXPECT_TRUE(dialog.GetHScrollBar().IsVisible());
        EXPECT_TRUE(dialog.GetVScrollBar().IsVisible());
        EXPECT_EQ(PreviewPixel(dialog, 0.05, 0.05), Color(COL_YELLOW)); // page 4's corner cell
        dialog.GetHScrollBar().DoScrollAction(SCROLL_SET, dialog.GetHScrollBar().GetRange().Max());
        Paint(dialog);
        EXPECT_EQ(PreviewPixel(dialog, 0.95, 0.05), Color(COL_WHITE)); // the page's right margin
    };
    driver.Arm();
    Run(CMD_PREVIEW);
    ASSERT_TRUE(driver.ran);
    ASSERT_EQ(RunsOf(MODAL_DIALOG).size(), 1u);
    EXPECT_EQ(RunsOf(MODAL_DIALOG)[0].resId, 5000);
    EXPECT_EQ(pageTexts, (std::vector<std::string>{"1/4", "2/4", "3/4", "4/4"}));
    EXPECT_EQ(corners1, (std::vector<Color>{Color(COL_LIGHTRED), Color(COL_LIGHTBLUE),
                                            Color(COL_LIGHTGREEN), Color(COL_YELLOW)}));
    EXPECT_EQ(Sheet().GetPrinter().GetMapMode().GetMapUnit(), MAP_PIXEL);
}

TEST_F(PreviewTest, DrawsThePagesWithTheLayoutItCounted)
{
    // Two pages across: A..D and E. Should the preview's own page come out smaller than the
    // printer's, its pages are still the ones it counted.
    for (int32_t c = 0; c < 5; ++c)
        Model().SetColumnWidth(c, 180);
    Cell* e1 = Model().GetOrCreateCell(4, 0);
    ASSERT_NE(e1, nullptr);
    e1->SetBackground(COL_LIGHTBLUE);
    Model().SetRowHeight(0, 120);
    ASSERT_EQ(Sheet().CountPages(Size(2100, 2970)), 2);

    ModalDriver driver;
    std::vector<Color> seen;
    driver.steps = [&](PreviewDialog& dialog) {
        JobSetup a5;
        a5.SetPaperSizePortrait(Size(1480, 2100));
        dialog.GetPreview().SetJobSetup(a5);
        dialog.GetNextPageButton().Click();
        Paint(dialog);
        EXPECT_EQ(Text(dialog.GetPageText()), "2/2");
        seen.push_back(PreviewPixel(dialog, 0.02, 0.01));
    };
    driver.Arm();
    Run(CMD_PREVIEW);
    ASSERT_TRUE(driver.ran);
    EXPECT_EQ(seen, std::vector<Color>{Color(COL_LIGHTBLUE)}); // E1 leads page 2
}

// The preview draws a chart through the same page drawing: its columns show on the page.
TEST_F(PreviewTest, ShowsTheChartsOnThePage)
{
    Put(1, 1, "4");
    Put(1, 2, "9");
    Mark(1, 1, 1, 2);
    Run(CMD_CREATE_CHART);
    ASSERT_EQ(Grid().GetObjectCount(), 1u);
    Grid().GetObject(0)->SetPosSizePixel(Grid().GetObject(0)->GetPosPixel(), Size(300, 200));
    ModalDriver driver;
    int blue = -1;
    driver.steps = [&](PreviewDialog& dialog) {
        Paint(dialog);
        const Size size = dialog.GetPreview().GetOutputSizePixel();
        blue = 0;
        for (int32_t y = 0; y < size.Height(); ++y)
            for (int32_t x = 0; x < size.Width(); ++x)
                blue += TestSeam::GetPixel(dialog.GetPreview(), Point(x, y)) == Color(ColorName(1));
    };
    driver.Arm();
    Run(CMD_PREVIEW);
    ASSERT_TRUE(driver.ran);
    EXPECT_GT(blue, 20);
}

TEST_F(PreviewTest, WithoutMemoryNoDialogOpens)
{
    SheetApplication::ControlMemoryReserve(0);
    {
        AllocFaults fault(1); // the copy of the job setup
        Sheet().ShowPreview();
    }
    SheetApplication::ControlMemoryReserve(1);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Out of memory\nFunction is not executed!"});
    EXPECT_TRUE(RunsOf(MODAL_DIALOG).empty());
    EXPECT_EQ(Sheet().GetPrinter().GetMapMode().GetMapUnit(), MAP_PIXEL);
}

} // namespace

namespace {

// The first and last pixel column with ink in a band of a window's pixels ({-1, -1}: none).
std::pair<int32_t, int32_t> InkColumns(const Window& window, int32_t x0, int32_t x1, int32_t y0,
                                       int32_t y1)
{
    std::pair<int32_t, int32_t> ink{-1, -1};
    for (int32_t x = x0; x <= x1; ++x)
        for (int32_t y = y0; y <= y1; ++y) {
            const Color c = TestSeam::GetPixel(window, Point(x, y));
            if (c.GetRed8() < 128 && c.GetGreen8() < 128 && c.GetBlue8() < 128) {
                if (ink.first < 0)
                    ink.first = x;
                ink.second = x;
                break;
            }
        }
    return ink;
}

} // namespace

// The whole page shows a number as the paper does: right-aligned in a narrow column it is as
// wide as the same number in a wide one, not cut at its cell's edge.
TEST_F(PreviewTest, TextsShowWholeAtTheScaleOfThePage)
{
    Model().SetColumnWidth(0, 100);
    Model().SetColumnWidth(1, 400);
    Model().SetRowHeight(0, 40);
    for (int32_t column = 0; column < 2; ++column) {
        Put(column, 0, "100");
        Cell* cell = Model().GetCell(column, 0);
        ASSERT_NE(cell, nullptr);
        cell->format = FK_FIXED;
        cell->decimals = 2;
    }
    ModalDriver driver;
    std::pair<int32_t, int32_t> narrow, wide;
    driver.steps = [&](PreviewDialog& dialog) {
        Paint(dialog);
        const Preview& preview = dialog.GetPreview();
        // Sheet pixels to page pixels (a column prints one pixel wider, for its grid line).
        const double scale = double(preview.GetOutputSizePixel().Width()) /
                             preview.GetPaperSize().Width() * 254 / 96;
        const int32_t split = int32_t(101 * scale);
        const int32_t end = int32_t(502 * scale) - 1;
        const int32_t bottom = int32_t(41 * scale) - 1;
        narrow = InkColumns(preview, 0, split - 2, 0, bottom);
        wide = InkColumns(preview, split + 2, end, 0, bottom);
    };
    driver.Arm();
    Run(CMD_PREVIEW);
    ASSERT_TRUE(driver.ran);
    ASSERT_GE(narrow.first, 0);
    ASSERT_GE(wide.first, 0);
    EXPECT_GT(narrow.first, 0); // right-aligned: free room on its left
    EXPECT_NEAR(narrow.second - narrow.first, wide.second - wide.first, 1);
}
