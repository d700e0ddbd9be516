/*
 * Runs the edit commands through the frame as a user would and checks what reaches the sheet and
 * the clipboard. A typical test enters cells with Put, selects them with Mark, sends a command
 * with Dispatch, then reads the outcome with TextAt or from Clipboard. A copy has two forms: plain
 * text for other programs, and a private format that goes with the program's own copy buffer. Both
 * outlast a single command, so the order of copy, cut, delete and paste within a test matters.
 */
#include "tests/app/appfixture.h"

#include "app/deletecellsdialog.h"
#include "resources/commandids.h"
#include "toolkit/win/clipboard.h"

#include <string>

namespace {

class ClipboardTest : public AppFixture
{
protected:
    // The clipboard is cleared so that the later HasFormat checks see only what the test itself
    // put there. Automatic recalculation is on because tests read formula results as text straight
    // after entering or pasting them.
    void SetUp() override
    {
        AppFixture::SetUp();
        CloseAllSheets();
        Frame().DispatchCommand(CMD_NEW);
        ASSERT_NE(ActiveSheet(), nullptr);
        Model().SetAutoRecalc(true);
        (void)Clipboard::Clear();
    }
    // Looks up the active sheet on each call, so it follows a test that closes its sheets and
    // opens new ones. Don't keep the reference across CloseAllSheets.
    SheetModel& Model() { return ActiveSheet()->GetModel(); }
    // Column comes first and both count from 0, so Put(0, 1, ...) fills A2. The entry is committed
    // like typed text, which is why one starting with "=" becomes a formula.
    void Put(int32_t column, int32_t row, const char* entry)
    {
        ActiveSheet()->CommitEntry(String(entry), Pair(column, row));
    }
    std::string TextAt(int32_t column, int32_t row)
    {
        const Cell* cell = Model().GetCell(column, row);
        return cell ? std::string(cell->GetDisplayText().GetStr()) : std::string("<none>");
    }
    // The cursor is the fixed corner of the mark, so it has to be set before the mark's end.
    void Mark(const Pair& from, const Pair& to)
    {
        Model().ClearMark();
        Model().SetCursor(from);
        Model().SetMarkEnd(to);
    }
    void Dispatch(uint16_t id) { Frame().DispatchCommand(id); }
};

TEST_F(ClipboardTest, CopiedCellsReachOtherProgramsAsText)
{
    Put(0, 0, "1");
    Put(1, 0, "2");
    Put(0, 1, "3");
    Put(1, 1, "4");
    Mark(Pair(0, 0), Pair(1, 1));
    Dispatch(CMD_COPY);
    EXPECT_TRUE(Clipboard::HasFormat(Frame().GetPrivateFormat()));
    // A tab separates the cells of a row and a CR ends every row, the last one included.
    EXPECT_EQ(std::string(Clipboard::PasteString().GetStr()), "1\t2\r3\t4\r");

    // A single empty cell gives one CR.
    Model().ClearMark();
    Model().SetCursor(Pair(5, 5));
    Dispatch(CMD_COPY);
    EXPECT_EQ(std::string(Clipboard::PasteString().GetStr()), "\r");
}

TEST_F(ClipboardTest, PrivatePasteKeepsTheCopyForAnotherPaste)
{
    Put(0, 0, "7");
    Put(0, 1, "=A1*2");
    Mark(Pair(0, 0), Pair(0, 1));
    Dispatch(CMD_COPY);
    Model().ClearMark();
    Model().SetCursor(Pair(3, 3));
    Dispatch(CMD_PASTE);
    EXPECT_EQ(TextAt(3, 3), "7");
    EXPECT_EQ(TextAt(3, 4), "14"); // the formula moved with its cell
    EXPECT_TRUE(Model().IsModified());
    // No copy comes between the two pastes, so the second works only if the first left the copy in
    // place.
    Model().SetCursor(Pair(5, 0));
    Dispatch(CMD_PASTE);
    EXPECT_EQ(TextAt(5, 0), "7");
    EXPECT_FALSE(App().IsWait());
}

TEST_F(ClipboardTest, TextFromOtherProgramsIsEnteredCellByCell)
{
    struct Case
    {
        const char* text;
        std::vector<std::pair<Pair, std::string>> cells;
    };
    // Pasting starts at the cursor, B2. CR LF is one line end, so "c" lands in row 2 and not row
    // 3. Two tabs in a row skip column 2, and a closing CR creates no cell below. "=B2+1" reads
    // the 1 entered just before it and shows 2.
    const Case cases[] = {
        {"a\tb\r\nc", {{Pair(1, 1), "a"}, {Pair(2, 1), "b"}, {Pair(1, 2), "c"}}},
        {"a\t\tb", {{Pair(1, 1), "a"}, {Pair(3, 1), "b"}}},
        {"x\r", {{Pair(1, 1), "x"}, {Pair(1, 2), "<none>"}}},
        {"1\t=B2+1\r", {{Pair(1, 1), "1"}, {Pair(2, 1), "2"}}},
    };
    for (const Case& c : cases) {
        CloseAllSheets();
        Dispatch(CMD_NEW);
        // The setting belongs to the model, so the new sheet needs it again.
        Model().SetAutoRecalc(true);
        Model().SetCursor(Pair(1, 1));
        (void)Clipboard::CopyString(String(c.text));
        Dispatch(CMD_PASTE);
        for (const auto& [pos, text] : c.cells)
            EXPECT_EQ(TextAt(pos.A(), pos.B()), text) << c.text;
        EXPECT_FALSE(App().IsWait());
    }
}

// Text of other programs here ends its lines with LF; a private format put by another running
// copy of the program means nothing to this one's copy buffer, so its text is pasted.
TEST_F(ClipboardTest, OtherProgramsTextAndAnotherCopysCellsArriveAsText)
{
    // The 7 is a decoy: if paste took the copy buffer instead of the foreign text, B2 would show 7
    // and not 5.
    Put(0, 0, "7");
    Mark(Pair(0, 0), Pair(0, 0));
    Dispatch(CMD_COPY); // our copy buffer holds 7
    struct Case
    {
        std::vector<std::pair<std::string, std::string>> clipboard;
        std::vector<std::pair<Pair, std::string>> cells;
    };
    const Case cases[] = {
        {{{"application/x-tabrix-Gridly", ""},
          {"application/x-tabrix-owner", "{another copy}"},
          {"text/plain", "5\t6\n"}},
         {{Pair(1, 1), "5"}, {Pair(2, 1), "6"}}},
        {{{"text/plain", "a\n\nb"}}, {{Pair(1, 1), "a"}, {Pair(1, 3), "b"}}},
    };
    for (const Case& c : cases) {
        Model().Clear();
        Model().SetCursor(Pair(1, 1));
        TestSeam::SetForeignClipboard(c.clipboard);
        Dispatch(CMD_PASTE);
        for (const auto& [pos, text] : c.cells)
            EXPECT_EQ(TextAt(pos.A(), pos.B()), text) << pos.A() << "," << pos.B();
    }
}

TEST_F(ClipboardTest, TextPastedAtTheSheetsEdgeStaysInsideTheSheet)
{
    // This is the last cell of the 256 x 8192 grid. "b" would need column 256 and "c" row 8192, so
    // only "a" has a place.
    Model().SetCursor(Pair(255, 8191));
    (void)Clipboard::CopyString(String("a\tb\rc\td"));
    Dispatch(CMD_PASTE);
    EXPECT_EQ(TextAt(255, 8191), "a");
    EXPECT_EQ(Model().GetUsedArea(), Rectangle(0, 0, 255, 8191));
}

TEST_F(ClipboardTest, TooLongClipboardTextIsRefused)
{
    // The length still fits in uint16_t, whose largest value is 65535, so the cast below passes it
    // on unchanged.
    std::string text(65532, 'x');
    (void)Clipboard::CopyString(String(text.c_str(), uint16_t(text.size())));
    Model().SetCursor(Pair(0, 0));
    Dispatch(CMD_PASTE);
    EXPECT_EQ(TextAt(0, 0), "<none>");
    ASSERT_EQ(RunsOf(MODAL_MESSBOX).size(), 1u);
    EXPECT_EQ(std::string(RunsOf(MODAL_MESSBOX)[0].text.GetStr()), "Can not copy.");
}

TEST_F(ClipboardTest, CutMovesTheCellsAndDeleteAsksWhatGoes)
{
    Put(0, 0, "5");
    Model().SetCursor(Pair(0, 0));
    Dispatch(CMD_CUT);
    EXPECT_EQ(Model().GetCell(0, 0), nullptr);
    Model().SetCursor(Pair(2, 0));
    Dispatch(CMD_PASTE);
    EXPECT_EQ(TextAt(2, 0), "5");

    // Values only keeps the cell with its format; All removes it.
    Model().GetCell(2, 0)->format = FK_PERCENT;
    // This answer confirms the dialog without touching its buttons, so the default choice, values
    // only, applies. Answers are pushed before the command because the dialog runs inside it.
    ModalAnswer valuesOnly;
    valuesOnly.result = 1;
    TestSeam::PushModalAnswer(valuesOnly);
    Dispatch(CMD_DELETE);
    ASSERT_NE(Model().GetCell(2, 0), nullptr);
    EXPECT_TRUE(Model().GetCell(2, 0)->value.IsEmpty());
    EXPECT_EQ(Model().GetCell(2, 0)->format, FK_PERCENT);
    ModalAnswer all;
    all.result = 1;
    // The casts are unchecked, so this action may only be pushed for a command that opens the
    // delete dialog.
    all.action = [](const ModalRun& run) {
        static_cast<DeleteCellsDialog*>(static_cast<ModalDialog*>(run.object))
            ->GetAllButton()
            .Check();
    };
    TestSeam::PushModalAnswer(all);
    Dispatch(CMD_DELETE);
    EXPECT_EQ(Model().GetCell(2, 0), nullptr);
    EXPECT_EQ(RunsOf(MODAL_DIALOG).back().resId, 5009);
}

TEST_F(ClipboardTest, ACancelledDeleteStillEmptiesTheCopyBuffer)
{
    Put(0, 0, "5");
    Model().SetCursor(Pair(0, 0));
    Dispatch(CMD_COPY);
    Dispatch(CMD_DELETE); // the dialog is cancelled
    EXPECT_EQ(TextAt(0, 0), "5");
    Model().SetCursor(Pair(4, 4));
    // Although the cell kept its 5, the copy is gone, so this paste creates no cell.
    Dispatch(CMD_PASTE);
    EXPECT_EQ(Model().GetCell(4, 4), nullptr);
    EXPECT_FALSE(Clipboard::HasFormat(Frame().GetPrivateFormat()));
}

TEST_F(ClipboardTest, WhileEditingCutWorksOnTheEditLineAndCopyOnTheCells)
{
    Put(0, 0, "9");
    Model().SetCursor(Pair(0, 0));
    Dispatch(CMD_START_FORMULA);
    ASSERT_TRUE(ActiveSheet()->GetEditLine().IsEditing());
    // During editing, cut leaves the cell and the private format alone, while the copy below still
    // takes the marked cells.
    Dispatch(CMD_CUT);
    EXPECT_FALSE(Clipboard::HasFormat(Frame().GetPrivateFormat()));
    EXPECT_EQ(TextAt(0, 0), "9");
    Dispatch(CMD_COPY);
    EXPECT_TRUE(Clipboard::HasFormat(Frame().GetPrivateFormat()));
    Dispatch(CMD_EDIT_CANCEL);
}

} // namespace
