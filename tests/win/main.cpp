// The window library's tests run with one application object and a Qt application on the
// offscreen platform.
#include "tests/win/testapp.h"
#include "toolkit/win/mdiapplication.h"
#include "toolkit/win/test/testseam.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> g_words;

class TestApplication : public MDIApplication
{
public:
    void Main(int argc, char* argv[]) override
    {
        g_words.clear();
        for (int i = 0; i < argc; ++i)
            g_words.emplace_back(argv[i]);
    }
};

TestApplication g_application;

} // namespace

const std::vector<std::string>& TestMainWords()
{
    return g_words;
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    InstallTestResources();
    TestSeam::InitApplication(argc, argv);
    return RUN_ALL_TESTS();
}
