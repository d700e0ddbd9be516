// The Format commands on the mark or the cursor cell: number formats and decimals, alignment,
// frames, background colours, fonts, column widths and row heights.
#include "tests/app/commandfixture.h"

#include "app/alignmentdialog.h"
#include "app/choosecolordialog.h"
#include "app/columnwidthdialog.h"
#include "app/dateformatdialog.h"
#include "app/decimalsdialog.h"
#include "app/framedialog.h"
#include "app/numberformatdialog.h"
#include "app/rowheightdialog.h"
#include "app/timeformatdialog.h"
#include "resources/commandids.h"
#include "toolkit/win/color.h"
#include "toolkit/win/fontdialog.h"
#include "toolkit/win/toolbox.h"

using SheetFormatTest = CommandFixture;

namespace {

/// Puts the frame into inches or centimetres for one test.
class LengthUnit
{
public:
    // CMD_CM_INCH carries no target unit and flips the current one, so it is sent only when the
    // frame is not yet in the wanted unit; sending it regardless would switch away from that unit.
    explicit LengthUnit(bool centimeters) : m_before(GetMainFrame()->IsCentimeters())
    {
        if (m_before != centimeters)
            GetMainFrame()->DispatchCommand(CMD_CM_INCH);
    }
    // Compares the frame's present unit with the remembered one, not with the constructor's
    // argument, so the old unit comes back even if the test switched it again in between. As a
    // destructor it also runs when an ASSERT leaves the test early.
    ~LengthUnit()
    {
        if (GetMainFrame()->IsCentimeters() != m_before)
            GetMainFrame()->DispatchCommand(CMD_CM_INCH);
    }

private:
    bool m_before;
};

} // namespace

// Each round queues a dialog answer, runs the command on a 2 by 2 mark and checks all four cells.
// The sheet is kept between rounds: (2,1) and (1,2) have no cell before the first round, get one
// from its command and are only reformatted later.
TEST_F(SheetFormatTest, NumberFormatsGoToEveryCellOfTheMark)
{
    struct Case
    {
        uint16_t id;
        // Queues the answer for the dialog this command opens, so it has to be called before Run.
        std::function<void()> answer;
        uint16_t format;
        uint8_t decimals; // what the cells hold afterwards (they start with 5)
        // nullptr skips the text check, as for the date and time rows.
        const char* text; // what the display text of 0.75 holds
    };
    const Case cases[] = {
        {CMD_FORMAT_FIXED,
         [] {
             AnswerDialog<NumberFormatDialog>(1, [](NumberFormatDialog& d) {
                 EXPECT_EQ(d.GetDecimalsField().GetValue(), 2);
                 d.SetDecimals(3);
             });
         },
         FK_FIXED, 3, "0.750"},
        {CMD_FORMAT_FIXED,
         [] {
             AnswerDialog<NumberFormatDialog>(1, [](NumberFormatDialog& d) {
                 d.SetDecimals(4);
                 // The floating box wins over the 4 decimals set just before it: the cells end as
                 // FK_GENERAL with 0 decimals, and the value shows as 0.75 without padding.
                 d.GetFloatingBox().Check();
             });
         },
         FK_GENERAL, 0, "0.75"},
        {CMD_FORMAT_DATE,
         [] {
             // This dialog sets no decimals, so the row expects the 5 the cells started with; the
             // time row below does the same.
             AnswerDialog<DateFormatDialog>(1, [](DateFormatDialog& d) { d.GetButton(2).Check(); });
         },
         FK_DATE_SHORTYEAR, 5, nullptr},
        {CMD_FORMAT_TIME,
         [] {
             AnswerDialog<TimeFormatDialog>(1, [](TimeFormatDialog& d) { d.GetButton(1).Check(); });
         },
         FK_TIME_SECONDS, 5, nullptr},
        {CMD_FORMAT_CURRENCY,
         [] {
             AnswerDialog<DecimalsDialog>(1, [](DecimalsDialog& d) {
                 EXPECT_STREQ(d.GetText().GetStr(), "Currency Format:");
                 EXPECT_EQ(d.GetField().GetValue(), International().GetCurrDigits());
                 // One decimal rounds 0.75 to 0.8.
                 d.SetDecimals(1);
             });
         },
         FK_CURRENCY, 1, "0.8"},
        {CMD_FORMAT_PERCENT,
         [] {
             AnswerDialog<DecimalsDialog>(1, [](DecimalsDialog& d) {
                 EXPECT_STREQ(d.GetText().GetStr(), "Percent Format:");
                 // The field opens at 2 although the marked cells hold 5. Confirming it untouched
                 // therefore still changes the cells, to 2 decimals.
                 EXPECT_EQ(d.GetField().GetValue(), 2);
             });
         },
         FK_PERCENT, 2, "75.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Put(1, 1, "0.75");
        Put(2, 2, "0.75");
        // No row sets 5 decimals, so a 5 afterwards means that the command left the value alone.
        for (int32_t i : {1, 2})
            Model().GetCell(i, i)->decimals = 5;
        Mark(1, 1, 2, 2);
        // Cleared after the setup, so that the check at the end of the round sees only what the
        // command did.
        Model().SetModified(false);
        c.answer();
        Run(c.id);
        for (int32_t row = 1; row <= 2; ++row) {
            for (int32_t column = 1; column <= 2; ++column) {
                const Cell* cell = Model().GetCell(column, row);
                ASSERT_NE(cell, nullptr); // every position of the mark became a cell
                EXPECT_EQ(cell->format, c.format);
                // Only the two cells on the diagonal were given 5 decimals; the other two have no
                // start value set here to compare with.
                if (column == row) {
                    EXPECT_EQ(cell->decimals, c.decimals);
                }
            }
        }
        if (c.text) {
            // Searches instead of comparing, since the text may hold more than the digits, such as
            // a currency or percent sign.
            EXPECT_NE(TextAt(1, 1).find(c.text), std::string::npos) << TextAt(1, 1);
        }
        EXPECT_TRUE(Model().IsModified());
    }
}

TEST_F(SheetFormatTest, CancelChangesNothing)
{
    Put(1, 1, "1");
    Model().SetModified(false);
    for (uint16_t id : {CMD_FONT, CMD_FORMAT_FIXED, CMD_FORMAT_DATE, CMD_FORMAT_TIME, CMD_FRAME,
                        CMD_COLORS, CMD_ALIGNMENT, CMD_COLUMN_WIDTH, CMD_ROW_HEIGHT,
                        CMD_FORMAT_CURRENCY, CMD_FORMAT_PERCENT}) {
        // A result of 0 cancels the dialog. One answer is queued for each command, just before it
        // runs.
        Answer(0);
        Run(id);
    }
    // One logged dialog for each of the eleven ids. Without this count the checks below would also
    // pass if a command had opened nothing.
    EXPECT_EQ(TestSeam::GetModalLog().size(), 11u);
    EXPECT_FALSE(Model().IsModified());
    const Cell* cell = Model().GetCell(1, 1);
    EXPECT_EQ(cell->format, FK_GENERAL);
    EXPECT_EQ(cell->frame, 0);
    EXPECT_EQ(cell->font, 0);
}

TEST_F(SheetFormatTest, WholeColumnsTakeTheFormatInTheirDefault)
{
    Put(2, 3, "1");
    Model().MarkColumn(2);
    AnswerDialog<DecimalsDialog>(1, [](DecimalsDialog& d) { d.SetDecimals(0); });
    Run(CMD_FORMAT_PERCENT);
    ASSERT_NE(Model().GetColumnDefault(2), nullptr);
    EXPECT_EQ(Model().GetColumnDefault(2)->format, FK_PERCENT);
    // The cell that was there before the command carries the format itself, besides the column's
    // default.
    EXPECT_EQ(Model().GetCell(2, 3)->format, FK_PERCENT);
    // Row 4000 has no cell of its own, so the format found here comes from the column's default.
    EXPECT_EQ(Model().GetEffectiveCell(2, 4000)->format, FK_PERCENT);
    EXPECT_EQ(Model().GetCell(2, 4000), nullptr); // no cell is made for it
    EXPECT_EQ(Model().GetEffectiveCell(3, 3)->format, FK_GENERAL);
}

TEST_F(SheetFormatTest, AlignmentOpensWithTheFirstCellsAndSetsBoth)
{
    Put(0, 0, "x");
    Model().GetCell(0, 0)->horzAlign = HA_RIGHT;
    Model().GetCell(0, 0)->vertAlign = VA_BOTTOM;
    // Only the first cell of the mark exists and has an alignment; the second has to be created by
    // the command.
    Mark(0, 0, 1, 0);
    AnswerDialog<AlignmentDialog>(1, [](AlignmentDialog& d) {
        EXPECT_TRUE(d.GetRight().IsChecked());
        EXPECT_TRUE(d.GetBottom().IsChecked());
        d.GetFill().Check();
        d.GetMiddle().Check();
    });
    Run(CMD_ALIGNMENT);
    for (int32_t column : {0, 1}) {
        EXPECT_EQ(Model().GetCell(column, 0)->horzAlign, HA_FILL);
        EXPECT_EQ(Model().GetCell(column, 0)->vertAlign, VA_CENTER);
    }
}

TEST_F(SheetFormatTest, VerticalAlignmentButtonsSetTheAlignmentAndTheirCheckMark)
{
    Put(0, 0, "x");
    // Nothing is marked here, so the buttons work on the cursor cell.
    Model().SetCursor(Pair(0, 0));
    ToolBox& box = GetMainFrame()->GetToolBox();
    const std::pair<uint16_t, uint8_t> buttons[] = {
        {CMD_ALIGN_MIDDLE, VA_CENTER}, {CMD_ALIGN_BOTTOM, VA_BOTTOM}, {CMD_ALIGN_TOP, VA_TOP}};
    for (const auto& [id, align] : buttons) {
        Run(id);
        EXPECT_EQ(Model().GetCell(0, 0)->vertAlign, align);
        // After each command exactly one of the three buttons is checked: the new one goes on and
        // the one before it goes off.
        for (uint16_t other : {CMD_ALIGN_TOP, CMD_ALIGN_MIDDLE, CMD_ALIGN_BOTTOM})
            EXPECT_EQ(box.IsItemChecked(other), other == id) << id << " " << other;
    }
}

TEST_F(SheetFormatTest, ColorsChangeOnlyTheBackgroundBits)
{
    Put(0, 0, "x");
    Cell* cell = Model().GetCell(0, 0);
    cell->SetBackground(COL_YELLOW);
    // Taken after the yellow is set and before the command runs, so the comparison at the end
    // covers just the bits of flags outside the background.
    const uint8_t otherBits = cell->flags & CF_BACKGROUND_KEEP;
    AnswerDialog<ChooseColorDialog>(1, [](ChooseColorDialog& d) {
        EXPECT_EQ(d.GetChooser().GetSelectedColor(), COL_YELLOW);
        d.GetChooser().SelectColor(COL_LIGHTRED);
    });
    Run(CMD_COLORS);
    EXPECT_EQ(Model().GetCell(0, 0)->GetBackground(), COL_LIGHTRED);
    EXPECT_EQ(Model().GetCell(0, 0)->flags & CF_BACKGROUND_KEEP, otherBits);
}

TEST_F(SheetFormatTest, FrameWritesThePenIntoTheBorderAndSetsOnlyCheckedSides)
{
    // The top row starts without lines, the other border cells with all four.
    for (int32_t row = 1; row <= 3; ++row)
        for (int32_t column = 1; column <= 3; ++column)
            if (row != 2 || column != 2)
                Model().GetOrCreateCell(column, row)->frame = row == 1 ? 0 : FRAME_SIDES;
    Mark(1, 1, 3, 3);
    // The top box is left as the dialog opens it. It must be checked then, because the top row
    // starts without lines and ends with a top line.
    AnswerDialog<FrameDialog>(1, [](FrameDialog& d) {
        d.GetBottomBox().Check(false);
        d.GetLeftBox().Check(false);
        d.GetRightBox().Check(false);
        (void)d.ColorHdl(nullptr); // the colour dialog answers next
    });
    // The colour dialog opens from ColorHdl while the frame dialog is still being answered, so
    // both answers have to be queued, in this order, before Run.
    AnswerDialog<ChooseColorDialog>(
        1, [](ChooseColorDialog& d) { d.GetChooser().SelectColor(COL_RED); });
    Run(CMD_FRAME);
    for (int32_t row = 1; row <= 3; ++row) {
        for (int32_t column = 1; column <= 3; ++column) {
            SCOPED_TRACE(::testing::Message() << column << "," << row);
            if (row == 2 && column == 2) {
                EXPECT_EQ(Model().GetCell(2, 2), nullptr); // inside: not touched
                continue;
            }
            const uint16_t frame = Model().GetCell(column, row)->frame;
            // The pen's colour and style reach every border cell, also those that only lose a
            // side.
            EXPECT_EQ(GetFrameColorName(frame), COL_RED);
            EXPECT_EQ(GetFrameStyle(frame), PEN_SOLID);
            // Only the border's own side changes: top set on the top row, the other three
            // cleared on theirs; the cells kept every other line they had.
            EXPECT_TRUE(HasFrameSide(frame, FRAME_TOP));
            // Cell (3,3) starts with four lines, loses right and bottom, and keeps top and left.
            // Cell (1,1) starts with none and gains only the top. Bottom lines survive in row 2
            // alone: row 1 never had them and row 3 loses them.
            EXPECT_EQ(HasFrameSide(frame, FRAME_LEFT), column != 1 && row != 1);
            EXPECT_EQ(HasFrameSide(frame, FRAME_RIGHT), column != 3 && row != 1);
            EXPECT_EQ(HasFrameSide(frame, FRAME_BOTTOM), row == 2);
        }
    }
    EXPECT_TRUE(Model().IsModified());
}

TEST_F(SheetFormatTest, FontIsChosenInPointsAndKeptInPixels)
{
    Put(0, 0, "x");
    Font start = Model().GetDefaultFont();
    start.ChangeSize(Size(0, 16));
    const uint16_t startNumber = Model().FindOrAddFont(start);
    Model().GetCell(0, 0)->font = startNumber;
    Mark(0, 0, 0, 1);
    ModalAnswer answer;
    answer.result = 1;
    answer.action = [](const ModalRun& run) {
        // Guards the cast below, which is valid only for a font dialog. A failed ASSERT leaves
        // just this action, not the whole test.
        ASSERT_EQ(run.kind, MODAL_FONTDIALOG);
        FontDialog& dialog = *static_cast<FontDialog*>(run.object);
        // The dialog counts in tenths of a point: 16 pixels * 72 / 96 = 12 points, held as 120.
        EXPECT_EQ(dialog.GetFont().GetSize().Height(), 120); // 16 pixels are 12 points
        Font chosen(String("Courier"), Size(0, 245));        // 24.5 points
        chosen.ChangeWeight(WEIGHT_BOLD);
        dialog.ChangeFont(chosen);
    };
    TestSeam::PushModalAnswer(answer);
    Run(CMD_FONT);
    const uint16_t number = Model().GetCell(0, 0)->font;
    // The choice gets a font number of its own, and both marked cells share it.
    EXPECT_NE(number, startNumber);
    EXPECT_EQ(Model().GetCell(0, 1)->font, number);
    const Font& font = Model().GetFont(number);
    EXPECT_STREQ(font.GetName().GetStr(), "Courier");
    EXPECT_EQ(font.GetWeight(), WEIGHT_BOLD);
    // 245 is cut to 24 points, and 24 * 96 / 72 = 32 pixels. Keeping the half point would give
    // 32.67.
    EXPECT_EQ(font.GetSize().Height(), 32); // 24 points (tenths cut) at 96 dpi
    EXPECT_TRUE(font.IsTransparent());
}

TEST_F(SheetFormatTest, ColumnWidthAndRowHeightInCentimetresOrInches)
{
    struct Case
    {
        bool centimeters;
        // Values are hundredths of the unit, rounded: 64 pixels at 96 dpi are 1.693 cm, shown as
        // 169, or 0.667 inch, shown as 67.
        uint16_t shown;  // the field's value for 64 pixels
        uint16_t typed;  // the value confirmed
        uint16_t pixels; // the size it gives
    };
    const Case cases[] = {
        {true, 169, 169, 64},  // 1.69 cm; unchanged it stays 64
        {true, 169, 254, 96},  // 2.54 cm: 96 pixels, one added, rounded down to even
        {false, 67, 67, 64},   // 0.67 inch
        {false, 67, 200, 192}, // 2 inches
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.centimeters << " " << c.typed);
        // Lives for one round, so the frame's own unit is back before the next round begins.
        LengthUnit unit(c.centimeters);
        // Set anew each round, because the round before may have left another size. Only the first
        // column and row of the mark are set, and the dialogs show their sizes.
        Model().SetColumnWidth(1, 64);
        Model().SetRowHeight(3, 64);
        // One mark serves both commands: columns 1 and 2 for the width, rows 3 and 4 for the
        // height.
        Mark(1, 3, 2, 4);
        const FieldUnit fieldUnit = c.centimeters ? FUNIT_CM : FUNIT_INCH;
        AnswerDialog<ColumnWidthDialog>(1, [&](ColumnWidthDialog& d) {
            EXPECT_EQ(d.GetField().GetUnit(), fieldUnit);
            EXPECT_EQ(d.GetWidth(), c.shown);
            d.SetWidth(c.typed);
        });
        Run(CMD_COLUMN_WIDTH);
        EXPECT_EQ(Model().GetColumnWidth(1), c.pixels);
        EXPECT_EQ(Model().GetColumnWidth(2), c.pixels);
        AnswerDialog<RowHeightDialog>(1, [&](RowHeightDialog& d) {
            EXPECT_EQ(d.GetField().GetUnit(), fieldUnit);
            EXPECT_EQ(d.GetHeight(), c.shown);
            d.SetHeight(c.typed);
        });
        Run(CMD_ROW_HEIGHT);
        EXPECT_EQ(Model().GetRowHeight(3), c.pixels);
        EXPECT_EQ(Model().GetRowHeight(4), c.pixels);
        EXPECT_TRUE(Model().IsModified());
    }
}

// The field stops at 10.00 cm; a wider column confirmed unchanged keeps its width.
TEST_F(SheetFormatTest, WidthLeftAloneKeepsAColumnWiderThanTheField)
{
    LengthUnit unit(true);
    Model().SetColumnWidth(1, 500); // about 13.2 cm
    Model().SetColumnWidth(2, 80);
    Mark(1, 0, 2, 0);
    // 500 pixels would be about 1323, but the field shows its limit of 1000. Converting that back
    // would give about 378 pixels, so an untouched field must not be written back as a width.
    AnswerDialog<ColumnWidthDialog>(1, [](ColumnWidthDialog& d) { EXPECT_EQ(d.GetWidth(), 1000); });
    Run(CMD_COLUMN_WIDTH);
    EXPECT_EQ(Model().GetColumnWidth(1), 500);
    EXPECT_EQ(Model().GetColumnWidth(2), 500); // the mark takes the first column's width
}
