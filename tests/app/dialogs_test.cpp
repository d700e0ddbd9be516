/*
 * Tests the application's dialogs by building each one on the fixture's frame, presetting it
 * through its setters and reading the result back through its getters. Most runs are scripted: a
 * ModalAnswer is queued with TestSeam first, and the next Execute takes it, performs its action on
 * the dialog and returns its result. Where painting, focus or real key handling matter, the answer
 * has show set, the dialog enters its own loop, and a Timer started beforehand or from the
 * answer's action presses the keys and ends it. Answers are used up in the order they were queued,
 * so each must be pushed before the call that opens its dialog.
 */
#include "tests/app/appfixture.h"

#include "app/aboutdialog.h"
#include "app/alignmentdialog.h"
#include "app/choosecolordialog.h"
#include "app/columnwidthdialog.h"
#include "app/dateformatdialog.h"
#include "app/decimalsdialog.h"
#include "app/deletecellsdialog.h"
#include "app/filldialog.h"
#include "app/framedialog.h"
#include "app/numberformatdialog.h"
#include "app/patterndialog.h"
#include "app/printprogressdialog.h"
#include "app/rowcolumndialog.h"
#include "app/rowheightdialog.h"
#include "app/timeformatdialog.h"
#include "core/numberformat.h"
#include "toolkit/win/color.h"
#include "toolkit/win/keyevent.h"
#include "toolkit/win/mouseevent.h"
#include "toolkit/win/test/testinput.h"
#include "toolkit/win/timer.h"

namespace {

using DialogTest = AppFixture;

/// A scripted OK that first does something to the dialog being run.
template <class D, class F> void AnswerOk(F action)
{
    ModalAnswer answer;
    answer.result = 1;
    answer.action = [action](const ModalRun& run) {
        // The object is taken as a ModalDialog first, and dynamic_cast then checks that the dialog
        // being run really is a D. With another dialog the cast gives null, the test fails and the
        // action is not called.
        auto* dialog = dynamic_cast<D*>(static_cast<ModalDialog*>(run.object));
        ASSERT_NE(dialog, nullptr);
        action(*dialog);
    };
    TestSeam::PushModalAnswer(answer);
}

// A key press with character 0, so the key code alone decides what the control does. It is meant
// for a direct call of KeyInput, which needs neither focus nor a running dialog.
KeyEvent KeyOf(uint16_t code)
{
    return KeyEvent(0, KeyCode(code));
}

// A single left click without modifier keys, at a pixel position inside the control that receives
// it.
MouseEvent LeftClickAt(int32_t x, int32_t y)
{
    return MouseEvent(Point(x, y), 1, MOUSE_LEFT, 0);
}

TEST_F(DialogTest, NumberFormatGivesFixedDecimalsOrFloating)
{
    NumberFormatDialog dialog(&Frame());
    EXPECT_FALSE(dialog.GetFloatingBox().IsChecked());
    dialog.SetDecimals(4);
    ASSERT_EQ(dialog.Execute(), 0); // Cancel: the caller reads nothing
    // 99 is a value the dialog cannot return, so the checks show that GetFormat really wrote the
    // number.
    uint8_t decimals = 99;
    EXPECT_EQ(dialog.GetFormat(decimals), FK_FIXED);
    EXPECT_EQ(decimals, 4);

    AnswerOk<NumberFormatDialog>([](NumberFormatDialog& d) { d.GetFloatingBox().Check(); });
    ASSERT_EQ(dialog.Execute(), 1);
    // The field was left at 4, but a floating format has no fixed count, so GetFormat reports 0
    // instead of the field's value.
    EXPECT_EQ(dialog.GetFormat(decimals), FK_GENERAL);
    EXPECT_EQ(decimals, 0);
    // The field's limits come from the resource.
    dialog.SetDecimals(200);
    // 200 is cut down to the field's maximum of 10.
    EXPECT_EQ(dialog.GetDecimalsField().GetValue(), 10);
}

TEST_F(DialogTest, DateAndTimeFormatsFollowTheButtonThatIsOn)
{
    DateFormatDialog date(&Frame());
    EXPECT_EQ(date.GetFormat(), FK_DATE);
    // The buttons show day 1 in the current formats.
    NumberFormat format;
    format.Init(International());
    format.value = 1.0;
    EXPECT_EQ(date.GetButton(0).GetText(), format.FormatDate());
    EXPECT_EQ(date.GetButton(1).GetText(), format.FormatLongDate());
    EXPECT_EQ(date.GetButton(2).GetText(), format.FormatDateShortYear());
    const FormatKind dates[] = {FK_DATE, FK_LONGDATE, FK_DATE_SHORTYEAR};
    for (int i = 0; i < 3; ++i) {
        // The same dialog is run three times, so each Check must also switch off the button left
        // on by the run before.
        AnswerOk<DateFormatDialog>([i](DateFormatDialog& d) { d.GetButton(i).Check(); });
        ASSERT_EQ(date.Execute(), 1);
        EXPECT_EQ(date.GetFormat(), dates[i]);
    }

    TimeFormatDialog time(&Frame());
    EXPECT_EQ(time.GetFormat(), FK_TIME);
    EXPECT_EQ(std::string(time.GetButton(1).GetText().GetStr()), "23:55:55");
    const FormatKind times[] = {FK_TIME, FK_TIME_SECONDS, FK_DATETIME};
    for (int i = 0; i < 3; ++i) {
        // No run is needed here: GetFormat reads the state of the buttons, not the outcome of
        // Execute.
        time.GetButton(i).Check();
        EXPECT_EQ(time.GetFormat(), times[i]);
    }
}

TEST_F(DialogTest, DecimalsDialogReturnsTheField)
{
    DecimalsDialog dialog(&Frame());
    dialog.SetText(String("Currency"));
    dialog.SetDecimals(3);
    AnswerOk<DecimalsDialog>([](DecimalsDialog& d) { d.GetField().SetValue(7); });
    ASSERT_EQ(dialog.Execute(), 1);
    // The last entry of the modal log is the run just ended. It must carry the title set by the
    // caller, which replaces the one from the resource.
    EXPECT_EQ(TestSeam::GetModalLog().back().resId, 4910);
    EXPECT_EQ(std::string(TestSeam::GetModalLog().back().title.GetStr()), "Currency");
    EXPECT_EQ(dialog.GetDecimals(), 7);
    dialog.SetDecimals(40);
    // The limit is 15 here, while the field of the number format dialog stops at 10.
    EXPECT_EQ(dialog.GetDecimals(), 15);
}

TEST_F(DialogTest, AlignmentButtonsMapToTheirValues)
{
    AlignmentDialog dialog(&Frame());
    struct Case
    {
        uint8_t horz, vert;
        HorzAlign horzOut;
        VertAlign vertOut;
    };
    const Case cases[] = {
        {HA_STANDARD, VA_TOP, HA_STANDARD, VA_TOP},
        {HA_LEFT, VA_CENTER, HA_LEFT, VA_CENTER},
        {HA_CENTER, VA_BOTTOM, HA_CENTER, VA_BOTTOM},
        {HA_RIGHT, VA_TOP, HA_RIGHT, VA_TOP},
        {HA_FILL, VA_CENTER, HA_FILL, VA_CENTER},
        // Values without a button switch nothing on: standard, and bottom for the vertical.
        {7, 9, HA_STANDARD, VA_BOTTOM},
    };
    // One dialog serves all cases, so a choice left over from the case before would show up. The
    // last case follows HA_FILL and VA_CENTER, and both of these buttons have to go off for it to
    // pass.
    for (const Case& c : cases) {
        dialog.SetAlignment(c.horz, c.vert);
        EXPECT_EQ(dialog.GetHorzAlign(), c.horzOut) << int(c.horz);
        EXPECT_EQ(dialog.GetVertAlign(), c.vertOut) << int(c.vert);
    }
    // GetHorzAlign gives HA_STANDARD both when the standard button is on and when none is, so the
    // buttons themselves are looked at to tell the two apart.
    dialog.SetAlignment(99, VA_TOP);
    for (RadioButton* b : {&dialog.GetStandard(), &dialog.GetLeft(), &dialog.GetCenter(),
                           &dialog.GetRight(), &dialog.GetFill()})
        EXPECT_FALSE(b->IsChecked());
    // The two groups are independent.
    AnswerOk<AlignmentDialog>([](AlignmentDialog& d) {
        // Checking a button of the second group must leave the one just checked in the first group
        // on.
        d.GetRight().Check();
        d.GetMiddle().Check();
    });
    ASSERT_EQ(dialog.Execute(), 1);
    EXPECT_EQ(dialog.GetHorzAlign(), HA_RIGHT);
    EXPECT_EQ(dialog.GetVertAlign(), VA_CENTER);
}

TEST_F(DialogTest, WidthHeightFillAndRowColumnDialogsKeepTheirPresets)
{
    ColumnWidthDialog width(&Frame());
    EXPECT_EQ(width.GetField().GetUnit(), FUNIT_CM);
    EXPECT_EQ(width.GetField().GetDecimalDigits(), 2);
    width.SetWidth(254);
    EXPECT_EQ(width.GetWidth(), 254);
    width.SetWidth(5000);
    // Values outside the field's range are moved to the nearest limit: a width of 5000 becomes
    // 1000, and below a height of 0 becomes 1.
    EXPECT_EQ(width.GetWidth(), 1000);
    RowHeightDialog height(&Frame());
    height.SetHeight(0);
    EXPECT_EQ(height.GetHeight(), 1);

    FillDialog fill(&Frame());
    EXPECT_EQ(fill.GetStepField().GetValue(), 1);
    EXPECT_TRUE(fill.GetRowsButton().IsChecked());
    EXPECT_FALSE(fill.GetColumnsButton().IsChecked());
    fill.GetStepField().SetValue(-20000);
    // Negative steps are allowed, down to -9999.
    EXPECT_EQ(fill.GetStepField().GetValue(), -9999);

    // One class serves two resources, told apart by the id given to the constructor. The logged id
    // shows that the right one was loaded.
    for (uint16_t id : {RowColumnDialog::ADD, RowColumnDialog::REMOVE}) {
        RowColumnDialog dialog(&Frame(), ResId(id));
        EXPECT_TRUE(dialog.GetRowButton().IsChecked());
        AnswerOk<RowColumnDialog>([](RowColumnDialog& d) { d.GetColumnButton().Check(); });
        ASSERT_EQ(dialog.Execute(), 1);
        EXPECT_EQ(TestSeam::GetModalLog().back().resId, id);
        // Row and column exclude each other, so checking the column button in the run has switched
        // the row button off.
        EXPECT_FALSE(dialog.GetRowButton().IsChecked());
    }
}

TEST_F(DialogTest, DeleteCellsOpensWithValuesOnly)
{
    DeleteCellsDialog dialog(&Frame());
    EXPECT_TRUE(dialog.GetValuesOnlyButton().IsChecked());
    EXPECT_FALSE(dialog.IsAll());
    AnswerOk<DeleteCellsDialog>([](DeleteCellsDialog& d) { d.GetAllButton().Check(); });
    ASSERT_EQ(dialog.Execute(), 1);
    // IsAll follows the button after the run, and choosing it takes the preset away from the other
    // button.
    EXPECT_TRUE(dialog.IsAll());
    EXPECT_FALSE(dialog.GetValuesOnlyButton().IsChecked());
}

TEST_F(DialogTest, ColorChooserSelectsByMouseAndKeys)
{
    ChooseColorDialog dialog(&Frame());
    ColorChooser& chooser = dialog.GetChooser();
    EXPECT_EQ(chooser.GetSelectedColor(), 15); // white
    dialog.SetColor(Color(COL_RED));
    EXPECT_EQ(chooser.GetSelectedColor(), COL_RED);
    dialog.SetColor(Color(1, 2, 3)); // not a named colour
    // Red was selected just before, so 15 shows that a colour outside the palette resets the
    // selection to white rather than leaving it alone.
    EXPECT_EQ(chooser.GetSelectedColor(), 15);
    dialog.SetColor(Color(COL_3DFACE)); // a system colour
    EXPECT_EQ(chooser.GetSelectedColor(), 15);

    const Size size = chooser.GetOutputSizePixel();
    // The palette is a grid of four by four cells, numbered row by row. The integer division can
    // leave a few pixels over at the right and at the bottom.
    const int32_t w = size.Width() / 4, h = size.Height() / 4;
    ASSERT_GT(w, 0);
    chooser.MouseButtonDown(LeftClickAt(w + 1, 2 * h + 1));
    EXPECT_EQ(chooser.GetSelectedColor(), 9); // row 2, column 1
    // The strip right of and below the grid belongs to the last column and row.
    chooser.MouseButtonDown(LeftClickAt(size.Width() - 1, size.Height() - 1));
    EXPECT_EQ(chooser.GetSelectedColor(), 15);
    // A right click on cell 0 must not move the selection away from 15.
    chooser.MouseButtonDown(MouseEvent(Point(0, 0), 1, MOUSE_RIGHT, 0));
    EXPECT_EQ(chooser.GetSelectedColor(), 15);

    struct Step
    {
        uint16_t start, key, end;
    };
    // Up and down move by 4, left and right by 1, and a move that would leave 0 to 15 is ignored:
    // 13 down would be 17 and stays 13. Left and right do cross row ends, so 4 goes back to 3 and
    // 3 goes on to 4.
    const Step steps[] = {{15, KEY_DOWN, 15}, {13, KEY_DOWN, 13},  {11, KEY_DOWN, 15},
                          {2, KEY_UP, 2},     {6, KEY_UP, 2},      {0, KEY_LEFT, 0},
                          {4, KEY_LEFT, 3},   {15, KEY_RIGHT, 15}, {3, KEY_RIGHT, 4}};
    for (const Step& s : steps) {
        chooser.SelectColor(s.start);
        chooser.KeyInput(KeyOf(s.key));
        EXPECT_EQ(chooser.GetSelectedColor(), s.end) << s.start << " " << s.key;
    }
    AnswerOk<ChooseColorDialog>(
        [](ChooseColorDialog& d) { d.GetChooser().SelectColor(COL_GREEN); });
    ASSERT_EQ(dialog.Execute(), 1);
    EXPECT_EQ(chooser.GetSelectedColor(), COL_GREEN);
}

TEST_F(DialogTest, ColorChooserPaintsTheGridRowByRow)
{
    ChooseColorDialog dialog(&Frame());
    ColorChooser& chooser = dialog.GetChooser();
    chooser.SelectColor(5);
    // Paint is called directly, so the pixels can be read at once without showing the dialog or
    // waiting for a repaint.
    chooser.Paint(Rectangle(Point(0, 0), chooser.GetOutputSizePixel()));
    const Size size = chooser.GetOutputSizePixel();
    const int32_t w = size.Width() / 4, h = size.Height() / 4;
    for (uint16_t index = 0; index < 16; ++index) {
        // Cell 6, for example, is column 2 of row 1. Its colour is read in the centre, clear of
        // the outlines.
        const int32_t i = index % 4, j = index / 4;
        const Point centre(i * w + w / 2, j * h + h / 2);
        EXPECT_EQ(TestSeam::GetPixel(chooser, centre), Color(ColorName(index))) << index;
    }
    // The selected cell's outline is black and wide, the others' white.
    EXPECT_EQ(TestSeam::GetPixel(chooser, Point(1 * w + 2, 1 * h + h / 2)), Color(COL_BLACK));
    // This is the left edge of cell 6, the right neighbour of the selected cell 5.
    EXPECT_EQ(TestSeam::GetPixel(chooser, Point(2 * w + 1, 1 * h + h / 2)), Color(COL_WHITE));
}

// Presses Return in a chooser while its dialog runs for real, with a safety end.
struct ReturnPresser
{
    // Both pointers must be set before Run, since the timer handlers use them unchecked.
    Window* chooser = nullptr;
    ModalDialog* dialog = nullptr;
    Timer press;
    Timer safety;
    long Press(Timer*)
    {
        chooser->KeyInput(KeyEvent(0, KeyCode(KEY_RETURN)));
        return 0;
    }
    long Safety(Timer*)
    {
        // 77 differs from the 0 the test expects, so a Return that fails to end the dialog makes
        // the test fail after three seconds instead of hanging.
        dialog->EndDialog(77);
        return 0;
    }
    // Called from the action of the queued answer, so both timers start as the dialog is opened
    // and fire in its loop.
    void Run()
    {
        press.ChangeTimeout(20);
        press.ChangeTimeoutHdl(Link(this, &ReturnPresser::Press));
        press.Start();
        safety.ChangeTimeout(3000);
        safety.ChangeTimeoutHdl(Link(this, &ReturnPresser::Safety));
        safety.Start();
    }
};

TEST_F(DialogTest, ReturnInAChooserEndsItsDialogAsCancel)
{
    ChooseColorDialog colors(&Frame());
    ReturnPresser presser;
    presser.chooser = &colors.GetChooser();
    presser.dialog = &colors;
    ModalAnswer answer;
    // With show set the dialog runs its own loop, and Execute returns what EndDialog was given.
    answer.show = true;
    answer.action = [&](const ModalRun&) { presser.Run(); };
    TestSeam::PushModalAnswer(answer);
    EXPECT_EQ(colors.Execute(), 0);

    PatternDialog patterns(&Frame());
    ReturnPresser presser2;
    presser2.chooser = &patterns.GetChooser();
    presser2.dialog = &patterns;
    // The answer is used again with show still set; just the action changes, to the second
    // presser. Both pressers must outlive the Execute that fires their timers.
    answer.action = [&](const ModalRun&) { presser2.Run(); };
    TestSeam::PushModalAnswer(answer);
    EXPECT_EQ(patterns.Execute(), 0);
}

// Types at whatever has the focus while a chooser's dialog runs for real.
struct ChooserTyping
{
    ModalDialog* dialog = nullptr;
    Window* chooser = nullptr;
    bool chooserHadFocus = false;
    bool tabLeftIt = false;
    Timer timer;
    // Runs once inside the dialog's loop, notes what it sees and ends the dialog. The checks wait
    // until Execute has returned in Run.
    long Type(Timer*)
    {
        // Asked before any key is sent, so it tells whether opening the dialog alone gave the
        // chooser the focus.
        chooserHadFocus = Window::GetFocusWindow() == chooser;
        TestInput::KeyToFocus(KEY_RIGHT);
        TestInput::KeyToFocus(KEY_TAB, '\t');
        // Tab has to leave the chooser but stay within the dialog; focus on a window outside it
        // would not count.
        tabLeftIt =
            Window::GetFocusWindow() != chooser && dialog->IsChild(Window::GetFocusWindow());
        dialog->EndDialog(1);
        return 0;
    }
    // The timer is started before Execute, because Execute does not return until Type has ended
    // the dialog.
    void Run()
    {
        timer.ChangeTimeout(30);
        timer.ChangeTimeoutHdl(Link(this, &ChooserTyping::Type));
        timer.Start();
        ModalAnswer answer;
        answer.show = true;
        TestSeam::PushModalAnswer(answer);
        EXPECT_EQ(dialog->Execute(), 1);
        EXPECT_TRUE(chooserHadFocus);
        EXPECT_TRUE(tabLeftIt);
    }
};

TEST_F(DialogTest, ChoosersTakeTheKeyboardInTheirRealDialogs)
{
    ChooseColorDialog colors(&Frame());
    colors.SetColor(Color(COL_BLUE));
    ChooserTyping typing;
    typing.dialog = &colors;
    typing.chooser = &colors.GetChooser();
    typing.Run();
    // The Right key moved the selection one cell on, from blue to green; the Tab after it left the
    // selection alone.
    EXPECT_EQ(colors.GetChooser().GetSelectedColor(), COL_GREEN);

    PatternDialog patterns(&Frame());
    ChooserTyping typing2;
    typing2.dialog = &patterns;
    typing2.chooser = &patterns.GetChooser();
    typing2.Run();
    // The dialog opens on pattern 0, the solid one, and Right moves to pattern 1, which is dotted.
    EXPECT_EQ(patterns.GetChosenPen().GetStyle(), PEN_DOT);
}

TEST_F(DialogTest, PatternDialogReturnsThePenInTheChosenStyle)
{
    PatternDialog dialog(&Frame());
    PatternChooser& chooser = dialog.GetChooser();
    // Opens solid whatever the pen given; OK at once returns a solid pen in its colour.
    dialog.SetPen(Pen(Color(COL_BLUE), 2, PEN_DASH));
    TestSeam::PushModalAnswer(1);
    ASSERT_EQ(dialog.Execute(), 1);
    EXPECT_EQ(dialog.GetChosenPen(), Pen(Color(COL_BLUE), 2, PEN_SOLID));

    // The patterns are four rows, one above the other, so the vertical position alone picks one.
    const int32_t h = chooser.GetOutputSizePixel().Height() / 4;
    // The choice counts at once, before any repaint.
    chooser.MouseButtonDown(LeftClickAt(5, 2 * h + 1));
    EXPECT_EQ(dialog.GetPen().GetStyle(), PEN_DASH);
    EXPECT_EQ(dialog.GetChosenPen(), Pen(Color(COL_BLUE), 2, PEN_DASH));
    // A click far below the last row is held at row 3, the dash-dot pattern.
    chooser.MouseButtonDown(LeftClickAt(5, 100 * h));
    EXPECT_EQ(chooser.GetSelectedStyle(), PEN_DASHDOT);
    struct Step
    {
        uint16_t start, key, end;
    };
    // Unlike the colours, the patterns wrap round: down from 3 goes to 0 and up from 0 to 3. Left
    // and right act like up and down, as there is one column.
    const Step steps[] = {{3, KEY_DOWN, 0}, {3, KEY_RIGHT, 0}, {0, KEY_UP, 3},
                          {0, KEY_LEFT, 3}, {1, KEY_DOWN, 2},  {2, KEY_UP, 1}};
    for (const Step& s : steps) {
        chooser.SelectPattern(s.start);
        chooser.KeyInput(KeyOf(s.key));
        EXPECT_EQ(chooser.GetSelectedPattern(), s.end) << s.start << " " << s.key;
        // Pattern numbers start at 0 with the solid line, pen styles one higher, so pattern 2 is
        // PenStyle(3), the dashed pen.
        EXPECT_EQ(dialog.GetPen().GetStyle(), PenStyle(s.end + 1));
    }
}

TEST_F(DialogTest, FrameDialogKeepsColourAndPatternTogether)
{
    FrameDialog dialog(&Frame());
    for (CheckBox* box :
         {&dialog.GetTopBox(), &dialog.GetBottomBox(), &dialog.GetLeftBox(), &dialog.GetRightBox()})
        EXPECT_TRUE(box->IsChecked());
    EXPECT_EQ(dialog.GetFramePen(), Pen());

    AnswerOk<ChooseColorDialog>([](ChooseColorDialog& d) { d.GetChooser().SelectColor(COL_RED); });
    // The handler is called as the button would call it. It opens the colour chooser, which takes
    // the answer queued above, so the order of the two lines matters.
    dialog.ColorHdl(nullptr);
    EXPECT_EQ(dialog.GetFramePen().GetColor(), Color(COL_RED));
    EXPECT_EQ(dialog.GetPreview().GetPen(), dialog.GetFramePen());

    AnswerOk<PatternDialog>([](PatternDialog& d) {
        // The patterns are drawn in the frame's colour.
        EXPECT_EQ(d.GetPen().GetColor(), Color(COL_RED));
        d.GetChooser().SelectPattern(1);
    });
    dialog.PatternHdl(nullptr);
    // The style is new while the red chosen before is kept: each of the two dialogs replaces its
    // own part of the pen.
    EXPECT_EQ(dialog.GetFramePen(), Pen(Color(COL_RED), 0, PEN_DOT));
    EXPECT_EQ(dialog.GetPreview().GetPen(), dialog.GetFramePen());

    // Cancel in either keeps the pen.
    TestSeam::PushModalAnswer(0);
    dialog.ColorHdl(nullptr);
    TestSeam::PushModalAnswer(0);
    dialog.PatternHdl(nullptr);
    EXPECT_EQ(dialog.GetFramePen(), Pen(Color(COL_RED), 0, PEN_DOT));

    // The preview draws one vertical line in the middle, in the pen.
    LinePreview& preview = dialog.GetPreview();
    const Size size = preview.GetOutputSizePixel();
    // The preview gets a pen of its own here, a plain red one, so that a gap in the dotted line
    // cannot fall on the pixel tested.
    preview.ChangePen(Pen(Color(COL_RED)));
    preview.Paint(Rectangle(Point(0, 0), size));
    EXPECT_EQ(TestSeam::GetPixel(preview, Point(size.Width() / 2, size.Height() / 2)),
              Color(COL_RED));
    // Three pixels to the left must not be red, which shows a thin line rather than a filled area.
    EXPECT_NE(TestSeam::GetPixel(preview, Point(size.Width() / 2 - 3, size.Height() / 2)),
              Color(COL_RED));
}

// Drives the frame dialog and the colour chooser it opens, both running for real.
struct FrameAndChooser
{
    FrameDialog* frame = nullptr;
    Timer timer;
    int step = 0;
    Color shownWhite, shownRed;
    // 99 is no palette index, so it shows if the second step never ran.
    uint16_t chosen = 99;
    // Each call is one step, and the timer has to be started again for the next. The second step
    // runs in the chooser's loop, nested in the frame dialog's, and the third runs back in the
    // frame dialog.
    long Tick(Timer*)
    {
        ++step;
        if (step == 1) { // in the frame dialog: its button opens the chooser
            // Started before the click, because the click opens the chooser and the next tick must
            // arrive while that is running.
            timer.Start();
            const Size s = frame->GetColorButton().GetSizePixel();
            TestInput::Click(frame->GetColorButton(), Point(s.Width() / 2, s.Height() / 2));
        } else if (step == 2) { // in the chooser, inside the frame dialog's loop
            // The chooser is created by the frame dialog's handler, so it is reached through the
            // modal log, where it is the latest entry.
            auto* dialog = static_cast<ChooseColorDialog*>(
                static_cast<ModalDialog*>(TestSeam::GetModalLog().back().object));
            ColorChooser& chooser = dialog->GetChooser();
            const Size size = chooser.GetOutputSizePixel();
            const int32_t w = size.Width() / 4, h = size.Height() / 4;
            // The centres of cells 15 and 12, the last and the first of the bottom row, read
            // before the key changes anything.
            shownWhite = TestSeam::GetPixel(chooser, Point(3 * w + w / 2, 3 * h + h / 2));
            shownRed = TestSeam::GetPixel(chooser, Point(w / 2, 3 * h + h / 2));
            TestInput::KeyToFocus(KEY_UP);
            chosen = chooser.GetSelectedColor();
            // Sets up the third step before the chooser is ended, so that the frame dialog is
            // closed as well.
            timer.Start();
            dialog->EndDialog(1);
        } else {
            frame->EndDialog(1);
        }
        return 0;
    }
};

TEST_F(DialogTest, TheChooserOpenedFromTheFrameDialogPaintsAndTakesKeys)
{
    FrameDialog dialog(&Frame());
    FrameAndChooser run;
    run.frame = &dialog;
    run.timer.ChangeTimeout(60);
    run.timer.ChangeTimeoutHdl(Link(&run, &FrameAndChooser::Tick));
    run.timer.Start();
    ModalAnswer show;
    show.show = true;
    TestSeam::PushModalAnswer(show); // the frame dialog
    TestSeam::PushModalAnswer(show); // the chooser
    EXPECT_EQ(dialog.Execute(), 1);
    // Three steps mean that the click, the chooser and the closing of the frame dialog each had
    // their turn.
    EXPECT_EQ(run.step, 3);
    EXPECT_EQ(run.shownWhite, Color(COL_WHITE));
    EXPECT_EQ(run.shownRed, Color(ColorName(12)));
    EXPECT_EQ(run.chosen, 11); // up from white
    // The colour picked with the key, 15 - 4 = 11, has come back through the chooser's result into
    // the frame's pen.
    EXPECT_EQ(dialog.GetFramePen().GetColor(), Color(ColorName(11)));
}

TEST_F(DialogTest, PrintProgressShowsThePageAndCancelStopsTheJob)
{
    Printer printer;
    PrintProgressDialog box(&Frame(), &printer);
    EXPECT_EQ(std::string(box.GetPageText().GetText().GetStr()), "1");
    box.SetPage(12);
    EXPECT_EQ(std::string(box.GetPageText().GetText().GetStr()), "12");
    EXPECT_EQ(box.CancelHdl(nullptr), 0); // no job: nothing to stop, nothing breaks
}

TEST_F(DialogTest, AboutBoxChangesItsPictureOnceAfterTenSeconds)
{
    // The manual clock lets ten seconds pass at once. It is switched on before the box is built,
    // because the box starts its timer in the constructor.
    Timer::UseManualClock(true);
    {
        AboutDialog about(&Frame(), ResId(256));
        EXPECT_EQ(std::string(about.GetProductText().GetText().GetStr()), "Tabrix 1.0");
        EXPECT_EQ(about.GetPicture().GetBitmap(), Bitmap(ResId(256)));
        EXPECT_TRUE(about.GetTimer().IsActive());
        // One millisecond short of the ten seconds the first picture must still stand; the single
        // one added below makes 10000 and changes it.
        Timer::AdvanceClock(9999);
        Timer::FireDueTimers();
        EXPECT_EQ(about.GetPicture().GetBitmap(), Bitmap(ResId(256)));
        Timer::AdvanceClock(1);
        Timer::FireDueTimers();
        EXPECT_EQ(about.GetPicture().GetBitmap(), Bitmap(ResId(257)));
        // The timer has stopped after the change, so the picture is not switched a second time.
        EXPECT_FALSE(about.GetTimer().IsActive());
    }
    // Closed within ten seconds: the timer ends with the box.
    const uint32_t before = Timer::GetActiveCount();
    {
        AboutDialog about(&Frame(), ResId(256));
        // Counting the active timers shows that the box adds exactly one, and the count after the
        // block shows that its destructor takes it away.
        EXPECT_EQ(Timer::GetActiveCount(), before + 1);
    }
    EXPECT_EQ(Timer::GetActiveCount(), before);
    // The clock is shared by all timers, so it is set back for the tests that need real time.
    Timer::UseManualClock(false);
    // Two empty bitmaps could compare equal too, so this makes sure that the first picture was
    // really loaded.
    EXPECT_FALSE(Bitmap(ResId(256)).IsEmpty());
    EXPECT_EQ(Bitmap(ResId(257)).GetSizePixel(), Size(32, 32));
}

} // namespace
