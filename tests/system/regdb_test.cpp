/*
 * Checks the registration database through its Windows-style calls and through the text file
 * behind it. Each test gets its own path in /tmp with no file there at first, and RegDb::SetFile
 * makes the database read that path afresh, which the tests use as a restart. The failure counter
 * and the file name are static state of RegDb, so TearDown has to reset them for the tests that
 * follow.
 */
#include "toolkit/system/regdb.h"

#include "toolkit/tools/direntry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

class RegDbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkstemp writes the final name into this array, so it must be modifiable and end in the
        // six X characters.
        char name[] = "/tmp/regdb_testXXXXXX";
        const int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        close(fd);
        m_file = name;
        // Only the unique name is wanted. With the file removed, the database starts from a
        // missing file.
        std::remove(m_file.c_str());
        RegDb::SetFile(String(m_file.c_str()));
    }
    void TearDown() override
    {
        RegDb::FailChangeAfter(0);
        RegDb::SetFile(String());
        std::remove(m_file.c_str());
    }
    // Folds every error into "<fail>", so tests that care about the exact code call RegQueryValue
    // themselves. Values are limited to what fits in 128 bytes.
    static std::string Query(HKEY key, const char* subKey)
    {
        char buffer[128];
        int32_t length = sizeof buffer;
        if (RegQueryValue(key, subKey, buffer, &length) != REG_SUCCESS)
            return "<fail>";
        return buffer;
    }
    void WriteFile(const std::string& text)
    {
        FILE* f = std::fopen(m_file.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        // Setting the same name again makes the database drop what it holds and load the new text.
        RegDb::SetFile(String(m_file.c_str()));
    }

    std::string m_file;
};

TEST_F(RegDbTest, CreateSetQueryEnumerateAndClose)
{
    HKEY key = 0;
    // One call makes all three levels; the checks below find "Sheet" and "Sheet\shell" without
    // creating them separately.
    ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "Sheet\\shell\\open", &key), REG_SUCCESS);
    EXPECT_EQ(RegSetValue(key, "command", REG_SZ, "run %1", 6), REG_SUCCESS);
    EXPECT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "Sheet", REG_SZ, "A sheet", 7), REG_SUCCESS);
    EXPECT_EQ(RegSetValue(HKEY_CLASSES_ROOT, ".TB", REG_SZ, "Sheet", 5), REG_SUCCESS);
    EXPECT_EQ(Query(HKEY_CLASSES_ROOT, "sheet\\SHELL\\open\\command"), "run %1"); // any case
    EXPECT_EQ(Query(key, "command"), "run %1");
    EXPECT_EQ(Query(HKEY_CLASSES_ROOT, "Sheet"), "A sheet");

    // A key without a value and a missing key both fail, differently.
    char buffer[16];
    int32_t length = sizeof buffer;
    EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "Sheet\\shell", buffer, &length),
              REG_ERROR_CANTREAD);
    EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "Nothing", buffer, &length), REG_ERROR_BADKEY);

    // Children in the order they were made; the spelling of the first creation is kept.
    char name[8];
    ASSERT_EQ(RegEnumKey(HKEY_CLASSES_ROOT, 0, name, sizeof name), REG_SUCCESS);
    EXPECT_STREQ(name, "Sheet");
    ASSERT_EQ(RegEnumKey(HKEY_CLASSES_ROOT, 1, name, sizeof name), REG_SUCCESS);
    EXPECT_STREQ(name, ".TB");
    // An index past the last child is an error, which is how an enumeration finds its end.
    EXPECT_EQ(RegEnumKey(HKEY_CLASSES_ROOT, 2, name, sizeof name), REG_ERROR_BADKEY);

    EXPECT_EQ(RegDb::GetOpenHandleCount(), 1u);
    EXPECT_EQ(RegCloseKey(key), REG_SUCCESS);
    // A closed handle is refused by later calls, including a second close.
    EXPECT_EQ(RegCloseKey(key), REG_ERROR_BADKEY);
    EXPECT_EQ(RegSetValue(key, "command", REG_SZ, "x", 1), REG_ERROR_BADKEY);
    EXPECT_EQ(RegDb::GetOpenHandleCount(), 0u);
}

TEST_F(RegDbTest, ValuesAreCutToTheirLengthAndTheCallersBuffer)
{
    EXPECT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "K", REG_SZ, "abcdef", 3), REG_SUCCESS);
    EXPECT_EQ(Query(HKEY_CLASSES_ROOT, "K"), "abc");
    // Filled without a NUL, so the string comparison holds only if the call terminates its output.
    char small[3] = {'x', 'x', 'x'};
    int32_t length = sizeof small;
    ASSERT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "K", small, &length), REG_SUCCESS);
    // "abc" needs 4 bytes but only 3 are there: two characters and the NUL are written, and the
    // call still succeeds.
    EXPECT_STREQ(small, "ab");
    EXPECT_EQ(length, 3);
    // Exactly enough for "K" and its NUL.
    char name[2];
    ASSERT_EQ(RegEnumKey(HKEY_CLASSES_ROOT, 0, name, sizeof name), REG_SUCCESS);
    EXPECT_STREQ(name, "K");
    EXPECT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "K", 7, "abc", 3), REG_ERROR_INVALID_PARAMETER);
}

TEST_F(RegDbTest, TheTreeSurvivesARestartWithAwkwardBytes)
{
    // The tab, the percent sign and the line break all have a meaning in the file's own format, so
    // they must be escaped when written. "%20" is literal text here and must not come back as a
    // blank.
    const char value[] = "tab\there%20100%\nnew line \xB4";
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "A\\B", REG_SZ, value, sizeof value - 1), REG_SUCCESS);
    // An empty value is not the same as no value: after the reload the query succeeds with an
    // empty text.
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "A", REG_SZ, "", 0), REG_SUCCESS);
    RegDb::SetFile(String(m_file.c_str())); // read again from the file
    EXPECT_EQ(Query(HKEY_CLASSES_ROOT, "A\\B"), value);
    EXPECT_EQ(Query(HKEY_CLASSES_ROOT, "A"), "");
}

TEST_F(RegDbTest, AFailedChangeStopsAndChangesNothing)
{
    // The count includes the failing change: the first one passes and the second fails. The
    // failure happens once, so the third attempt succeeds.
    RegDb::FailChangeAfter(2);
    EXPECT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "One", REG_SZ, "1", 1), REG_SUCCESS);
    EXPECT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "Two", REG_SZ, "2", 1), REG_ERROR_CANTWRITE);
    EXPECT_EQ(Query(HKEY_CLASSES_ROOT, "Two"), "<fail>");
    EXPECT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "Two", REG_SZ, "2", 1), REG_SUCCESS);
}

TEST_F(RegDbTest, DeletedKeysAndTheirOpenHandlesAreGone)
{
    HKEY key = 0;
    ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "A\\B", &key), REG_SUCCESS);
    // Removes the whole subtree, and the name matches in any case.
    EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "a"), REG_SUCCESS);
    EXPECT_EQ(RegSetValue(key, nullptr, REG_SZ, "x", 1), REG_ERROR_BADKEY);
    // The failed open must leave key untouched, because the old handle in it is used again below.
    EXPECT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "A", &key), REG_ERROR_BADKEY);
    // A handle stands for its path: once the key is there again, the handle reaches it.
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "a\\b", REG_SZ, "again", 5), REG_SUCCESS);
    EXPECT_EQ(Query(key, nullptr), "again");
    // Without a subkey name the call applies to the key of the handle itself.
    EXPECT_EQ(RegDeleteKey(key, nullptr), REG_SUCCESS);
    EXPECT_EQ(Query(key, nullptr), "<fail>");
    RegCloseKey(key);
}

TEST_F(RegDbTest, AMalformedFileKeepsWhatIsReadable)
{
    std::string text = "TABRIX-REGDB 1\n";
    text += "V Good\tvalue\n";
    text += "V Bad%zzname\tx\n"; // broken escape
    text += "V Cut%4\tx\n";      // escape at the end
    text += "X what\n";          // unknown kind
    text += "K\n";               // no path
    text += "V NoTab\n";         // value line without value
    text += "V " + std::string(300, 'n') + "\tlong name\n";
    text += "V A\\\\\\B\tempty names are skipped\n";
    text += "V Nul%00x\tx\n"; // NUL in a name
    // Unlike in a name, a NUL in a value does not discard the line; the query just ends there.
    text += "V Value\tend%00hidden\n";
    text += "V Tail\tno newline"; // last line without newline is not read
    WriteFile(text);
    EXPECT_EQ(Query(HKEY_CLASSES_ROOT, "Good"), "value");
    EXPECT_EQ(Query(HKEY_CLASSES_ROOT, "A\\B"), "empty names are skipped");
    EXPECT_EQ(Query(HKEY_CLASSES_ROOT, "Value"), "end");
    char name[16];
    int count = 0;
    while (RegEnumKey(HKEY_CLASSES_ROOT, count, name, sizeof name) == REG_SUCCESS)
        ++count;
    // The readable lines leave Good, A and Value at the top level. A larger count means that a
    // broken line was accepted, a smaller one that loading stopped early.
    EXPECT_EQ(count, 3);
}

TEST_F(RegDbTest, AFileOfAnotherKindStartsEmpty)
{
    // The second line would be valid by itself; the first line alone decides that the file is not
    // read.
    WriteFile("[SETUP]\nV Good\tvalue\n");
    EXPECT_EQ(Query(HKEY_CLASSES_ROOT, "Good"), "<fail>");
}

} // namespace
