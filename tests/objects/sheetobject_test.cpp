/*
 * Checks a SheetObject's state after construction, its answer to mouse clicks and what it paints.
 * The fixture supplies the frame it belongs to, the pane that records the selection and grab
 * point, and the host that collects commands. Objects start hidden, so the click and paint tests
 * show them and process pending events first.
 */
#include "tests/objects/objectfixture.h"

#include "resources/commandids.h"
#include "resources/resourceids.h"

#include "toolkit/win/test/testinput.h"

namespace {

using SheetObjectTest = ObjectFixture;

TEST_F(SheetObjectTest, StartsHiddenAtItsPixelRectangleWithNoOffset)
{
    struct Case
    {
        Rectangle pixels;
        Size size;
    };
    // Rectangles include their right and bottom edges: 109 - 10 + 1 = 100 and 69 - 20 + 1 = 50.
    // RECT_EMPTY gives size 0 on its own axis and leaves the other alone.
    const Case cases[] = {
        {Rectangle(10, 20, 109, 69), Size(100, 50)},
        {Rectangle(10, 20, RECT_EMPTY, 69), Size(0, 50)},
        {Rectangle(10, 20, 109, RECT_EMPTY), Size(100, 0)},
    };
    for (const Case& c : cases) {
        SheetObject object(frame.get(), &pane, Rectangle(1, 2, 3, 4), c.pixels);
        EXPECT_FALSE(object.IsVisible());
        EXPECT_EQ(object.GetPosPixel(), Point(10, 20));
        EXPECT_EQ(object.GetSizePixel(), c.size);
        EXPECT_EQ(object.GetAnchor(), Rectangle(1, 2, 3, 4));
        EXPECT_EQ(object.GetPixelOffset(), Point(0, 0));
        EXPECT_EQ(object.GetType(), OT_BASE);
        EXPECT_EQ(object.GetPointer().GetResId(), 1000);
    }
}

// Only the left button selects: the pane learns the object and where it was grabbed, and the
// frame gets the select command once.
TEST_F(SheetObjectTest, ALeftPressSelectsAndSendsTheSelectCommand)
{
    SheetObject object(frame.get(), &pane, Rectangle(0, 0, 1, 1), Rectangle(30, 30, 129, 129));
    object.Show();
    TestSeam::ProcessEvents();
    // The other buttons come first, while nothing is selected yet; after a left click,
    // pane.selected would already be set.
    TestInput::Click(object, Point(7, 9), MOUSE_RIGHT);
    TestInput::Click(object, Point(7, 9), MOUSE_MIDDLE);
    EXPECT_EQ(pane.selected, nullptr);
    EXPECT_TRUE(host.commands.empty());

    TestInput::Click(object, Point(7, 9));
    EXPECT_EQ(pane.selected, &object);
    EXPECT_EQ(pane.grab, Point(7, 9));
    EXPECT_EQ(host.commands, std::vector<uint16_t>{CMD_OBJECT_SELECT});
}

TEST_F(SheetObjectTest, PaintsPlainWhiteAndDrawsNothingElse)
{
    // Red lies behind the object and blue is its own background, so either would show wherever the
    // object failed to paint white.
    frame->ChangeBackgroundBrush(Brush(Color(COL_RED)));
    frame->Invalidate();
    SheetObject object(frame.get(), &pane, Rectangle(0, 0, 1, 1), Rectangle(30, 30, 69, 59));
    object.ChangeBackgroundBrush(Brush(Color(COL_BLUE)));
    object.Show();
    object.Invalidate();
    TestSeam::ProcessEvents();
    for (const Point& p : {Point(0, 0), Point(39, 29), Point(20, 15), Point(0, 29)})
        EXPECT_EQ(TestSeam::GetPixel(object, p), Color(COL_WHITE)) << p.X() << "," << p.Y();
}

} // namespace
