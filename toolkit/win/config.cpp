/*
 * Holds an INI file in memory as a list of lines and serves every setting from that list. The
 * constructor fixes the path and loads the file once; after that, key lookups search the group
 * last given to SetGroup. The write and delete calls change the list and then save the whole text
 * again, so comments and unknown lines keep their places. The directory is looked up only while a
 * Config is being constructed, so SetDirectory has to come first.
 */
#include "toolkit/win/config.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string g_directory; // empty: from the environment

std::string Trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return std::string();
    const size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Bytes are compared after String::ToUpperChar, so names of different length never match.
bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (String::ToUpperChar(a[i]) != String::ToUpperChar(b[i]))
            return false;
    return true;
}

// A line of the file: a group header, a key, or anything else (kept verbatim).
struct Line
{
    enum Kind
    {
        OTHER,
        GROUP,
        KEY
    } kind = OTHER;
    std::string name;
    std::string value;
    std::string raw;
};

// A variable that is set but empty counts as unset, and the next one is tried. The last resort is
// the current directory.
std::string DefaultDirectory()
{
    if (const char* dir = std::getenv("TABRIX_CONFIG_DIR"); dir && *dir)
        return dir;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::string(xdg) + "/tabrix";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config/tabrix";
    return ".";
}

} // namespace

// Lines stay in file order, and a key belongs to the nearest group header above it. Line indexes
// hold only until the next insert or erase, so each call looks them up afresh.
struct Config::Impl
{
    std::string path;
    String group;
    std::vector<Line> lines;

    void Load();
    void Parse(const char* data, size_t size);
    std::string GetText() const;
    bool Save() const;
    // The line index of the group header, or -1.
    long FindGroup(const std::string& name) const
    {
        // When a group name occurs twice the first header wins, and keys under the second are not
        // found by name.
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].kind == Line::GROUP && SameName(lines[i].name, name))
                return long(i);
        return -1;
    }
    // The end of the group starting at header index g (the next header or the end).
    size_t GroupEnd(long g) const
    {
        size_t i = size_t(g) + 1;
        while (i < lines.size() && lines[i].kind != Line::GROUP)
            ++i;
        return i;
    }
    // The search starts below the current group's header, so keys standing above the first header
    // of the file are never found.
    long FindKey(const std::string& key) const
    {
        const long g = FindGroup(group.GetStr());
        if (g < 0)
            return -1;
        for (size_t i = size_t(g) + 1, end = GroupEnd(g); i < end; ++i)
            if (lines[i].kind == Line::KEY && SameName(lines[i].name, key))
                return long(i);
        return -1;
    }
};

// A file that cannot be opened reads as empty text, which leaves an empty list rather than an
// error.
void Config::Impl::Load()
{
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Parse(text.data(), text.size());
}

void Config::Impl::Parse(const char* data, size_t size)
{
    lines.clear();
    size_t pos = 0;
    while (pos < size) {
        // The last line may lack its LF. For "a=1", CR, LF, "b=2" (8 bytes) the first pass ends at
        // 4 and goes on at 5; the second finds no LF, ends at 8, and sets pos to 9, which stops
        // the loop.
        const void* lf = std::memchr(data + pos, '\n', size - pos);
        const size_t end = lf ? size_t(static_cast<const char*>(lf) - data) : size;
        std::string raw(data + pos, end - pos);
        pos = end + 1;
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        Line line;
        line.raw = raw;
        const std::string t = Trim(raw);
        if (t.size() >= 2 && t.front() == '[' && t.find(']') != std::string::npos) {
            line.kind = Line::GROUP;
            line.name = Trim(t.substr(1, t.find(']') - 1));
        } else if (!t.empty() && t[0] != ';' && t.find('=') != std::string::npos) {
            // The first '=' divides name from value, so "path=a=b" gives the name "path" and the
            // value "a=b". A line starting with ';' stays OTHER even if it contains '='.
            line.kind = Line::KEY;
            line.name = Trim(t.substr(0, t.find('=')));
            line.value = Trim(t.substr(t.find('=') + 1));
        }
        lines.push_back(line);
    }
}

std::string Config::Impl::GetText() const
{
    std::string text;
    for (const Line& line : lines) {
        // Keys and headers are rebuilt from their parts, so "a = 1" is written as "a=1"; other
        // lines go out from raw.
        if (line.kind == Line::KEY)
            text += line.name + '=' + line.value;
        else if (line.kind == Line::GROUP)
            text += '[' + line.name + ']';
        else
            text += line.raw;
        text += "\r\n";
    }
    return text;
}

bool Config::Impl::Save() const
{
    std::error_code ec;
    const std::filesystem::path target(path);
    // An error here is not reported by itself: without the directory the temporary file cannot be
    // opened, and the check after the flush returns false.
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), ec);
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << GetText();
        out.flush();
        // Checked after the flush, so a failed write is noticed while the old file is still in
        // place. The block closes the stream before the rename.
        if (!out) {
            out.close();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

// A name starting with '/' is used as it is; "app.ini" with the directory "/cfg" becomes
// "/cfg/app.ini".
Config::Config(const String& fileName) : m_impl(std::make_unique<Impl>())
{
    const std::string name = fileName.GetStr();
    m_impl->path =
        !name.empty() && name[0] == '/' ? name : GetDirectory().GetStr() + std::string("/") + name;
    m_impl->Load();
}

Config::~Config() = default;

void Config::SetGroup(const String& group)
{
    m_impl->group = group;
}

const String& Config::GetGroup() const
{
    return m_impl->group;
}

String Config::ReadKey(const String& key) const
{
    return ReadKey(key, String());
}

String Config::ReadKey(const String& key, const String& defaultValue) const
{
    const long i = m_impl->FindKey(key.GetStr());
    // The default stands in only for a missing key; a key with nothing after its '=' gives "".
    // Values longer than STRING_MAXLEN are cut.
    if (i < 0)
        return defaultValue;
    const std::string& v = m_impl->lines[size_t(i)].value;
    return String(v.c_str(), uint16_t(std::min<size_t>(v.size(), STRING_MAXLEN)));
}

bool Config::WriteKey(const String& key, const String& value)
{
    Impl& d = *m_impl;
    const long existing = d.FindKey(key.GetStr());
    if (existing >= 0) {
        // Only the value changes, so the key keeps the spelling and place it has in the file.
        d.lines[size_t(existing)].value = Trim(value.GetStr());
        return d.Save();
    }
    long g = d.FindGroup(d.group.GetStr());
    if (g < 0) {
        Line header;
        header.kind = Line::GROUP;
        header.name = d.group.GetStr();
        d.lines.push_back(header);
        g = long(d.lines.size() - 1);
    }
    Line line;
    line.kind = Line::KEY;
    line.name = key.GetStr();
    line.value = Trim(value.GetStr());
    // After the group's last key, before any blank lines that end it.
    size_t at = d.GroupEnd(g);
    // With the header at 3, keys at 4 and 5, a blank line at 6 and the next header at 7, at goes
    // from 7 to 6 and the blank line still separates the groups. The lower bound keeps the key
    // below its own header.
    while (at > size_t(g) + 1 && d.lines[at - 1].kind == Line::OTHER &&
           Trim(d.lines[at - 1].raw).empty())
        --at;
    d.lines.insert(d.lines.begin() + long(at), line);
    return d.Save();
}

// A missing key counts as success and nothing is written.
bool Config::DeleteKey(const String& key)
{
    const long i = m_impl->FindKey(key.GetStr());
    if (i < 0)
        return true;
    m_impl->lines.erase(m_impl->lines.begin() + i);
    return m_impl->Save();
}

bool Config::DeleteGroup(const String& group)
{
    const long g = m_impl->FindGroup(group.GetStr());
    if (g < 0)
        return true;
    // Everything up to the next header goes, including the comments and blank lines of the group.
    m_impl->lines.erase(m_impl->lines.begin() + g,
                        m_impl->lines.begin() + long(m_impl->GroupEnd(g)));
    return m_impl->Save();
}

uint16_t Config::GetGroupCount() const
{
    uint16_t n = 0;
    for (const Line& line : m_impl->lines)
        n += line.kind == Line::GROUP;
    return n;
}

String Config::GetGroupName(uint16_t index) const
{
    // The index counts down on group headers only, because && skips the decrement for other lines.
    // An index past the last group gives "".
    for (const Line& line : m_impl->lines)
        if (line.kind == Line::GROUP && index-- == 0)
            return String(line.name.c_str());
    return String();
}

uint16_t Config::GetKeyCount() const
{
    const long g = m_impl->FindGroup(m_impl->group.GetStr());
    if (g < 0)
        return 0;
    uint16_t n = 0;
    for (size_t i = size_t(g) + 1, end = m_impl->GroupEnd(g); i < end; ++i)
        n += m_impl->lines[i].kind == Line::KEY;
    return n;
}

String Config::GetKeyName(uint16_t index) const
{
    const long g = m_impl->FindGroup(m_impl->group.GetStr());
    if (g < 0)
        return String();
    for (size_t i = size_t(g) + 1, end = m_impl->GroupEnd(g); i < end; ++i)
        if (m_impl->lines[i].kind == Line::KEY && index-- == 0)
            return String(m_impl->lines[i].name.c_str());
    return String();
}

// Replaces all lines; the path and the current group stay as they are.
void Config::ReadText(const char* data, size_t size)
{
    m_impl->Parse(data, size);
}

std::string Config::GetText() const
{
    return m_impl->GetText();
}

String Config::GetPathName() const
{
    return String(m_impl->path.c_str());
}

// An empty string brings back the lookup in the environment.
void Config::SetDirectory(const String& directory)
{
    g_directory = directory.GetStr();
}

String Config::GetDirectory()
{
    return String((g_directory.empty() ? DefaultDirectory() : g_directory).c_str());
}
