#include "tests/app/appfixture.h"

#include "toolkit/tools/direntry.h"
#include "toolkit/win/menu.h"

#include <cstdio>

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

} // namespace
