// The tools' tests run with a string table of their own: the library knows no program.
#include "toolkit/tools/resstring.h"

#include <gtest/gtest.h>

namespace {

constexpr ResString STRINGS[] = {
    {6102, "!NA!"},
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    SetResStrings(STRINGS);
    return RUN_ALL_TESTS();
}
