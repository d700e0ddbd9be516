// Cut, Copy, Paste and Delete: cells through the program's copy buffer, and to and from other
// programs through the system clipboard as text.
#include "tests/app/commandfixture.h"

#include "app/deletecellsdialog.h"
#include "core/columnname.h"
#include "resources/commandids.h"
#include "toolkit/tools/memory.h"
#include "toolkit/win/clipboard.h"

#include <vector>

using SheetClipTest = CommandFixture;

namespace {

// The id is asked of the running main frame at each call, so no test depends on a fixed number.
uint32_t PrivateFormat()
{
    return GetMainFrame()->GetPrivateFormat();
}

} // namespace

// Put() takes the column first, then the row, both from 0, so "=A2+1" sits in B2 and reads the 3
// in A2. Its result 4 is offered as "4.00" because the copy uses the cell's format with two
// decimals. Tabs stand between columns, and a carriage return ends every row, the last one
// included.
TEST_F(SheetClipTest, CopyOffersTheCellsAsTabSeparatedDisplayTexts)
{
    Put(0, 0, "1");
    Put(1, 0, "2");
    Put(0, 1, "3");
    Put(1, 1, "=A2+1");
    Model().GetCell(1, 1)->format = FK_FIXED;
    Model().GetCell(1, 1)->decimals = 2;
    Mark(0, 0, 1, 1);
    Run(CMD_COPY);
    ASSERT_EQ(Clipboard::GetFormatCount(), 2);
    EXPECT_EQ(Clipboard::GetFormat(0), PrivateFormat());
    EXPECT_EQ(Clipboard::GetFormat(1), FORMAT_STRING);
    EXPECT_STREQ(Clipboard::PasteString().GetStr(), "1\t2\r3\t4.00\r");

    // One empty cell is one row of nothing.
    Model().ClearMark();
    // With the mark cleared, Copy falls back to the cell under the cursor.
    Model().SetCursor(Pair(5, 5));
    Run(CMD_COPY);
    EXPECT_STREQ(Clipboard::PasteString().GetStr(), "\r");
}

TEST_F(SheetClipTest, PasteWithinTheProgramKeepsFormulasAndFormatsAndRepeats)
{
    Put(1, 0, "5");
    Put(0, 0, "=B1*2");
    Model().GetCell(0, 0)->format = FK_PERCENT;
    Mark(0, 0, 1, 0);
    Run(CMD_COPY);
    // Pasting at two targets after a single Copy shows that a paste does not use up the copied
    // cells.
    for (const Pair& target : {Pair(2, 2), Pair(4, 6)}) {
        Model().ClearMark();
        Model().SetCursor(target);
        // Reset before each paste, so that the check at the end of the round proves this paste set
        // the flag.
        Model().SetModified(false);
        Run(CMD_PASTE);
        // References move with the cells: "=B1*2" from A1 becomes "=D3*2" at Pair(2, 2), where D3
        // is the 5 pasted beside it, giving 10 again.
        EXPECT_EQ(FormulaAt(target.A(), target.B()),
                  std::string("=") + GetCellName(target.A() + 1, target.B()).GetStr() + "*2");
        EXPECT_EQ(ValueAt(target.A(), target.B()), 10.0);
        EXPECT_EQ(Model().GetCell(target.A(), target.B())->format, FK_PERCENT);
        EXPECT_EQ(ValueAt(target.A() + 1, target.B()), 5.0);
        EXPECT_TRUE(Model().IsModified());
    }
}

TEST_F(SheetClipTest, TextFromOtherProgramsIsEnteredCellByCell)
{
    struct Case
    {
        const char* text;
        std::vector<std::pair<Pair, const char*>> cells; // "" a present empty cell
        // A position the paste must leave without a cell. For "x\r" it is the row below, since a
        // final row end starts no further row; for "a\tb\r\nc" it is the column the shorter second
        // row does not reach.
        Pair absent;
    };
    // Pasting starts at B2. The formula "=B2+C2" is taken as written, not shifted, and adds the 1
    // and 2 entered by the same paste. The last case drops the control character but keeps the
    // byte above 127.
    const Case cases[] = {
        {"a\tb\r\nc", {{Pair(1, 1), "a"}, {Pair(2, 1), "b"}, {Pair(1, 2), "c"}}, Pair(2, 2)},
        {"a\t\tb", {{Pair(1, 1), "a"}, {Pair(2, 1), ""}, {Pair(3, 1), "b"}}, Pair(1, 2)},
        {"1\t2\n3\t=B2+C2\n",
         {{Pair(1, 1), "1"}, {Pair(2, 1), "2"}, {Pair(1, 2), "3"}, {Pair(2, 2), "3"}},
         Pair(1, 3)},
        {"x\r", {{Pair(1, 1), "x"}}, Pair(1, 2)},
        {"a\n\nb", {{Pair(1, 1), "a"}, {Pair(1, 2), ""}, {Pair(1, 3), "b"}}, Pair(1, 4)},
        {"caf\xE9\x01!", {{Pair(1, 1), "caf\xE9!"}}, Pair(2, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        CloseAllSheets();
        // The framework runs SetUp() once per test, so it is called again here to keep cells of
        // the previous case out of the checks.
        SetUp();
        ASSERT_TRUE(Clipboard::CopyString(String(c.text))); // as another program puts it
        Model().SetCursor(Pair(1, 1));
        Run(CMD_PASTE);
        for (const auto& [pos, text] : c.cells) {
            ASSERT_NE(Model().GetCell(pos.A(), pos.B()), nullptr) << pos.A() << "," << pos.B();
            EXPECT_EQ(TextAt(pos.A(), pos.B()), text);
        }
        EXPECT_EQ(Model().GetCell(c.absent.A(), c.absent.B()), nullptr);
    }
}

TEST_F(SheetClipTest, TooLongClipboardTextIsRefused)
{
    // The text is refused whole, not shortened to fit: one message appears and the first cell is
    // not even created.
    ASSERT_TRUE(Clipboard::CopyString(String(std::string(65531, 'x').c_str())));
    Run(CMD_PASTE);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "Can not copy.");
    EXPECT_EQ(Model().GetCell(0, 0), nullptr);
}

TEST_F(SheetClipTest, CutMovesTheCellsOnlyOnceTheyAreCopied)
{
    Put(0, 0, "1");
    Put(1, 0, "2");
    Mark(0, 0, 1, 0);
    // Without memory for the copy nothing is cut and nothing is offered.
    ::ControlMemoryReserve(0);
    {
        AllocFaults fault(1);
        Run(CMD_CUT);
        // Confirms that the allocation failed during the cut, so the unchanged cells below show
        // how Cut handles that failure.
        EXPECT_EQ(fault.GetInjected(), 1);
    }
    ::ControlMemoryReserve(1);
    EXPECT_EQ(ValueAt(0, 0), 1.0);
    EXPECT_EQ(ValueAt(1, 0), 2.0);
    EXPECT_FALSE(Clipboard::HasFormat(PrivateFormat()));

    // Whatever the failed cut logged is dropped before the cut that should succeed.
    TestSeam::ClearModalLog();
    Run(CMD_CUT);
    EXPECT_EQ(Model().GetCell(0, 0), nullptr);
    EXPECT_EQ(Model().GetCell(1, 0), nullptr);
    EXPECT_STREQ(Clipboard::PasteString().GetStr(), "1\t2\r");
    Model().ClearMark();
    Model().SetCursor(Pair(3, 3));
    Run(CMD_PASTE);
    EXPECT_EQ(ValueAt(3, 3), 1.0);
    EXPECT_EQ(ValueAt(4, 3), 2.0);
}

TEST_F(SheetClipTest, DeleteClearsValuesOrWholeCellsAndEmptiesTheClipboard)
{
    for (bool all : {false, true}) {
        SCOPED_TRACE(all ? "all" : "values only");
        Put(0, 0, "1");
        Put(1, 0, "=A1");
        Model().GetCell(1, 0)->format = FK_PERCENT;
        Mark(0, 0, 1, 0);
        // Fills the clipboard first, so that the format count of 0 further down is the work of
        // Delete.
        Run(CMD_COPY);
        // The answer has to be set up before the command runs, because the dialog opens within
        // Run(). Values only is the preselected choice, so the first round changes nothing in the
        // dialog.
        AnswerDialog<DeleteCellsDialog>(1, [all](DeleteCellsDialog& d) {
            EXPECT_TRUE(d.GetValuesOnlyButton().IsChecked());
            if (all)
                d.GetAllButton().Check();
        });
        Run(CMD_DELETE);
        if (all) {
            EXPECT_EQ(Model().GetCell(1, 0), nullptr);
        } else {
            ASSERT_NE(Model().GetCell(1, 0), nullptr);
            // The formula is removed together with its value, while the cell itself stays to hold
            // the percent format.
            EXPECT_FALSE(Model().GetCell(1, 0)->HasFormula());
            EXPECT_TRUE(Model().GetCell(1, 0)->value.IsEmpty());
            EXPECT_EQ(Model().GetCell(1, 0)->format, FK_PERCENT);
        }
        // Nothing is left to paste, in the program or elsewhere.
        EXPECT_EQ(Clipboard::GetFormatCount(), 0);
        Model().ClearMark();
        Model().SetCursor(Pair(4, 4));
        Run(CMD_PASTE);
        EXPECT_EQ(Model().GetCell(4, 4), nullptr);
    }
}
