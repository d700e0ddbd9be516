/*
 * Checks the registry values RegisterDocumentType() writes and where it stops when a write fails.
 * The fixture gives RegDb a file of its own and remembers the working directory, because the
 * command value is built from that directory. The tests call the function and read the values back
 * through Query(); TearDown() then resets the fault counter, the directory and the registry file,
 * which would otherwise carry over into later tests.
 */
#include "app/registerdocumenttype.h"

#include "toolkit/system/regdb.h"
#include "toolkit/tools/direntry.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

std::string Query(const char* key)
{
    char buffer[512];
    int32_t length = sizeof buffer;
    if (RegQueryValue(HKEY_CLASSES_ROOT, key, buffer, &length) != REG_SUCCESS)
        return "<none>";
    return buffer;
}

class RegisterDocumentTypeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id in the name keeps test processes running at the same time off each
        // other's file.
        m_file = DirEntry::GetTempDir().Join(String("tabrix_doctype_") + String(int32_t(getpid())));
        RegDb::SetFile(m_file.GetFull());
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        m_cwd = cwd;
    }
    void TearDown() override
    {
        RegDb::FailChangeAfter(0);
        ASSERT_EQ(chdir(m_cwd.c_str()), 0);
        (void)m_file.Kill();
        RegDb::SetFile(String()); // later starts register in memory
    }
    DirEntry m_file;
    std::string m_cwd;
};

TEST_F(RegisterDocumentTypeTest, WritesTheThreeValuesForTheWorkingDirectory)
{
    ASSERT_EQ(chdir("/tmp"), 0);
    EXPECT_TRUE(RegisterDocumentType());
    EXPECT_TRUE(RegisterDocumentType()); // a second run leaves the same values
    EXPECT_EQ(Query(".TB"), "TabrixSheet");
    EXPECT_EQ(Query("TabrixSheet"), "Tabrix");
    EXPECT_EQ(Query("TabrixSheet\\shell\\open\\command"), "/tmp\\tbx.exe %1");
    EXPECT_EQ(RegDb::GetOpenHandleCount(), 0u);

    // Started elsewhere, the command names that directory.
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_TRUE(RegisterDocumentType());
    EXPECT_EQ(Query("TabrixSheet\\shell\\open\\command"), "/\\tbx.exe %1");
}

TEST_F(RegisterDocumentTypeTest, StopsAtTheFirstValueThatFails)
{
    // 1 creates the key; 2 is ".TB", 3 "TabrixSheet", 4 the command.
    for (int failing = 1; failing <= 4; ++failing) {
        // Each round needs an empty registry, or values written in the round before would satisfy
        // the checks.
        RegDb::SetFile(String()); // in memory, empty
        RegDb::FailChangeAfter(failing);
        EXPECT_FALSE(RegisterDocumentType()) << failing;
        EXPECT_EQ(RegDb::GetOpenHandleCount(), 0u) << failing;
        // With failing at 3, ".TB" is already written while "TabrixSheet" and the command are
        // still missing.
        EXPECT_EQ(Query(".TB") == "TabrixSheet", failing > 2) << failing;
        EXPECT_EQ(Query("TabrixSheet") == "Tabrix", failing > 3) << failing;
        EXPECT_EQ(Query("TabrixSheet\\shell\\open\\command"), "<none>") << failing;
    }
}

} // namespace
