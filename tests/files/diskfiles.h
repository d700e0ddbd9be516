#pragma once
// Real files for tests: whole files read and written, the names in a folder, and file access
// with the rights of an ordinary user also when the tests run as root (whose rights would
// write into any folder and any file).
#include <sys/fsuid.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace filetest {

inline std::string ReadDiskFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteDiskFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

/// The names in a folder, sorted.
inline std::vector<std::string> NamesIn(const std::filesystem::path& dir)
{
    std::vector<std::string> names;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

/// Until the end of the scope this thread reaches files as the user "nobody" when it runs as
/// root; otherwise nothing changes. Only the file system identity changes (setfsuid), so the
/// files a test prepares must be reachable by such a user.
class OrdinaryUser
{
public:
    OrdinaryUser()
    {
        if (geteuid() != 0)
            return;
        (void)setfsgid(NOBODY);
        (void)setfsuid(NOBODY);
        m_changed = true;
    }
    ~OrdinaryUser()
    {
        if (!m_changed)
            return;
        (void)setfsuid(0);
        (void)setfsgid(0);
    }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

private:
    static constexpr unsigned NOBODY = 65534;
    bool m_changed = false;
};

} // namespace filetest
