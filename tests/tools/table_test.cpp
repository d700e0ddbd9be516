/*
 * Checks a table that maps 32-bit keys to object pointers and keeps them in ascending key order.
 * The tests use addresses of local ints as objects, so a result shows which insertion it came
 * from. The table also has a current position, set by First, Last, Next and Seek and read by
 * GetCurKey and GetCurObject. That position must stay with its entry when others are added or
 * removed. Further tests compare the table with std::set, make an allocation fail and move a
 * table.
 */
#include "toolkit/tools/table.h"

#include "toolkit/tools/memory.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

TEST(Table, KeepsKeyOrderAndRefusesDuplicates)
{
    int v[6];
    Table<int> table;
    // Both ends of the key range are included, out of order. Key i goes with v[i], so the smallest
    // key, 0, owns v[4].
    const uint32_t keys[] = {50, 10, 0xFFFFFFFF, 30, 0, 20};
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(table.Insert(keys[i], &v[i]));
    EXPECT_FALSE(table.Insert(30, &v[0])); // duplicate: refused, table unchanged
    EXPECT_EQ(table.Get(30), &v[3]);
    EXPECT_EQ(table.Count(), 6u);

    std::vector<uint32_t> walked;
    for (int* p = table.First(); p; p = table.Next())
        walked.push_back(table.GetCurKey());
    EXPECT_EQ(walked, (std::vector<uint32_t>{0, 10, 20, 30, 50, 0xFFFFFFFF}));
    EXPECT_EQ(table.GetKey(5), 0xFFFFFFFFu);
    EXPECT_EQ(table.GetObject(0), &v[4]);
    EXPECT_EQ(table.GetObject(6), nullptr);
    EXPECT_EQ(table.Last(), &v[2]);

    EXPECT_EQ(table.Seek(11), &v[5]); // first key >= 11
    EXPECT_EQ(table.GetCurKey(), 20u);
    EXPECT_EQ(table.Seek(51), &v[2]);
    EXPECT_EQ(table.Get(40), nullptr);
    EXPECT_FALSE(table.IsKeyValid(40));
    EXPECT_TRUE(table.IsKeyValid(0));

    EXPECT_EQ(table.Remove(10), &v[1]);
    EXPECT_EQ(table.Remove(10), nullptr);
    // Replace returns the object that was there before, and nullptr when the key is missing.
    EXPECT_EQ(table.Replace(20, &v[0]), &v[5]);
    EXPECT_EQ(table.Get(20), &v[0]);
    EXPECT_EQ(table.Replace(21, &v[0]), nullptr);
    table.Clear();
    EXPECT_EQ(table.Count(), 0u);
    EXPECT_EQ(table.First(), nullptr);
}

TEST(Table, CurrentPositionFollowsItsEntry)
{
    int v[4];
    Table<int> table;
    ASSERT_TRUE(table.Insert(10, &v[0]));
    ASSERT_TRUE(table.Insert(20, &v[1]));
    ASSERT_TRUE(table.Insert(30, &v[2]));
    table.Seek(20);
    // The new key shifts 20 from index 1 to index 2, so a position kept as a bare index would now
    // point at 10.
    ASSERT_TRUE(table.Insert(5, &v[3])); // before the current entry
    EXPECT_EQ(table.GetCurKey(), 20u);
    table.Remove(10);
    EXPECT_EQ(table.GetCurKey(), 20u);
    table.Remove(20); // the current one: its successor follows
    EXPECT_EQ(table.GetCurKey(), 30u);
    // The last entry has no successor, so nothing is current afterwards.
    table.Remove(30);
    EXPECT_EQ(table.GetCurObject(), nullptr);
}

// A random mix of operations against std::set: order, lookups and counts stay right.
TEST(Table, AgreesWithAReferenceUnderRandomUse)
{
    // The fixed seed makes each run use the same sequence, so a failure can be repeated.
    std::mt19937 random(7);
    Table<int> table;
    std::set<uint32_t> reference;
    int dummy = 0;
    for (int i = 0; i < 20000; ++i) {
        // With 3000 keys for 20000 steps, keys recur often enough to exercise duplicates,
        // successful removals and misses.
        const uint32_t key = random() % 3000;
        switch (random() % 3) {
        case 0:
            // The set's insert reports false for a duplicate, just as the table does.
            EXPECT_EQ(table.Insert(key, &dummy), reference.insert(key).second);
            break;
        case 1:
            EXPECT_EQ(table.Remove(key) != nullptr, reference.erase(key) == 1);
            break;
        default:
            EXPECT_EQ(table.Get(key) != nullptr, reference.count(key) == 1);
        }
    }
    ASSERT_EQ(table.Count(), reference.size());
    uint32_t index = 0;
    for (uint32_t key : reference)
        ASSERT_EQ(table.GetKey(index++), key);
}

TEST(Table, InsertFailsCleanlyWithoutMemory)
{
    int v = 0;
    Table<int> table;
    for (uint32_t k = 0; k < 8; ++k)
        ASSERT_TRUE(table.Insert(k, &v));
    // The eight entries must exactly fill the current storage, so that the ninth insert has to
    // allocate. GetInjected confirms that it did; a different growth step would need another count
    // here.
    AllocFaults faults(1); // the next growth fails
    EXPECT_FALSE(table.Insert(100, &v));
    EXPECT_EQ(faults.GetInjected(), 1);
    EXPECT_EQ(table.Count(), 8u);
    EXPECT_EQ(table.Get(7), &v);
    // The single fault is used up, so the same insert now succeeds.
    EXPECT_TRUE(table.Insert(100, &v));
}

TEST(Table, Moves)
{
    int v = 0;
    Table<int> a;
    ASSERT_TRUE(a.Insert(1, &v));
    Table<int> b(std::move(a));
    EXPECT_EQ(b.Get(1), &v);
    EXPECT_EQ(a.Count(), 0u);
    Table<const int> constants;
    ASSERT_TRUE(constants.Insert(3, &v));
    EXPECT_EQ(constants.Get(3), &v);
}
