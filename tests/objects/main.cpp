// The sheet objects' tests run with one application object and a Qt application on the
// offscreen platform and the program's resources; objects lie on plain windows there, without
// the program's frame.
#include "resources/resources.h"
#include "toolkit/win/mdiapplication.h"
#include "toolkit/win/test/testseam.h"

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
    InstallResources();
    TestSeam::InitApplication(argc, argv);
    return RUN_ALL_TESTS();
}
