/*
 * Checks posting, filtered peeking and dispatching of window messages, and the numbering of
 * clipboard formats. The windows share one procedure that appends what it receives to a global
 * list, so the order of delivery can be read from that list afterwards. The fixture empties the
 * queue and the list before each test.
 */
#include "toolkit/system/messagequeue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<MSG> g_seen;

// The result 7 lets a test see that DispatchMessage passes on what the procedure returned.
LRESULT RecordProc(HWND hwnd, uint16_t message, WPARAM wParam, LPARAM lParam)
{
    g_seen.push_back(MSG{hwnd, message, wParam, lParam});
    return 7;
}

class MessageQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        (void)RegisterClass("QueueTest", RecordProc);
        // The class stays registered after the first test, so the result above is ignored.
        // Dispatching leftover messages can fill the list, hence the clearing after it.
        g_seen.clear();
        (void)MessageQueue::DispatchAll();
        g_seen.clear();
    }
};

TEST_F(MessageQueueTest, PeeksARangeInOrderAndLeavesTheRestInTheirOrder)
{
    const HWND a = CreateWindow("QueueTest", "", WS_POPUP);
    const HWND b = CreateWindow("QueueTest", "", WS_POPUP);
    ASSERT_NE(a, 0u);
    ASSERT_NE(a, b);
    EXPECT_TRUE(PostMessage(a, 15, 1, 0));
    EXPECT_TRUE(PostMessage(b, 1001, 2, 0));
    EXPECT_TRUE(PostMessage(a, 993, 3, 0));
    EXPECT_TRUE(PostMessage(a, 1100, 4, 0));
    MSG msg;
    // The range 992 to 1002 holds 1001 for b and 993 for a. Without a window filter the earlier
    // post wins, and PM_NOREMOVE keeps it for the third peek.
    ASSERT_TRUE(PeekMessage(&msg, 0, 992, 1002, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    ASSERT_TRUE(PeekMessage(&msg, a, 992, 1002, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
    ASSERT_TRUE(PeekMessage(&msg, 0, 992, 1002, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    EXPECT_FALSE(PeekMessage(&msg, 0, 992, 1002, PM_REMOVE));
    EXPECT_EQ(DispatchMessage(&msg), 7);
    // Left over are 15 and 1100, both outside the range, in the order they were posted.
    EXPECT_EQ(MessageQueue::DispatchAll(), 2u);
    ASSERT_EQ(g_seen.size(), 3u);
    EXPECT_EQ(g_seen[1].wParam, 1u);
    EXPECT_EQ(g_seen[2].wParam, 4u);
    EXPECT_TRUE(DestroyWindow(a));
    EXPECT_TRUE(DestroyWindow(b));
}

TEST_F(MessageQueueTest, ADestroyedWindowTakesItsMessagesAndGetsNoMore)
{
    const HWND a = CreateWindow("QueueTest", "", WS_POPUP);
    const HWND b = CreateWindow("QueueTest", "", WS_POPUP);
    EXPECT_TRUE(PostMessage(a, 1001, 1, 0));
    EXPECT_TRUE(PostMessage(b, 1001, 2, 0));
    EXPECT_TRUE(PostMessage(a, 1002, 3, 0));
    EXPECT_TRUE(DestroyWindow(a));
    EXPECT_FALSE(IsWindow(a));
    EXPECT_FALSE(PostMessage(a, 1001, 4, 0));
    EXPECT_FALSE(DestroyWindow(a));
    // Messages 1 and 3 went with their window; only the one for b remains.
    EXPECT_EQ(MessageQueue::GetCount(), 1u);
    EXPECT_EQ(MessageQueue::DispatchAll(), 1u);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].hwnd, b);
    EXPECT_EQ(CreateWindow("NoSuchClass", "", WS_POPUP), 0u);
    EXPECT_FALSE(RegisterClass("QueueTest", RecordProc));
    EXPECT_TRUE(DestroyWindow(b));
}

TEST_F(MessageQueueTest, FormatsAreNumberedByNameWithoutRegardToCase)
{
    const uint16_t native = RegisterClipboardFormat("Native");
    EXPECT_GE(native, 0xC000);
    EXPECT_EQ(RegisterClipboardFormat("NATIVE"), native);
    EXPECT_NE(RegisterClipboardFormat("OwnerLink"), native);
    EXPECT_EQ(RegisterClipboardFormat(""), 0);
}

} // namespace
