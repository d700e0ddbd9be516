// Saving through a new file on real files: modes and owners, links, what is no regular file,
// stale temporary files, folders that take no new file.
#include "diskfiles.h"

#include "files/savefile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace filetest;

namespace {

/// Saves text to target; SFE_NONE when it was saved, else why not.
SaveFileError Save(const fs::path& target, const std::string& text)
{
    SaveFile file;
    if (!file.Open(String(target.c_str())))
        return file.GetError();
    EXPECT_TRUE(file.GetStream().WriteBytes(text.data(), text.size()));
    return file.Commit() ? SFE_NONE : file.GetError();
}

class SaveFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() /
                ("tabrix_savefile_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        // Reachable by an ordinary user (OrdinaryUser), writable only by the owner.
        fs::permissions(m_dir, fs::perms(0755));
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path m_dir;
};

} // namespace

TEST_F(SaveFileTest, KeepsTheFilesModeOwnerAndGroup)
{
    const bool root = geteuid() == 0;
    for (const mode_t mode : {0600, 0640, 0604, 0664, 0751}) {
        SCOPED_TRACE(mode);
        const fs::path file = m_dir / "book.tb";
        WriteDiskFile(file, "old");
        ASSERT_EQ(chmod(file.c_str(), mode), 0);
        if (root) {
            ASSERT_EQ(chown(file.c_str(), 4321, 4322), 0);
        }
        ASSERT_EQ(Save(file, "new"), SFE_NONE);
        struct stat st;
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_EQ(st.st_uid, root ? 4321u : geteuid());
        if (root) {
            EXPECT_EQ(st.st_gid, 4322u);
        }
        EXPECT_EQ(ReadDiskFile(file), "new");
    }
    // A new file gets the mode any new file of the process gets.
    const mode_t umaskBefore = umask(027);
    SaveFile fresh;
    ASSERT_TRUE(fresh.Open(String((m_dir / "fresh.tb").c_str())));
    ASSERT_TRUE(fresh.Commit());
    umask(umaskBefore);
    EXPECT_EQ(fs::status(m_dir / "fresh.tb").permissions(), fs::perms(0640));
    // What was written is what a later look at the file finds, to the nanosecond.
    EXPECT_TRUE(fresh.GetWrittenStamp().exists);
    EXPECT_EQ(fresh.GetWrittenStamp(), FileStamp::OfPath(String((m_dir / "fresh.tb").c_str())));
}

// The file a link points to gets the new content; the link stays a link, pointing where it
// did. A link pointing nowhere yet makes the file it names.
TEST_F(SaveFileTest, WritesThroughSymbolicLinksAndKeepsThem)
{
    fs::create_directories(m_dir / "sub");
    WriteDiskFile(m_dir / "real.tb", "old");
    WriteDiskFile(m_dir / "sub/real.tb", "old");
    WriteDiskFile(m_dir / "sub/abs.tb", "old");
    struct Case
    {
        const char* link;
        std::string pointsTo;
        const char* file; // the file that gets the content, in m_dir
    };
    const Case cases[] = {
        {"a.tb", "real.tb", "real.tb"},
        {"b.tb", "sub/real.tb", "sub/real.tb"},
        {"c.tb", (m_dir / "sub/abs.tb").string(), "sub/abs.tb"},
        {"d.tb", "a.tb", "real.tb"}, // a link to a link
        {"e.tb", "sub/new.tb", "sub/new.tb"},
        {"sub/f.tb", "../real.tb", "real.tb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        fs::create_symlink(c.pointsTo, m_dir / c.link);
        ASSERT_EQ(Save(m_dir / c.link, std::string("new ") + c.link), SFE_NONE);
        EXPECT_TRUE(fs::is_symlink(m_dir / c.link));
        EXPECT_EQ(fs::read_symlink(m_dir / c.link).string(), c.pointsTo);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(m_dir / c.file)));
        EXPECT_EQ(ReadDiskFile(m_dir / c.file), std::string("new ") + c.link);
    }
    EXPECT_EQ(NamesIn(m_dir),
              (std::vector<std::string>{"a.tb", "b.tb", "c.tb", "d.tb", "e.tb", "real.tb", "sub"}));
    EXPECT_EQ(NamesIn(m_dir / "sub"),
              (std::vector<std::string>{"abs.tb", "f.tb", "new.tb", "real.tb"}));

    // Links in a ring name no file: nothing is written, nothing left behind.
    fs::create_symlink("ring2.tb", m_dir / "ring1.tb");
    fs::create_symlink("ring1.tb", m_dir / "ring2.tb");
    EXPECT_EQ(Save(m_dir / "ring1.tb", "new"), SFE_OPEN);
    EXPECT_TRUE(fs::is_symlink(m_dir / "ring1.tb"));
    EXPECT_EQ(NamesIn(m_dir).size(), 9u);
}

TEST_F(SaveFileTest, RefusesWhatIsNoRegularFile)
{
    ASSERT_EQ(mkfifo((m_dir / "pipe.tb").c_str(), 0644), 0);
    fs::create_directories(m_dir / "folder.tb");
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string sockPath = (m_dir / "socket.tb").string();
    ASSERT_LT(sockPath.size(), sizeof(address.sun_path));
    std::copy(sockPath.begin(), sockPath.end(), address.sun_path);
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    fs::create_symlink("pipe.tb", m_dir / "link.tb");
    struct Case
    {
        const char* name;
        fs::file_type type;
    };
    const Case cases[] = {
        {"pipe.tb", fs::file_type::fifo},
        {"folder.tb", fs::file_type::directory},
        {"socket.tb", fs::file_type::socket},
        {"link.tb", fs::file_type::fifo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Save(m_dir / c.name, "new"), SFE_NOT_REGULAR);
        EXPECT_EQ(fs::status(m_dir / c.name).type(), c.type);
    }
    close(sock);
    EXPECT_EQ(NamesIn(m_dir),
              (std::vector<std::string>{"folder.tb", "link.tb", "pipe.tb", "socket.tb"}));
}

// A save puts a new file in the old one's place: a second name (hard link) of the old file
// keeps the old content. The sheet window asks before that happens.
TEST_F(SaveFileTest, ReplacesAHardLinkedFileUnderThisNameOnly)
{
    WriteDiskFile(m_dir / "a.tb", "old");
    fs::create_hard_link(m_dir / "a.tb", m_dir / "b.tb");
    EXPECT_EQ(FileStamp::OfPath(String((m_dir / "a.tb").c_str())).linkCount, 2u);
    ASSERT_EQ(Save(m_dir / "a.tb", "new"), SFE_NONE);
    EXPECT_EQ(ReadDiskFile(m_dir / "a.tb"), "new");
    EXPECT_EQ(ReadDiskFile(m_dir / "b.tb"), "old");
    EXPECT_EQ(FileStamp::OfPath(String((m_dir / "b.tb").c_str())).linkCount, 1u);
}

// Whatever holds the first temporary name (a file left by a killed save, a link planted
// there) is neither opened nor changed, and the save goes on under another name.
TEST_F(SaveFileTest, StaleTemporaryFilesNeverStopASave)
{
    const fs::path temp = m_dir / SaveFile::GetTempName(0).GetStr();
    const fs::path victim = m_dir / "victim";
    struct Case
    {
        const char* what;
        bool link;
        bool victimExists;
    };
    const Case cases[] = {
        {"a stale file", false, false},
        {"a link to nothing", true, false},
        {"a link to a file", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(temp);
        fs::remove(victim);
        if (c.link)
            fs::create_symlink("victim", temp);
        else
            WriteDiskFile(temp, "stale");
        if (c.victimExists)
            WriteDiskFile(victim, "victim");
        for (int save = 0; save < 2; ++save) {
            ASSERT_EQ(Save(m_dir / "book.tb", "new " + std::to_string(save)), SFE_NONE);
        }
        EXPECT_EQ(ReadDiskFile(m_dir / "book.tb"), "new 1");
        EXPECT_EQ(fs::is_symlink(temp), c.link);
        EXPECT_EQ(fs::exists(victim), c.victimExists);
        EXPECT_EQ(ReadDiskFile(c.link ? victim : temp),
                  c.link ? (c.victimExists ? "victim" : "") : "stale");
        EXPECT_EQ(NamesIn(m_dir).size(), c.victimExists ? 3u : 2u);
    }
}

// A folder that takes no new file (a save's only safe way) is told apart from a file that may
// not be written and from a folder that does not exist; each leaves everything as it was.
TEST_F(SaveFileTest, TellsAFolderThatTakesNoNewFileFromOtherFailures)
{
    const fs::path locked = m_dir / "locked";
    fs::create_directories(locked);
    WriteDiskFile(locked / "book.tb", "old");
    fs::permissions(locked / "book.tb", fs::perms(0666));
    fs::permissions(locked, fs::perms(0555));
    WriteDiskFile(m_dir / "readonly.tb", "old");
    fs::permissions(m_dir / "readonly.tb", fs::perms(0444));
    struct Case
    {
        fs::path target;
        SaveFileError error;
    };
    const Case cases[] = {
        {locked / "book.tb", SFE_FOLDER},
        {locked / "new.tb", SFE_FOLDER},
        {m_dir / "readonly.tb", SFE_READ_ONLY},
        {m_dir / "missing" / "book.tb", SFE_OPEN},
    };
    {
        OrdinaryUser user;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.target.string());
            EXPECT_EQ(Save(c.target, "new"), c.error);
        }
    }
    EXPECT_EQ(ReadDiskFile(locked / "book.tb"), "old");
    EXPECT_EQ(NamesIn(locked), std::vector<std::string>{"book.tb"});
    EXPECT_EQ(ReadDiskFile(m_dir / "readonly.tb"), "old");
    EXPECT_EQ(NamesIn(m_dir), (std::vector<std::string>{"locked", "readonly.tb"}));
    fs::permissions(locked, fs::perms(0755));
}
