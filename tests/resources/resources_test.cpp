#include "resources/resources.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// The string table is looked up by binary search, so it must stay sorted by number without
// duplicates; several people append to it by hand.
TEST(Resources, StringTableIsSortedWithoutDuplicates)
{
    // The source tree: from the test environment, else from where this file was compiled.
    const char* source = std::getenv("TABRIX_SOURCE_DIR");
    std::string root = source ? source : "";
    if (root.empty()) {
        root = __FILE__;
        root.erase(root.rfind("/tests/resources/"));
    }
    std::ifstream in(root + "/resources/strings.cpp");
    ASSERT_TRUE(in.good()) << root;
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    const size_t begin = all.find("STRINGS[] = {");
    ASSERT_NE(begin, std::string::npos);
    const size_t end = all.find("\n};", begin);
    ASSERT_NE(end, std::string::npos);
    const std::string table = all.substr(begin, end - begin);

    // Each entry starts with "{" and its number; "{" inside texts is not followed by digits
    // and a comma in this table's style, and the opening brace of the array has no digits.
    std::vector<long> ids;
    for (size_t pos = table.find('{'); pos != std::string::npos; pos = table.find('{', pos + 1)) {
        size_t i = pos + 1;
        while (i < table.size() && table[i] == ' ')
            ++i;
        const size_t digits = i;
        while (i < table.size() && std::isdigit(static_cast<unsigned char>(table[i])))
            ++i;
        if (i > digits && i < table.size() && table[i] == ',')
            ids.push_back(std::stol(table.substr(digits, i - digits)));
    }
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
