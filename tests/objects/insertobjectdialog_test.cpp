/*
 * Checks which registered classes the insert dialog lists and which class it reports once OK is
 * pressed. Fill writes the class entries, a dialog built afterwards has its list ready at once,
 * and a queued modal answer presses OK by calling SelectHdl while Execute runs. The answer must
 * therefore be queued before Execute, and the chosen class is read after it.
 */
#include "objects/insertobjectdialog.h"

#include "toolkit/system/regdb.h"
#include "toolkit/win/test/testseam.h"

#include <gtest/gtest.h>

namespace {

void Set(const char* key, const char* value)
{
    // A failed assertion leaves only this helper, not the test that called it.
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, key, REG_SZ, value, 1000), REG_SUCCESS);
}

class InsertObjectDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegDb::SetFile(String());
        TestSeam::ClearModalLog();
    }
    void TearDown() override { RegDb::SetFile(String()); }
    void Fill()
    {
        Set(".txt\\protocol\\StdFileEditing\\server", "x");
        Set("A", "Alpha");
        Set("A\\protocol\\StdFileEditing\\server", "a");
        Set("B", "Beta");
        Set("C", "Alpha");
        Set("C\\protocol\\StdFileEditing\\server", "c");
        Set("D\\protocol\\StdFileEditing\\server", "d");
        Set("E", "Echo");
        Set("E\\protocol\\StdFileEditing\\server", "e");
    }
};

TEST_F(InsertObjectDialogTest, ListsServerClassesUpToOneWithoutDescription)
{
    Fill();
    InsertObjectDialog dialog(String("New Object"));
    // Of the six keys only A and C are listed: .txt is passed over, B has no server, and D has a
    // server but no description, which ends the list before the complete E.
    ASSERT_EQ(dialog.GetEntryCount(), 2);
    EXPECT_EQ(dialog.GetEntry(0), String("Alpha"));
    EXPECT_EQ(dialog.GetEntry(1), String("Alpha"));
    EXPECT_EQ(dialog.GetText(), String("New Object"));
    // The first entry stands chosen: OK alone takes its class.
    TestSeam::PushModalAnswer(
        ModalAnswer{0, [&](const ModalRun&) { (void)dialog.SelectHdl(nullptr); }});
    (void)dialog.Execute();
    EXPECT_EQ(dialog.GetChosenClass(), String("A"));
}

// A and C share one description, so position 1 must give A as well.
TEST_F(InsertObjectDialogTest, EitherOfTwoEqualDescriptionsChoosesTheFirstClass)
{
    Fill();
    for (uint16_t pos : {0, 1}) {
        InsertObjectDialog dialog(String("New Object"));
        TestSeam::PushModalAnswer(ModalAnswer{0, [&](const ModalRun&) {
                                                  dialog.SelectEntryPos(pos);
                                                  (void)dialog.SelectHdl(nullptr);
                                              }});
        (void)dialog.Execute();
        EXPECT_EQ(dialog.GetChosenClass(), String("A")) << pos;
    }
}

TEST_F(InsertObjectDialogTest, OkWithoutChoiceOrWithoutClassesChoosesNothing)
{
    for (const bool filled : {true, false}) {
        if (filled)
            Fill();
        else
            RegDb::SetFile(String());
        InsertObjectDialog dialog(String("New Object"));
        TestSeam::PushModalAnswer(ModalAnswer{0, [&](const ModalRun&) {
                                                  // Takes the selection off the first entry, which
                                                  // would otherwise stand chosen.
                                                  dialog.SelectEntryPos(0, false);
                                                  (void)dialog.SelectHdl(nullptr);
                                              }});
        EXPECT_EQ(dialog.Execute(), 0);
        EXPECT_EQ(dialog.GetChosenClass(), String()) << filled;
    }
}

} // namespace
