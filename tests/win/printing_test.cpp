/*
 * Checks the file, font, print and printer setup dialogs, the job setup block, the printer and the
 * page preview by running them and comparing what comes back. A dialog is driven by pushing a
 * ModalAnswer before Execute: its action gets the dialog through run.object, and its result is
 * what Execute returns. With no answer pushed, Execute is expected to return 0 and still appear in
 * the modal log. The printer and preview tests instead hook handlers with Link and then drive them
 * by running the message loop or calling Update, so the order of those calls matters.
 */
#include "toolkit/win/config.h"
#include "toolkit/win/filedialog.h"
#include "toolkit/win/fontdialog.h"
#include "toolkit/win/gdimetafile.h"
#include "toolkit/win/jobsetup.h"
#include "toolkit/win/metaaction.h"
#include "toolkit/win/preview.h"
#include "toolkit/win/printdialog.h"
#include "toolkit/win/printer.h"
#include "toolkit/win/printersetupdialog.h"
#include "toolkit/win/test/testseam.h"
#include "toolkit/win/timer.h"
#include "toolkit/win/workwindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Gives an empty string if getcwd fails, for instance when the path does not fit the buffer.
std::string Cwd()
{
    char buffer[4096];
    return getcwd(buffer, sizeof(buffer)) ? std::string(buffer) : std::string();
}

// Builds an answer that accepts a FileDialog with the given path and filter. The action keeps the
// bare pointers and runs later, inside Execute, so both strings must still exist then. The cast is
// unchecked, so push this only ahead of a FileDialog.
ModalAnswer ChooseFile(const char* path, const char* filter)
{
    ModalAnswer answer;
    answer.result = 1;
    answer.action = [=](const ModalRun& run) {
        auto* dialog = static_cast<FileDialog*>(run.object);
        dialog->SetPath(String(path));
        dialog->SetCurFilter(String(filter));
    };
    return answer;
}

TEST(FileDialogTest, SavingAddsTheChosenFiltersExtension)
{
    TestSeam::ClearModalLog();
    struct Case
    {
        WinBits style;
        const char* typed;
        const char* filter;
        std::string expected;
    };
    const std::string cwd = Cwd();
    // Relative names come back absolute, under the current directory. A typed extension wins over
    // the filter's, so plan.csv stays as it is, and opening appends nothing.
    const Case cases[] = {
        {WB_SAVEAS, "budget", "WK1", cwd + "/budget.WK1"},
        {WB_SAVEAS, "budget", "WK?", cwd + "/budget.TB"}, // no plain extension: the default
        {WB_SAVEAS, "/tmp/plan.csv", "Tabrix", "/tmp/plan.csv"},
        {WB_OPEN, "budget", "Tabrix", cwd + "/budget"},
    };
    for (const Case& c : cases) {
        FileDialog dialog(nullptr, c.style | WB_STDMODAL);
        dialog.AddFilter(String("Tabrix"), String("*.TB"));
        dialog.AddFilter(String("WK?"), String("*.WK?"));
        dialog.AddFilter(String("WK1"), String("*.WK1"));
        dialog.SetDefaultExt(String("*.TB"));
        // The filter added first is current until another is chosen.
        EXPECT_EQ(dialog.GetCurFilter(), String("Tabrix"));
        TestSeam::PushModalAnswer(ChooseFile(c.typed, c.filter));
        ASSERT_EQ(dialog.Execute(), 1);
        EXPECT_EQ(std::string(dialog.GetPath().GetStr()), c.expected) << c.typed << " " << c.filter;
        EXPECT_EQ(dialog.GetCurFilter(), String(c.filter));
    }
    FileDialog cancelled(nullptr, WB_OPEN);
    EXPECT_EQ(cancelled.Execute(), 0);
    EXPECT_EQ(TestSeam::GetModalLog().back().kind, MODAL_FILEDIALOG);
}

TEST(FontDialogTest, RunsThroughTheSeam)
{
    FontDialog dialog(nullptr, 36);
    Font font(String("Courier"), Size(0, 120));
    dialog.ChangeFont(font);
    ModalAnswer answer;
    answer.result = 1;
    // GetFont is copied into f, so the new size reaches the dialog only through ChangeFont. The
    // name must survive that round trip.
    answer.action = [](const ModalRun& run) {
        auto* d = static_cast<FontDialog*>(run.object);
        Font f = d->GetFont();
        f.ChangeSize(Size(0, 140));
        d->ChangeFont(f);
    };
    TestSeam::PushModalAnswer(answer);
    EXPECT_EQ(dialog.Execute(), 1);
    EXPECT_EQ(dialog.GetFont().GetSize(), Size(0, 140));
    EXPECT_EQ(dialog.GetFont().GetName(), String("Courier"));
    EXPECT_EQ(TestSeam::GetModalLog().back().kind, MODAL_FONTDIALOG);
}

// Reads what the real font dialog shows once it is up, then cancels it.
struct FontDialogReader
{
    Timer timer;
    bool read = false;
    String face;
    int32_t tenths = 0;
    bool bold = false;
    bool italic = false;
    long Read(Timer*)
    {
        // The values have to be read before the dialog is closed. EndSystemDialog returns false
        // while there is no dialog to end, so the timer is started again and the next call
        // overwrites this attempt's result.
        read = TestSeam::GetShownFontDialogFont(face, tenths, bold, italic);
        if (!TestSeam::EndSystemDialog(false))
            timer.Start(); // not up yet
        return 0;
    }
};

TEST(FontDialogTest, OpensOnTheGivenFont)
{
    struct Case
    {
        Font font;
        int32_t tenths; // what the dialog shows
    };
    Font bold(String("Courier"), Size(0, 140));
    bold.ChangeWeight(WEIGHT_BOLD);
    Font italic(String("Arial"), Size(0, 90));
    italic.ChangeItalic(true);
    const Case cases[] = {
        {Font(String("Courier"), Size(0, 0)), 120}, // unsized: drawn 12 points high
        {Font(String("Arial"), Size(0, 100)), 100},
        {bold, 140},
        {italic, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font.GetName().GetStr());
        FontDialog dialog(nullptr, 36);
        dialog.ChangeFont(c.font);
        FontDialogReader reader;
        reader.timer.ChangeTimeout(20);
        reader.timer.ChangeTimeoutHdl(Link(&reader, &FontDialogReader::Read));
        ModalAnswer answer;
        // With show set the real dialog opens, so something must close it or Execute would keep
        // waiting. The action starts the timer, whose handler reads the dialog and cancels it. The
        // reader is captured by reference and must outlive Execute.
        answer.show = true;
        answer.action = [&](const ModalRun&) { reader.timer.Start(); };
        TestSeam::PushModalAnswer(answer);
        EXPECT_EQ(dialog.Execute(), 0);
        ASSERT_TRUE(reader.read);
        EXPECT_EQ(reader.tenths, c.tenths);
        EXPECT_EQ(reader.bold, c.font.GetWeight() == WEIGHT_BOLD);
        EXPECT_EQ(reader.italic, c.font.IsItalic());
        EXPECT_EQ(dialog.GetFont(), c.font); // Cancel changes nothing
    }
}

TEST(JobSetupTest, TravelsAsABytesBlock)
{
    JobSetup setup;
    setup.SetPrinterName(String("Laser"));
    setup.SetOutputFile(String("/tmp/out.pdf"));
    setup.SetOrientation(ORIENTATION_LANDSCAPE);
    setup.SetMargin(50);
    // Landscape swaps the sides of the 2100 by 2970 sheet, measured in tenths of a millimetre.
    EXPECT_EQ(setup.GetPaperSize(), Size(2970, 2100));
    // The size is asked for after the setters, so that it belongs to the contents about to be
    // written.
    std::vector<uint8_t> block(setup.GetSize());
    ASSERT_TRUE(setup.Write(block.data(), uint32_t(block.size())));
    JobSetup copy;
    ASSERT_TRUE(copy.Read(block.data(), uint32_t(block.size())));
    EXPECT_EQ(copy, setup);
    // Short, foreign or nonsense blocks change nothing.
    JobSetup untouched;
    EXPECT_FALSE(untouched.Read(block.data(), uint32_t(block.size() - 1)));
    std::vector<uint8_t> bad = block;
    bad[0] = 'X';
    EXPECT_FALSE(untouched.Read(bad.data(), uint32_t(bad.size())));
    // Starts again from the good block; otherwise the changed first byte would still cause the
    // refusal and the margin check would go untested.
    bad = block;
    bad[16] = 0xFF; // a margin wider than the paper
    bad[17] = 0xFF;
    EXPECT_FALSE(untouched.Read(bad.data(), uint32_t(bad.size())));
    // The three refused reads must leave no partly filled fields behind.
    EXPECT_EQ(untouched, JobSetup());
}

// Notes whether the printer counts as printing at the moment each handler is called.
struct PrintLog
{
    std::vector<std::string> events;
    Printer* printer = nullptr;
    long Start(Printer* p)
    {
        events.push_back(p->IsPrinting() ? "start:printing" : "start");
        return 0;
    }
    long End(Printer* p)
    {
        events.push_back(p->IsPrinting() ? "end:printing" : "end");
        return 0;
    }
};

TEST(PrinterTest, RecordsPagesAndPrintsThemToPdfFromTheLoop)
{
    const std::string pdf = std::string(Config::GetDirectory().GetStr()) + "/out.pdf";
    // Removes any earlier output, so the file opened at the end must come from this run.
    std::remove(pdf.c_str());
    Printer printer;
    printer.SetOutputFile(String(pdf.c_str()));
    PrintLog log;
    printer.ChangeStartPrintHdl(Link(&log, &PrintLog::Start));
    printer.ChangeEndPrintHdl(Link(&log, &PrintLog::End));
    printer.ChangeMapMode(MapMode(MAP_10TH_MM));
    // The PDF printer starts with the print system's margins: its output is the paper less
    // them, and its origin the margins' corner.
    const PageMargins m = printer.GetJobSetup().GetMargins();
    EXPECT_GT(m.left, 0);
    EXPECT_GT(m.top, 0);
    EXPECT_GT(m.right, 0);
    EXPECT_GT(m.bottom, 0);
    EXPECT_EQ(printer.GetOutputSize(), Size(2100 - m.left - m.right, 2970 - m.top - m.bottom));
    // Converts tenths of a millimetre to pixels at 600 dpi, with 254 tenths to the inch; adding
    // 127 rounds to the nearest. A margin of 43 gives (25800 + 127) / 254 = 102, where plain
    // division would give 101.
    EXPECT_EQ(printer.GetPageOffsetPixel(),
              Point((m.left * 600 + 127) / 254, (m.top * 600 + 127) / 254));

    ASSERT_TRUE(printer.StartJob(String("sheet")));
    // A second job is refused while one is active, and the first carries on undisturbed.
    EXPECT_FALSE(printer.StartJob(String("again")));
    for (int page = 1; page <= 2; ++page) {
        ASSERT_TRUE(printer.StartPage());
        printer.ChangeFillInBrush(Brush(Color(COL_LIGHTGRAY)));
        printer.DrawRect(Rectangle(100, 100, 1099, 599));
        printer.ChangeFont(Font(String("MS Sans Serif"), Size(0, 42)));
        printer.DrawText(Point(100, 700), String("Page:") + String(int32_t(page)));
        ASSERT_TRUE(printer.EndPage());
    }
    ASSERT_TRUE(printer.EndJob());
    EXPECT_FALSE(printer.IsJobActive());
    EXPECT_TRUE(log.events.empty()); // printing happens on the message loop
    // The ended job's pages wait for the loop; a new job must not take their place meanwhile.
    EXPECT_FALSE(printer.StartJob(String("too soon")));
    ASSERT_EQ(printer.GetQueuedPageCount(), 2);
    const GDIMetaFile* first = printer.GetQueuedPage(0);
    bool hasRect = false;
    // The cast yields null for other kinds of action, which are skipped. The rectangle must be
    // found with the same numbers it was drawn with, so the page keeps logical coordinates, not
    // pixels.
    for (uint32_t i = 0; i < first->GetActionCount(); ++i)
        if (auto* rect = dynamic_cast<const GDIRectAct*>(first->GetAction(i)))
            hasRect = rect->GetRect() == Rectangle(100, 100, 1099, 599);
    EXPECT_TRUE(hasRect);
    // Stops as soon as both events are in, and after ten rounds at most, so a job that never
    // prints fails the comparison below instead of hanging. The expected events show that the
    // printing state is set before the start handler and cleared before the end handler.
    for (int i = 0; i < 10 && log.events.size() < 2; ++i)
        TestSeam::ProcessEvents();
    const std::vector<std::string> expected = {"start:printing", "end"};
    EXPECT_EQ(log.events, expected);
    EXPECT_FALSE(printer.IsPrinting());
    EXPECT_EQ(printer.GetPrintedPageCount(), 2);
    FILE* f = std::fopen(pdf.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Five zeroed bytes with four read leave a terminator for the string comparison.
    char head[5] = {};
    EXPECT_EQ(std::fread(head, 1, 4, f), 4u);
    std::fclose(f);
    EXPECT_STREQ(head, "%PDF");

    // An aborted job records nothing further and prints nothing.
    ASSERT_TRUE(printer.StartJob(String("dropped")));
    // The page is left open on purpose: aborting must discard it without an EndPage, and EndJob
    // then has no job to end.
    ASSERT_TRUE(printer.StartPage());
    EXPECT_TRUE(printer.AbortJob());
    EXPECT_FALSE(printer.IsJobActive());
    EXPECT_EQ(printer.GetQueuedPageCount(), 0);
    EXPECT_FALSE(printer.EndJob());
}

TEST(PrintDialogTest, ScriptedRangesAndSetup)
{
    Printer printer;
    PrintDialog dialog(nullptr);
    dialog.ChangePrinter(&printer);
    dialog.ChangeMinPage(1);
    dialog.ChangeMaxPage(4);
    dialog.ChangeFirstPage(1);
    dialog.ChangeLastPage(4);
    ModalAnswer answer;
    answer.result = 1;
    answer.action = [](const ModalRun& run) {
        auto* d = static_cast<PrintDialog*>(run.object);
        // The new range lies within the 1 to 4 set above, and the getters must report it after
        // Execute.
        d->ChangeFirstPage(2);
        d->ChangeLastPage(3);
        d->ChangeCopyCount(2);
    };
    TestSeam::PushModalAnswer(answer);
    ASSERT_EQ(dialog.Execute(), 1);
    EXPECT_EQ(dialog.GetFirstPage(), 2);
    EXPECT_EQ(dialog.GetLastPage(), 3);
    EXPECT_EQ(dialog.GetCopyCount(), 2);
    // The one pushed answer was used up by the print dialog, so this run counts as cancelled.
    PrinterSetupDialog setup(nullptr);
    setup.ChangePrinter(&printer);
    EXPECT_EQ(setup.Execute(), 0);
    EXPECT_EQ(TestSeam::GetModalLog().back().kind, MODAL_PRINTERSETUPDIALOG);
}

// Draws the left half of the page black, as a page drawing in tenths of a millimetre.
struct PageSource
{
    int calls = 0;
    Size outputSize;
    uint16_t lastPage = 0;
    long Draw(Preview* preview)
    {
        ++calls;
        lastPage = preview->GetCurPage();
        // The map mode is set first so that GetOutputSize answers in tenths of a millimetre.
        preview->ChangeMapMode(MapMode(MAP_10TH_MM));
        outputSize = preview->GetOutputSize();
        preview->ChangePen(Pen(PEN_NULL));
        preview->ChangeFillInBrush(Brush(Color(COL_BLACK)));
        // Rectangles include their last row and column, hence the - 1: a width of 2100 fills 0 to
        // 1049. The null pen keeps an outline from being drawn around the fill.
        preview->DrawRect(Rectangle(0, 0, outputSize.Width() / 2 - 1, outputSize.Height() - 1));
        return 1;
    }
};

TEST(PreviewTest, DrawsTheRequestedPageScaledAndKeepsTwo)
{
    WorkWindow frame(nullptr);
    frame.SetPosSizePixel(Point(0, 0), Size(500, 400));
    frame.Show();
    Printer printer;
    JobSetup edgeToEdge = printer.GetJobSetup();
    // A new printer has margins above zero; without them the page covers the whole paper, and the
    // sizes below can be worked out from 2100 by 2970.
    edgeToEdge.SetMargin(0);
    ASSERT_TRUE(printer.SetJobSetup(edgeToEdge));
    std::vector<uint8_t> block(printer.GetJobSetupSize());
    ASSERT_TRUE(printer.GetJobSetup(block.data()));

    Preview preview(&frame);
    ASSERT_TRUE(preview.SetJobSetup(block.data(), uint32_t(block.size())));
    preview.SetPageQueueSize(2);
    PageSource source;
    preview.ChangeRequestPageHdl(Link(&source, &PageSource::Draw));
    EXPECT_EQ(preview.GetPaperSize(), Size(2100, 2970));
    // The whole page at the largest whole resolution that fits: 25 dpi.
    const Size size = preview.CalcWindowSizePixel(Size(300, 300));
    // At 25 dpi the height is 2970 * 25 / 254 = 292 pixels and the width 2100 * 25 / 254 = 207,
    // rounded. At 26 dpi the height would be 304, over the 300 allowed.
    EXPECT_EQ(size, Size(207, 292));
    preview.SetPosSizePixel(Point(0, 0), size);
    preview.Show();
    // Update paints at once, which is what makes the preview ask for the page.
    preview.Update();
    EXPECT_EQ(source.calls, 1);
    // During the request the preview is the page at that resolution (a pixel is 10 tenths).
    EXPECT_NEAR(source.outputSize.Width(), 2100, 10);
    EXPECT_NEAR(source.outputSize.Height(), 2970, 10);
    EXPECT_EQ(TestSeam::GetPixel(preview, Point(10, 150)), Color(COL_BLACK));
    // The black half ends near pixel 103, half of 207. Testing at 101 and 106 leaves room for
    // rounding at the edge.
    EXPECT_EQ(TestSeam::GetPixel(preview, Point(101, 150)), Color(COL_BLACK));
    EXPECT_EQ(TestSeam::GetPixel(preview, Point(106, 150)), Color(COL_WHITE));
    EXPECT_EQ(TestSeam::GetPixel(preview, Point(200, 290)), Color(COL_WHITE));

    preview.Invalidate();
    preview.Update();
    EXPECT_EQ(source.calls, 1); // kept
    preview.ChangeCurPage(2);
    preview.Update();
    EXPECT_EQ(source.calls, 2);
    EXPECT_EQ(source.lastPage, 2);
    // Going back to page 1 must not call the handler, since the queue of two still holds it.
    preview.ChangeCurPage(1);
    preview.Update();
    EXPECT_EQ(source.calls, 2); // both pages kept

    // Zoom 1: the true size; the page offset shifts the view.
    preview.ChangeZoomFactor(Fraction(1, 1));
    // At true size the width is 2100 * 96 / 254 = 794 pixels, which corresponds to 96 dpi. The
    // page is taller than the 400 offered, so the height is cut to that.
    EXPECT_EQ(preview.CalcWindowSizePixel(Size(2000, 400)), Size(794, 400));
    // The offset is in tenths of a millimetre, so the view's left edge sits at 100 mm. The black
    // ends at 105 mm, about 19 pixels in, which puts pixel 0 in the black and pixel 30, near 108
    // mm, in the white.
    preview.ChangePageOffset(Point(1000, 0));
    preview.Update();
    EXPECT_EQ(TestSeam::GetPixel(preview, Point(0, 10)),
              Color(COL_BLACK)); // 100 mm: still the black half
    EXPECT_EQ(TestSeam::GetPixel(preview, Point(30, 10)),
              Color(COL_WHITE)); // 105 mm onwards: white
}

} // namespace
