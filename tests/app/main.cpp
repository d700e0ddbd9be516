// The application's tests run with the program's own application object, started as the
// program starts it (frame, menus, compiler, writer, a first sheet), on the offscreen platform.
#include "app/sheetapplication.h"
#include "toolkit/system/regdb.h"
#include "toolkit/tools/direntry.h"
#include "toolkit/win/test/testseam.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

SheetApplication g_application;

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    TestSeam::InitApplication(argc, argv);
    // The start registers the document type: into a file of the test run, not the user's.
    // Test cases run as parallel processes, so each has a file of its own.
    const DirEntry regDb =
        DirEntry::GetTempDir().Join(String("tabrix_regdb_") + String(int32_t(getpid())));
    RegDb::SetFile(regDb.GetFull());
    char* words[] = {argv[0]};
    if (!g_application.Start(1, words))
        return 1;
    const int result = RUN_ALL_TESTS();
    g_application.Stop();
    (void)regDb.Kill();
    return result;
}
