// The help window: topics and keywords as links, opened by a click or by Return on a link
// reached with Tab, and the way back.
#include "toolkit/win/help.h"
#include "toolkit/win/keycode.h"
#include "toolkit/win/test/testinput.h"
#include "toolkit/win/test/testseam.h"

#include <gtest/gtest.h>

namespace {

class HelpWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestSeam::ResetCounters();
        TestSeam::LetHelpOpen(true);
        m_help.AddTopic(1, String("Cells"), String("About cells."));
        m_help.AddTopic(2, String("Formulas"), String("About formulas."));
        m_help.AddKeyword(2, String("sum"));
        m_help.AddKeyword(1, String("value"));
        m_help.AddKeyword(2, String("value"));
        m_help.AddKeyword(7, String("nowhere")); // no such topic: not listed
    }
    void TearDown() override { TestSeam::ResetCounters(); }

    static void Key(uint16_t code)
    {
        TestInput::KeyToFocusWidget(code);
        TestSeam::ProcessEvents();
    }
    bool Click(const char* link)
    {
        const bool clicked = TestInput::ClickLink(String(link));
        TestSeam::ProcessEvents();
        return clicked;
    }
    uint32_t Shown() const { return m_help.GetShownPage(); }

    Help m_help;
};

TEST_F(HelpWindowTest, ClicksOpenTopicsAndKeywordsAndBackReturns)
{
    EXPECT_EQ(Shown(), 0u);
    ASSERT_TRUE(m_help.Start(HELP_INDEX));
    TestSeam::ProcessEvents();
    EXPECT_EQ(TestSeam::GetHelpCount(), 1u);
    EXPECT_EQ(Shown(), HELP_INDEX);
    ASSERT_TRUE(Click("Formulas"));
    EXPECT_EQ(Shown(), 2u);
    Key(KEY_BACKSPACE);
    EXPECT_EQ(Shown(), HELP_INDEX);
    // A keyword of one topic is a link to it; one of several topics names their titles.
    ASSERT_TRUE(Click("sum"));
    EXPECT_EQ(Shown(), 2u);
    Key(KEY_LEFT | KEY_MOD2);
    EXPECT_EQ(Shown(), HELP_INDEX);
    EXPECT_FALSE(Click("value"));
    EXPECT_FALSE(Click("nowhere"));
    // Back walks every page shown, and stops at the first.
    ASSERT_TRUE(Click("Cells"));
    ASSERT_TRUE(m_help.Start(HELP_HELPONHELP));
    EXPECT_EQ(Shown(), HELP_HELPONHELP);
    Key(KEY_BACKSPACE);
    EXPECT_EQ(Shown(), 1u);
    Key(KEY_BACKSPACE);
    EXPECT_EQ(Shown(), HELP_INDEX);
    Key(KEY_BACKSPACE);
    EXPECT_EQ(Shown(), HELP_INDEX);
    // An unknown topic shows the contents.
    ASSERT_TRUE(m_help.Start(99));
    EXPECT_EQ(Shown(), HELP_INDEX);
}

TEST_F(HelpWindowTest, ReturnOpensTheLinkReachedWithTab)
{
    ASSERT_TRUE(m_help.Start(HELP_INDEX));
    TestSeam::ProcessEvents();
    Key(KEY_TAB); // the first link: the first topic
    Key(KEY_RETURN);
    EXPECT_EQ(Shown(), 1u);
    Key(KEY_BACKSPACE);
    Key(KEY_TAB);
    Key(KEY_TAB); // the second topic
    Key(KEY_RETURN);
    EXPECT_EQ(Shown(), 2u);
}

} // namespace
