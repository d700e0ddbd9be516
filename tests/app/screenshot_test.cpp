#include "tests/app/appfixture.h"

#include "app/dateformatdialog.h"
#include "app/decimalsdialog.h"
#include "app/framedialog.h"
#include "resources/resourceids.h"
#include "resources/resources.h"
#include "toolkit/tools/direntry.h"
#include "toolkit/win/menu.h"
#include "toolkit/win/modaldialog.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using ScreenshotTest = AppFixture;

// A picture of the started program, for a person to look at: the frame with its menu bar,
// tool box and status bar, and one sheet window.
TEST_F(ScreenshotTest, SavesThePictureOfTheStartedFrame)
{
    Restart({"tbx"});
    Frame().Restore();
    Frame().SetPosSizePixel(0, 0, 960, 640);
    for (int i = 0; i < 5; ++i)
        TestSeam::ProcessEvents();
    TestSeam::RunIdle();
    ASSERT_EQ(WindowCount(), 1);
    EXPECT_TRUE(Frame().GetToolBox().IsVisible());
    EXPECT_TRUE(Frame().GetStatusBar().IsVisible());
    EXPECT_EQ(App().GetAppMenu()->GetItemCount(), 6);

    const DirEntry picture = DirEntry::GetTempDir().Join(String("tabrix_frame.png"));
    ASSERT_TRUE(TestSeam::SaveScreenshot(Frame(), picture.GetFull()));
    FILE* f = std::fopen(picture.GetSystemPath().c_str(), "rb");
    ASSERT_TRUE(f);
    std::fseek(f, 0, SEEK_END);
    EXPECT_GT(std::ftell(f), 1000);
    std::fclose(f);
}

const ShownText* FindText(const std::vector<ShownText>& texts, const char* text)
{
    for (const ShownText& t : texts)
        if (!t.caption && t.text == String(text))
            return &t;
    return nullptr;
}

// Every dialog of the resources as the resource alone makes it, and those whose texts the
// program sets as it fills them: no text is wider than its item. The pictures are kept in the
// temporary directory for a person to look at.
TEST_F(ScreenshotTest, EveryResourceDialogShowsItsTextsWhole)
{
    std::vector<std::unique_ptr<ModalDialog>> dialogs;
    for (const ResDialog& res : RES_DIALOGS)
        dialogs.push_back(std::make_unique<ModalDialog>(&Frame(), ResId(res.id)));
    dialogs.push_back(std::make_unique<DateFormatDialog>(&Frame()));
    for (uint16_t title : {STR_CURRENCY_FORMAT, STR_PERCENT_FORMAT}) {
        dialogs.push_back(std::make_unique<DecimalsDialog>(&Frame()));
        dialogs.back()->SetText(String(ResId(title)));
    }
    for (size_t i = 0; i < dialogs.size(); ++i) {
        ModalDialog& dialog = *dialogs[i];
        dialog.Show();
        TestSeam::ProcessEvents();
        const std::vector<ShownText> texts = TestSeam::GetShownTexts(dialog);
        ASSERT_FALSE(texts.empty());
        for (const ShownText& t : texts) {
            SCOPED_TRACE(testing::Message()
                         << "dialog " << dialog.GetResId() << " \"" << t.text.GetStr() << "\"");
            EXPECT_LE(t.widthPx, t.roomPx);
            EXPECT_FALSE(t.inkAtRightEdge);
        }
        const String name = String("tabrix_dialog_") + String(int32_t(i)) + String(".png");
        EXPECT_TRUE(
            TestSeam::TakeScreenshot(dialog).Save(DirEntry::GetTempDir().Join(name).GetFull()));
        dialog.Hide();
    }
}

// The frame of a group with a title runs through the title's middle, above the items inside.
TEST_F(ScreenshotTest, GroupFramesStayClearOfTheirItems)
{
    FrameDialog dialog(&Frame());
    dialog.Show();
    TestSeam::ProcessEvents();
    const std::vector<ShownText> texts = TestSeam::GetShownTexts(dialog);
    const ShownText* where = FindText(texts, "Where");
    const ShownText* top = FindText(texts, "top");
    ASSERT_TRUE(where && top);
    const Screenshot shot = TestSeam::TakeScreenshot(dialog);
    // Right of the title, the first pixel that is not the dialog's face is the frame's line.
    const int32_t x = where->item.Right() - 8;
    const Color face = shot.GetPixel(Point(x, where->item.Top()));
    int32_t line = -1;
    for (int32_t y = where->item.Top(); y <= top->item.Bottom() && line < 0; ++y)
        if (shot.GetPixel(Point(x, y)) != face)
            line = y;
    EXPECT_GE(line, where->item.Top());
    EXPECT_LT(line, top->item.Top());
    // The check box's text row shows no line either.
    const int32_t middle = (top->item.Top() + top->item.Bottom()) / 2;
    EXPECT_EQ(shot.GetPixel(Point(x, middle)), face);
    dialog.Hide();
}

} // namespace
