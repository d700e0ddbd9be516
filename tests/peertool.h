#pragma once
// Peer tools for tests: programs of other projects (image converters, metafile renderers) that
// check our files from the outside. A test skips when its tool is not installed.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace peertool {

/// The full path of an executable found on PATH, or "".
inline std::string Find(const char* name)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = dirs.find(':', start);
        const std::string dir =
            dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string full = (dir.empty() ? "." : dir) + "/" + name;
        if (access(full.c_str(), X_OK) == 0)
            return full;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return "";
}

/// Runs a shell command; its standard output, and whether it exited with 0.
inline bool Run(const std::string& command, std::string* out = nullptr)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        if (out)
            out->append(buffer, n);
    return pclose(pipe) == 0;
}

/// A fresh directory for the files of one test, removed by the destructor.
class TempDir
{
public:
    TempDir()
    {
        char name[] = "/tmp/tabrix_peerXXXXXX";
        if (mkdtemp(name))
            m_path = name;
    }
    ~TempDir()
    {
        if (!m_path.empty())
            Run("rm -rf '" + m_path + "'");
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return m_path; }
    std::string File(const char* name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

} // namespace peertool
