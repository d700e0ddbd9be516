#include "tests/objects/objectfixture.h"

#include "resources/commandids.h"
#include "resources/resourceids.h"

#include "objects/chartobject.h"
#include "objects/chartoptionsdialog.h"
#include "toolkit/win/fontdialog.h"
#include "toolkit/win/modaldialog.h"
#include "toolkit/win/test/testinput.h"

#include <functional>

namespace {

class ChartObjectTest : public ObjectFixture
{
protected:
    std::unique_ptr<ChartObject> MakeChart()
    {
        return std::make_unique<ChartObject>(frame.get(), &pane, Rectangle(1, 1, 2, 2),
                                             Rectangle(20, 20, 219, 169), *sheet);
    }
    // The next modal run is the options dialog: look at it, set it, end it with result.
    static void AnswerOptions(int16_t result, std::function<void(ChartOptionsDialog&)> set)
    {
        ModalAnswer answer;
        answer.result = result;
        answer.action = [set](const ModalRun& run) {
            ASSERT_EQ(run.kind, MODAL_DIALOG);
            ASSERT_EQ(run.resId, DLG_CHART_OPTIONS);
            set(*static_cast<ChartOptionsDialog*>(static_cast<ModalDialog*>(run.object)));
        };
        TestSeam::PushModalAnswer(answer);
    }
};

TEST_F(ChartObjectTest, TakesTheMarkCutToFiftyByFiftyWithItsDefaults)
{
    struct Case
    {
        Rectangle mark;
        Rectangle range;
        bool valuesInColumns;
    };
    const Case cases[] = {
        {Rectangle(1, 1, 77, 199), Rectangle(1, 1, 50, 50), false}, // B2:BZ200 -> B2:AY51
        {Rectangle(0, 0, 9, 2), Rectangle(0, 0, 9, 2), true},       // 3 rows, 10 columns
        {Rectangle(0, 0, 2, 9), Rectangle(0, 0, 2, 9), false},      // 10 rows, 3 columns
        {Rectangle(3, 3, 5, 5), Rectangle(3, 3, 5, 5), false},      // square
    };
    for (const Case& c : cases) {
        Mark(c.mark.Left(), c.mark.Top(), c.mark.Right(), c.mark.Bottom());
        auto chart = MakeChart();
        EXPECT_EQ(chart->GetDataRange(), c.range);
        EXPECT_EQ(chart->IsValuesInColumns(), c.valuesInColumns);
        EXPECT_EQ(chart->GetChartType(), CT_COLUMNS);
        EXPECT_TRUE(chart->IsThreeD());
        EXPECT_TRUE(chart->GetHeadline().IsEmpty());
        EXPECT_TRUE(chart->GetHeadlineFont().IsTransparent());
        EXPECT_TRUE(chart->GetLabelFont().IsTransparent());
        EXPECT_FALSE(chart->IsVisible());
        EXPECT_EQ(chart->GetType(), OT_CHART);
    }
}

// Cells: 'n' a number, 't' a text, '.' nothing; the grid starts at B2.
struct AnalyzeCase
{
    const char* name;
    const char* rows[5];
    Rectangle data, textRow, textColumn;
    bool rowFlag, columnFlag;
};

const AnalyzeCase ANALYZE_CASES[] = {
    // A number in the corner: all of it is data, even with texts further on.
    {"number corner",
     {"nttt", "tnnn", "tnnn", "tnnn", "tnnn"},
     Rectangle(1, 1, 4, 5),
     Rectangle(),
     Rectangle(),
     false,
     false},
    {"both",
     {".ttt", "tnnn", "tnnn", "tnnn", "tnnn"},
     Rectangle(2, 2, 4, 5),
     Rectangle(2, 1, 4, 1),
     Rectangle(1, 2, 1, 5),
     true,
     true},
    // Only the first column: it includes the corner.
    {"column",
     {"tnnn", "tnnn", "tnnn", "tnnn", "tnnn"},
     Rectangle(2, 1, 4, 5),
     Rectangle(),
     Rectangle(1, 1, 1, 5),
     false,
     true},
    {"row",
     {"tttt", "nnnn", "nnnn", "nnnn", "nnnn"},
     Rectangle(1, 2, 4, 5),
     Rectangle(1, 1, 4, 1),
     Rectangle(),
     true,
     false},
    // Only the last cells count: texts above a number at the end make no text column.
    {"last cells",
     {"tnnn", "tnnn", "tnnn", "tnnn", "nnnn"},
     Rectangle(1, 1, 4, 5),
     Rectangle(),
     Rectangle(),
     false,
     false},
    // A title in the corner and no labels: still the whole range as data.
    {"neither",
     {"tnnn", "nnnn", "nnnn", "nnnn", "nnnn"},
     Rectangle(1, 1, 4, 5),
     Rectangle(),
     Rectangle(),
     false,
     false},
};

TEST_F(ChartObjectTest, AnalyzeRangeFindsTheTextRowAndTextColumn)
{
    for (const AnalyzeCase& c : ANALYZE_CASES) {
        SCOPED_TRACE(c.name);
        sheet->Clear();
        for (int32_t r = 0; r < 5; ++r)
            for (int32_t col = 0; col < 4; ++col) {
                const char kind = c.rows[r][col];
                if (kind == 'n')
                    Number(1 + col, 1 + r, 10 * r + col);
                else if (kind == 't')
                    Text(1 + col, 1 + r, "label");
            }
        Mark(1, 1, 4, 5);
        auto chart = MakeChart();
        EXPECT_EQ(chart->GetDataArea(), c.data);
        EXPECT_EQ(chart->GetTextRow(), c.textRow);
        EXPECT_EQ(chart->GetTextColumn(), c.textColumn);
        EXPECT_EQ(chart->HasTextRow(), c.rowFlag);
        EXPECT_EQ(chart->HasTextColumn(), c.columnFlag);
    }
}

// A "New" range that finds no labels must not keep drawing the data of the old range.
TEST_F(ChartObjectTest, Regression_ANewRangeWithoutLabelsDropsTheOldDataArea)
{
    Text(1, 1, "x");
    Text(1, 3, "a");
    Number(2, 3, 5);
    Mark(1, 1, 2, 3);
    auto chart = MakeChart();
    EXPECT_EQ(chart->GetDataArea(), Rectangle(2, 1, 2, 3));
    Number(6, 6, 1);
    chart->SetDataRange(Rectangle(5, 5, 7, 7));
    chart->AnalyzeRange();
    EXPECT_EQ(chart->GetDataArea(), Rectangle(5, 5, 7, 7));
    EXPECT_TRUE(chart->GetTextColumn().IsEmpty());
}

// A quick click does nothing; one held for 50 ms selects the chart through its pane and
// sends the select command, which starts the move.
TEST_F(ChartObjectTest, AClickStartsAMoveOnlyAfterFiftyMilliseconds)
{
    Number(1, 1, 3);
    Number(1, 2, 4);
    Mark(1, 1, 1, 2);
    auto chart = MakeChart();
    chart->Show();
    TestSeam::ProcessEvents();
    Timer::UseManualClock(true);

    TestInput::MouseDown(*chart, Point(12, 8));
    Timer::AdvanceClock(49);
    TestSeam::RunPendingTimers();
    TestInput::MouseUp(*chart, Point(12, 8));
    Timer::AdvanceClock(10);
    TestSeam::RunPendingTimers();
    EXPECT_EQ(pane.selected, nullptr);
    EXPECT_TRUE(host.commands.empty());

    TestInput::MouseDown(*chart, Point(12, 8), MOUSE_RIGHT);
    Timer::AdvanceClock(60);
    TestSeam::RunPendingTimers();
    EXPECT_TRUE(host.commands.empty());

    TestInput::MouseDown(*chart, Point(12, 8));
    Timer::AdvanceClock(50);
    TestSeam::RunPendingTimers();
    EXPECT_EQ(pane.selected, chart.get());
    EXPECT_EQ(pane.grab, Point(12, 8));
    EXPECT_EQ(host.commands, std::vector<uint16_t>{CMD_OBJECT_SELECT});
    TestInput::MouseUp(*chart, Point(12, 8));
}

TEST_F(ChartObjectTest, ADoubleClickOpensTheDialogPresetFromTheChart)
{
    Text(2, 1, "a");
    Text(3, 1, "b");
    Number(2, 2, 1);
    Number(3, 2, 2);
    Mark(2, 1, 3, 2);
    auto chart = MakeChart();
    chart->SetHeadline(String("Sales"));
    chart->SetChartType(CT_LINES);
    chart->Show();
    TestSeam::ProcessEvents();
    Mark(4, 4, 6, 8);
    sheet->SetModified(false);
    bool seen = false;
    AnswerOptions(0, [&](ChartOptionsDialog& dialog) {
        seen = true;
        EXPECT_EQ(dialog.GetChartType(), CT_LINES);
        EXPECT_TRUE(dialog.GetTextRowBox().IsEnabled());
        EXPECT_TRUE(dialog.GetTextRowBox().IsChecked());
        EXPECT_FALSE(dialog.GetTextColumnBox().IsEnabled());
        EXPECT_FALSE(dialog.GetTextColumnBox().IsChecked());
        EXPECT_TRUE(dialog.GetThreeDBox().IsChecked());
        EXPECT_TRUE(dialog.GetRowsButton().IsChecked()); // a square range: values in rows
        EXPECT_EQ(dialog.GetHeadlineField().GetText(), String("Sales"));
        EXPECT_EQ(dialog.GetRangeTextField().GetText(), String("C2:D3"));
        EXPECT_TRUE(dialog.GetNewRangeButton().IsEnabled());
    });
    TestInput::DoubleClick(*chart, Point(30, 30));
    TestSeam::ProcessEvents();
    ASSERT_TRUE(seen);
    // Cancel: nothing changed, the sheet not even marked modified.
    EXPECT_EQ(chart->GetChartType(), CT_LINES);
    EXPECT_FALSE(sheet->IsModified());
    EXPECT_TRUE(host.commands.empty()); // a double click never starts a move
}

TEST_F(ChartObjectTest, OkTakesTheDialogOverAndANewRangeIsAnalyzedAgain)
{
    Number(1, 1, 1);
    Number(2, 1, 2);
    Mark(1, 1, 2, 1);
    auto chart = MakeChart();
    sheet->SetModified(false);
    // Only the type, the flags and the texts: the data area stays.
    AnswerOptions(1, [](ChartOptionsDialog& dialog) {
        dialog.SetChartType(CT_PIE);
        dialog.GetThreeDBox().Check(false);
        dialog.GetRowsButton().Check();
        dialog.GetHeadlineField().SetText(String("Costs"));
    });
    chart->RunOptionsDialog();
    EXPECT_EQ(chart->GetChartType(), CT_PIE);
    EXPECT_FALSE(chart->IsThreeD());
    EXPECT_FALSE(chart->IsValuesInColumns());
    EXPECT_EQ(chart->GetHeadline(), String("Costs"));
    EXPECT_EQ(chart->GetDataArea(), Rectangle(1, 1, 2, 1));
    EXPECT_TRUE(sheet->IsModified());

    // "New" takes the mark; the analysis runs on the new range.
    Text(5, 5, "t");
    Text(5, 7, "u");
    Number(6, 7, 3);
    Mark(5, 5, 6, 7);
    AnswerOptions(1, [](ChartOptionsDialog& dialog) { dialog.TakeMark(); });
    chart->RunOptionsDialog();
    EXPECT_EQ(chart->GetDataRange(), Rectangle(5, 5, 6, 7));
    EXPECT_EQ(chart->GetDataArea(), Rectangle(6, 5, 6, 7));
    EXPECT_TRUE(chart->HasTextColumn());
}

TEST_F(ChartObjectTest, TheDialogTypeButtonsAndTheRangeText)
{
    ChartOptionsDialog dialog(frame.get());
    EXPECT_EQ(dialog.GetChartType(), CT_PIE); // the resource's preset
    const uint16_t types[] = {CT_PIE, CT_COLUMNS, CT_LINES, CT_PILE};
    for (uint16_t type : types) {
        dialog.SetChartType(type);
        EXPECT_EQ(dialog.GetChartType(), type);
    }
    dialog.SetChartType(7);
    EXPECT_EQ(dialog.GetChartType(), CT_PILE);

    dialog.SetMark(Rectangle());
    EXPECT_FALSE(dialog.GetNewRangeButton().IsEnabled());
    dialog.SetRange(Rectangle(1, 1, 3, 5));
    dialog.TakeMark(); // nothing to take
    EXPECT_EQ(dialog.GetRange(), Rectangle(1, 1, 3, 5));
    dialog.SetMark(Rectangle(2, 2, 77, 99)); // C3:BZ100
    EXPECT_TRUE(dialog.GetNewRangeButton().IsEnabled());
    dialog.TakeMark();
    EXPECT_EQ(dialog.GetRangeTextField().GetText(), String("C3:AZ52"));

    EXPECT_EQ(ChartOptionsDialog::GetRangeText(Rectangle(25, 0, 26, 8191)), String("Z1:AA8192"));
    EXPECT_EQ(ChartOptionsDialog::GetRangeText(Rectangle(51, 9, 255, 9)), String("AZ10:IV10"));
}

// The font buttons: the dialog shows the chart's size in points; a size chosen there comes
// back as the tenths of a millimetre those points make on the screen; Cancel keeps the font.
TEST_F(ChartObjectTest, FontsRoundTripThroughTheFontDialogInWholePoints)
{
    ChartOptionsDialog dialog(frame.get());
    Font label(String("Arial"), Size(0, 42));
    dialog.SetFonts(Font(), label);
    int32_t shown = 0;
    ModalAnswer choose;
    choose.result = 1;
    choose.action = [&](const ModalRun& run) {
        ASSERT_EQ(run.kind, MODAL_FONTDIALOG);
        FontDialog& fonts = *static_cast<FontDialog*>(run.object);
        shown = fonts.GetFont().GetSize().Height();
        Font chosen = fonts.GetFont();
        chosen.ChangeSize(Size(0, 180));
        chosen.ChangeTransparent(false);
        fonts.ChangeFont(chosen);
    };
    TestSeam::PushModalAnswer(choose);
    dialog.ChooseLabelFont();
    EXPECT_EQ(shown, 120);                                   // 42 -> 16 px -> 12 pt
    EXPECT_EQ(dialog.GetLabelFont().GetSize(), Size(0, 64)); // 18 pt -> 24 px -> 63.5
    EXPECT_TRUE(dialog.GetLabelFont().IsTransparent());
    EXPECT_EQ(dialog.GetLabelFont().GetName(), String("Arial"));

    TestSeam::PushModalAnswer(0);
    dialog.ChooseHeadlineFont();
    EXPECT_EQ(dialog.GetHeadlineFont().GetSize(), Size(0, 0));
}

} // namespace
