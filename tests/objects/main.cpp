// The sheet objects' tests run with one application object and a Qt application on the
// offscreen platform; objects lie on plain windows there, without the program's frame.
#include "toolkit/win/mdiapplication.h"
#include "toolkit/win/testseam.h"

#include <gtest/gtest.h>

namespace {

class TestApplication : public MDIApplication
{
public:
    void Main(int, char*[]) override {}
};

TestApplication g_application;

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    TestSeam::InitApplication(argc, argv);
    return RUN_ALL_TESTS();
}
