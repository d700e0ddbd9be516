/*
 * Checks DirEntry first as pure path text, then on real files. The text tests cover splitting,
 * extensions, absolute paths and the exact bytes of a name. The file tests work in a fresh
 * temporary directory and remove what they made, in an order that empties the directory before it
 * is deleted.
 */
#include "toolkit/tools/direntry.h"

#include "toolkit/tools/stream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

TEST(DirEntry, SplitsPaths)
{
    struct Case
    {
        const char* path;
        const char* name;
        const char* base;
        const char* extension;
        const char* dir;
    };
    // Only the last dot of the last component separates an extension. A dot at its start belongs
    // to the name, and one in a directory is ignored. A final slash is dropped, and a bare name
    // has "." as its directory.
    const Case cases[] = {
        {"/home/ann/book.tbx", "book.tbx", "book", "tbx", "/home/ann"},
        {"book.tbx", "book.tbx", "book", "tbx", "."},
        {"/x", "x", "x", "", "/"},
        {"/", "", "", "", "/"},
        {"a/b.c/file", "file", "file", "", "a/b.c"},
        {"/tmp/.profile", ".profile", ".profile", "", "/tmp"},
        {"/tmp/archive.tar.gz", "archive.tar.gz", "archive.tar", "gz", "/tmp"},
        {"/tmp/trailing.", "trailing.", "trailing", "", "/tmp"},
        {"/tmp/dir/", "dir", "dir", "", "/tmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const DirEntry entry{String(c.path)};
        EXPECT_EQ(entry.GetName(), String(c.name));
        EXPECT_EQ(entry.GetBase(), String(c.base));
        EXPECT_EQ(entry.GetExtension(), String(c.extension));
        EXPECT_EQ(entry.GetPath().GetFull(), String(c.dir));
    }
}

TEST(DirEntry, ChangesTheExtension)
{
    DirEntry entry(String("/tmp/book.wk1"));
    entry.SetExtension(String("tbx"));
    EXPECT_EQ(entry.GetFull(), String("/tmp/book.tbx"));
    // Removing the extension takes the dot away as well; setting one again puts it back.
    entry.SetExtension(String());
    EXPECT_EQ(entry.GetFull(), String("/tmp/book"));
    entry.SetExtension(String("csv"));
    EXPECT_EQ(entry.GetFull(), String("/tmp/book.csv"));
    EXPECT_EQ(DirEntry(String("/tmp")).Join(String("a.txt")).GetFull(), String("/tmp/a.txt"));
    // The root already ends in a slash, so no second one is added.
    EXPECT_EQ(DirEntry(String("/")).Join(String("a")).GetFull(), String("/a"));
}

TEST(DirEntry, MakesPathsAbsolute)
{
    DirEntry entry(String("sub/../x/./y.txt"));
    ASSERT_TRUE(entry.ToAbs());
    const String cwd = DirEntry::GetCurrentDir().GetFull();
    // When the tests run in the root directory, simply joining the texts would give "//x/y.txt",
    // so that case is expected separately.
    EXPECT_EQ(entry.GetFull(), cwd == String("/") ? String("/x/y.txt") : cwd + "/x/y.txt");
    // Three steps up from a depth of two: the surplus ".." stays at the root.
    DirEntry absolute(String("/a/b/../../../c"));
    ASSERT_TRUE(absolute.ToAbs());
    EXPECT_EQ(absolute.GetFull(), String("/c"));
}

// A path is the system's bytes: UTF-8, characters Windows-1252 lacks and bytes that are no
// UTF-8 at all reach the system as they came, and two different names stay two.
TEST(DirEntry, KeepsTheSystemsBytes)
{
    // In order: valid UTF-8 with an umlaut and a euro sign, a character outside Windows-1252, and
    // two names that are not valid UTF-8.
    for (const char* path : {"/tmp/M\xC3\xBCller \xE2\x82\xAC.txt", "/tmp/\xE4\xB8\xAD.tb",
                             "/tmp/M\xFCller.tb", "/tmp/\xFF\xFE.csv"}) {
        const DirEntry entry{String(path)};
        EXPECT_EQ(entry.GetSystemPath(), path);
        EXPECT_EQ(DirEntry::FromSystemPath(path), entry);
    }
    // Neither character exists in Windows-1252. If both were turned into the same substitute, two
    // different files would share one name.
    EXPECT_NE(DirEntry::FromSystemPath("/\xE4\xB8\xAD"), DirEntry::FromSystemPath("/\xE5\x9B\xBD"));
}

TEST(DirEntry, WorksOnTheFileSystem)
{
    std::string pattern = DirEntry::GetTempDir().GetSystemPath() + "/tktools_XXXXXX";
    // mkdtemp replaces the X characters in the string itself, so pattern holds the real directory
    // name from here on.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const DirEntry dir = DirEntry::FromSystemPath(pattern);
    EXPECT_TRUE(dir.Exists());
    EXPECT_TRUE(dir.IsDirectory());

    // True only if opening, writing and closing all succeed, since buffered data may fail to reach
    // the disk as late as the close.
    auto write = [](const DirEntry& file, const char* text) {
        FileStream out;
        return out.OpenWrite(file.GetFull()) && out.WriteCString(String(text)) && out.Close();
    };
    // A file that cannot be read gives "?", which differs from both texts written below.
    auto read = [](const DirEntry& file) {
        FileStream in;
        String text;
        return in.OpenRead(file.GetFull()) && in.ReadCString(text, 100) ? text : String("?");
    };
    const DirEntry target = dir.Join(String("book.tbx"));
    const DirEntry temp = dir.Join(String("book.tmp"));
    ASSERT_TRUE(write(target, "old"));
    ASSERT_TRUE(write(temp, "new"));
    EXPECT_FALSE(target.IsDirectory());
    ASSERT_TRUE(temp.MoveTo(target)); // replaces the old file
    EXPECT_FALSE(temp.Exists());
    EXPECT_EQ(read(target), String("new"));
    EXPECT_FALSE(temp.MoveTo(target)); // nothing to move: the target stays
    EXPECT_EQ(read(target), String("new"));

    const DirEntry sub = dir.Join(String("sub"));
    EXPECT_TRUE(sub.MakeDir());
    // A directory that already exists is a failure, not a silent success.
    EXPECT_FALSE(sub.MakeDir());
    // Kill removes directories as well as files, and reports failure when there is nothing to
    // remove.
    EXPECT_TRUE(sub.Kill());
    EXPECT_TRUE(target.Kill());
    EXPECT_FALSE(target.Kill());
    EXPECT_FALSE(target.Exists());
    EXPECT_TRUE(dir.Kill());
}

TEST(DirEntry, TempDirFollowsTmpdir)
{
    const char* saved = std::getenv("TMPDIR");
    // Copied, because the pointer from getenv may no longer be valid once setenv changes the
    // variable.
    const std::string savedValue = saved ? saved : "";
    setenv("TMPDIR", "/var/tmp", 1);
    EXPECT_EQ(DirEntry::GetTempDir().GetFull(), String("/var/tmp"));
    unsetenv("TMPDIR");
    EXPECT_EQ(DirEntry::GetTempDir().GetFull(), String("/tmp"));
    // If the variable was not set before, the unsetenv above has already restored that state.
    if (saved)
        setenv("TMPDIR", savedValue.c_str(), 1);
}
