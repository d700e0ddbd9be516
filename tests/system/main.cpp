// The system services' tests draw on virtual devices (metafile playing, text), so they run
// with the Qt application of the window library's tests on the offscreen platform.
#include "toolkit/win/test/testseam.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    TestSeam::InitApplication(argc, argv);
    return RUN_ALL_TESTS();
}
