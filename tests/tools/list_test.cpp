/*
 * Checks a list of pointers that carries its own current position. First, Last, Next and Prev move
 * that position, while inserting and removing adjust it so that it stays on the same object. The
 * list hands back pointers and the objects here live on the stack, so it must not delete them.
 */
#include "toolkit/tools/list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Stepping past the last object drops the current position, so a walked list has no current object
// afterwards.
std::vector<int> Walk(List<int>& list)
{
    std::vector<int> out;
    for (int* p = list.First(); p; p = list.Next())
        out.push_back(*p);
    return out;
}

} // namespace

TEST(List, InsertsRemovesAndFinds)
{
    int a = 1, b = 2, c = 3, d = 4;
    List<int> list;
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list.GetCurObject(), nullptr);
    list.Insert(&a);
    EXPECT_EQ(list.GetCurObject(), &a); // the first object becomes current
    list.Insert(&c);
    list.Insert(&b, 1);
    list.Insert(&d, 99); // past the end appends
    EXPECT_EQ(Walk(list), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(list.GetPos(&c), 2u);
    EXPECT_EQ(list.GetPos(nullptr), LIST_ENTRY_NOTFOUND);
    EXPECT_EQ(list.GetObject(4), nullptr);
    EXPECT_EQ(list.Remove(0), &a); // an int literal picks the position
    EXPECT_EQ(list.Remove(&d), &d);
    EXPECT_EQ(list.Remove(&d), nullptr);
    // With an unsigned or negative number the position form is chosen, and a position outside the
    // list removes nothing.
    EXPECT_EQ(list.Remove(7u), nullptr);
    EXPECT_EQ(list.Remove(-1), nullptr);
    EXPECT_EQ(Walk(list), (std::vector<int>{2, 3}));
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.GetCurPos(), LIST_ENTRY_NOTFOUND);
}

TEST(List, CurrentPositionFollowsItsObject)
{
    int v[5] = {0, 1, 2, 3, 4};
    List<int> list;
    for (int& x : v)
        list.Insert(&x);
    EXPECT_EQ(list.Last(), &v[4]);
    EXPECT_EQ(list.Prev(), &v[3]);
    // This pointer is now in the list twice, which is allowed; the current index moves from 3 to
    // 4.
    list.Insert(&v[0], 0); // before the current object
    EXPECT_EQ(list.GetCurObject(), &v[3]);
    EXPECT_EQ(list.GetCurPos(), 4u);
    list.Remove(uint32_t(0));
    EXPECT_EQ(list.GetCurObject(), &v[3]);
    EXPECT_EQ(list.Remove(), &v[3]); // the current one: its successor follows
    EXPECT_EQ(list.GetCurObject(), &v[4]);
    EXPECT_EQ(list.Remove(), &v[4]); // at the end: the predecessor
    EXPECT_EQ(list.GetCurObject(), &v[2]);
    // Running off the end clears the position, so Prev cannot step back in and First is needed.
    EXPECT_EQ(list.Next(), nullptr);
    EXPECT_EQ(list.GetCurPos(), LIST_ENTRY_NOTFOUND);
    EXPECT_EQ(list.Prev(), nullptr);
    EXPECT_EQ(list.First(), &v[0]);
    EXPECT_EQ(list.Prev(), nullptr);
}
