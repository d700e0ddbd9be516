#include "toolkit/tools/direntry.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Windows-1252 0x80-0x9F as Unicode; 0 marks the five unassigned bytes.
const uint16_t CP1252_HIGH[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

uint32_t CodePoint1252(unsigned char c)
{
    if (c < 0x80 || c >= 0xA0)
        return c;
    const uint16_t u = CP1252_HIGH[c - 0x80];
    return u ? u : c; // unassigned bytes pass as the C1 control of the same value
}

char From1252CodePoint(uint32_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<char>(u);
    for (int i = 0; i < 32; ++i)
        if (CP1252_HIGH[i] == u || (CP1252_HIGH[i] == 0 && u == 0x80u + i))
            return static_cast<char>(0x80 + i);
    return '?';
}

void AppendUtf8(uint32_t u, std::string& out)
{
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

// Decodes one UTF-8 sequence at s[i]; a malformed byte counts as one unknown character.
uint32_t NextUtf8(const std::string& s, size_t& i)
{
    const unsigned char c = static_cast<unsigned char>(s[i++]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (c >= 0x80 && extra == 0)
        return 0xFFFD;
    uint32_t u = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
    for (; extra > 0; --extra) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            return 0xFFFD;
        u = (u << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return u;
}

// Removes "." parts and resolves ".." lexically in an absolute path.
std::string Normalise(const std::string& path)
{
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= path.size()) {
        const size_t slash = path.find('/', i);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        const std::string part = path.substr(i, end - i);
        if (part == "..") {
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
    return name == "/" ? String() : name;
}

uint16_t DirEntry::ExtensionDot() const
{
    const String name = GetName();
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
    return dot == STRING_NOTFOUND ? String()
                                  : GetName().Copy(static_cast<uint16_t>(dot - NameStart() + 1));
}

void DirEntry::SetExtension(const String& extension)
{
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
    return DirEntry(dir.IsEmpty() ? String("/") : dir);
}

DirEntry DirEntry::Join(const String& name) const
{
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
    return std::rename(GetSystemPath().c_str(), target.GetSystemPath().c_str()) == 0;
}

bool DirEntry::MakeDir() const
{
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

std::string DirEntry::GetSystemPath() const
{
    std::string out;
    out.reserve(m_path.Len());
    for (uint16_t i = 0; i < m_path.Len(); ++i)
        AppendUtf8(CodePoint1252(static_cast<unsigned char>(m_path[i])), out);
    return out;
}

DirEntry DirEntry::FromSystemPath(const std::string& path)
{
    std::string text;
    for (size_t i = 0; i < path.size();)
        text += From1252CodePoint(NextUtf8(path, i));
    return DirEntry(String(text.c_str()));
}
