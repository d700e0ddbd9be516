/*
 * Takes paths apart as plain text and runs simple file system operations on them. The name and
 * extension functions rest on NameStart; it and ExtensionDot both give indexes into m_path, so
 * callers subtract one from the other to get a position within the name. The file operations go
 * through GetSystemPath and report failure as false, without the reason.
 */
#include "toolkit/tools/direntry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Removes "." parts and resolves ".." lexically in an absolute path.
std::string Normalise(const std::string& path)
{
    std::vector<std::string> parts;
    size_t i = 0;
    // The last pass sets i to size + 1, which ends the loop.
    while (i <= path.size()) {
        const size_t slash = path.find('/', i);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        const std::string part = path.substr(i, end - i);
        if (part == "..") {
            // ".." at the root is dropped: "/../a" gives "/a".
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = end + 1;
    }
    std::string out;
    for (const std::string& part : parts)
        out += "/" + part;
    return out.empty() ? "/" : out;
}

} // namespace

uint16_t DirEntry::NameStart() const
{
    uint16_t end = m_path.Len();
    while (end > 1 && m_path[end - 1] == '/') // "dir/" names "dir"
        --end;
    for (uint16_t i = end; i > 0; --i)
        if (m_path[i - 1] == '/')
            return i;
    return 0;
}

String DirEntry::GetName() const
{
    String name = m_path.Copy(NameStart());
    if (name != "/")
        name.EraseTrailingChars('/');
    // "//" leaves "/" here, because NameStart keeps the first character out of its trimming; a
    // root has no name.
    return name == "/" ? String() : name;
}

uint16_t DirEntry::ExtensionDot() const
{
    const String name = GetName();
    // Stops before index 0, so ".profile" has no extension; searching from the end makes
    // "a.tar.gz" yield "gz".
    for (uint16_t i = name.Len(); i > 1; --i)
        if (name[i - 1] == '.')
            return static_cast<uint16_t>(NameStart() + i - 1);
    return STRING_NOTFOUND;
}

String DirEntry::GetBase() const
{
    const String name = GetName();
    const uint16_t dot = ExtensionDot();
    return dot == STRING_NOTFOUND ? name : name.Copy(0, static_cast<uint16_t>(dot - NameStart()));
}

String DirEntry::GetExtension() const
{
    const uint16_t dot = ExtensionDot();
    // For "a/b.txt" the dot is at 3 and the name starts at 2, so the copy starts at 2, after the
    // dot.
    return dot == STRING_NOTFOUND ? String()
                                  : GetName().Copy(static_cast<uint16_t>(dot - NameStart() + 1));
}

void DirEntry::SetExtension(const String& extension)
{
    // Built from the old path before m_path changes; trailing slashes are lost, and an empty
    // extension removes the dot too.
    String path = m_path.Copy(0, NameStart()) + GetBase();
    if (!extension.IsEmpty())
        path += "." + extension;
    m_path = path;
}

DirEntry DirEntry::GetPath() const
{
    const uint16_t start = NameStart();
    if (start == 0)
        return DirEntry(String(m_path.GetChar(0) == '/' ? "/" : "."));
    String dir = m_path.Copy(0, start);
    dir.EraseTrailingChars('/');
    // The parent of "/usr" is trimmed to nothing, which means the root.
    return DirEntry(dir.IsEmpty() ? String("/") : dir);
}

DirEntry DirEntry::Join(const String& name) const
{
    // A slash put after an empty path would make the result absolute.
    if (m_path.IsEmpty())
        return DirEntry(name);
    if (m_path[m_path.Len() - 1] == '/')
        return DirEntry(m_path + name);
    return DirEntry(m_path + "/" + name);
}

bool DirEntry::ToAbs()
{
    std::string path = GetSystemPath();
    if (path.empty() || path[0] != '/') {
        // With a null buffer getcwd allocates the result, which must be freed. On failure the
        // entry stays unchanged.
        char* cwd = getcwd(nullptr, 0);
        if (!cwd)
            return false;
        path = std::string(cwd) + "/" + path;
        std::free(cwd);
    }
    *this = FromSystemPath(Normalise(path));
    return true;
}

bool DirEntry::Exists() const
{
    struct stat st;
    // stat follows symbolic links, so a dangling link counts as absent.
    return stat(GetSystemPath().c_str(), &st) == 0;
}

bool DirEntry::IsDirectory() const
{
    struct stat st;
    return stat(GetSystemPath().c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DirEntry::Kill() const
{
    return std::remove(GetSystemPath().c_str()) == 0;
}

bool DirEntry::MoveTo(const DirEntry& target) const
{
    // rename replaces an existing target file and fails across file systems.
    return std::rename(GetSystemPath().c_str(), target.GetSystemPath().c_str()) == 0;
}

bool DirEntry::MakeDir() const
{
    // The umask reduces the mode; missing parents are not created, and an existing directory gives
    // false.
    return mkdir(GetSystemPath().c_str(), 0777) == 0;
}

DirEntry DirEntry::GetTempDir()
{
    const char* dir = std::getenv("TMPDIR");
    return FromSystemPath(dir && *dir ? dir : "/tmp");
}

DirEntry DirEntry::GetCurrentDir()
{
    char* cwd = getcwd(nullptr, 0);
    if (!cwd)
        return DirEntry(String("."));
    DirEntry dir = FromSystemPath(cwd);
    std::free(cwd);
    return dir;
}

DirEntry DirEntry::FromSystemPath(const std::string& path)
{
    // The length is capped before the cast, so a longer path keeps only its first STRING_MAXLEN
    // bytes.
    return DirEntry(String(path.data(), uint16_t(std::min<size_t>(path.size(), STRING_MAXLEN))));
}
