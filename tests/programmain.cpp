// The tests of code that shows the program's texts ("!NA!", "AND", the status texts of the
// file filters) run with the program's resources installed, as the application installs them
// at its start.
#include "resources/resources.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    InstallResources();
    return RUN_ALL_TESTS();
}
