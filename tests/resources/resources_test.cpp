#include "resources/resources.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

// The string table is looked up by binary search, so it must stay sorted by number without
// duplicates; several people append to it by hand.
TEST(Resources, StringTableIsSortedWithoutDuplicates)
{
    std::vector<long> ids;
    for (const ResString& entry : RES_STRINGS)
        ids.push_back(entry.id);
    ASSERT_FALSE(ids.empty());
    for (size_t i = 1; i < ids.size(); ++i)
        EXPECT_LT(ids[i - 1], ids[i]) << "entry " << i << " (id " << ids[i] << ") out of order";

    // Every listed string is found, and nothing that is not listed.
    const std::set<long> listed(ids.begin(), ids.end());
    int found = 0;
    for (long id = 0; id <= 65535; ++id) {
        const char* s = FindResString(static_cast<uint16_t>(id));
        EXPECT_EQ(s != nullptr, listed.count(id) == 1) << "id " << id;
        found += s != nullptr;
    }
    EXPECT_EQ(found, static_cast<int>(listed.size()));
}
