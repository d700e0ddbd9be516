#include "toolkit/system/regdb.h"

#include "toolkit/tools/direntry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The file is text, one key per line in tree order (a parent before its children, children
// in their order), each path written in full:
//   TABRIX-REGDB 1
//   K <path>              a key without value
//   V <path><TAB><value>  a key with a value
// Bytes below 32, 127 and "%" are written as %XX. The file comes from outside the program, so
// every line is checked and a line that does not fit is skipped.

namespace {

constexpr const char* FILE_HEADER = "TABRIX-REGDB 1";
constexpr size_t MAX_NAME = 255;    // bytes of one key name
constexpr size_t MAX_VALUE = 65534; // bytes of one value (fits a String)
constexpr size_t MAX_DEPTH = 64;    // names in one path
constexpr size_t MAX_KEYS = 200000; // keys read from a file
constexpr size_t MAX_LINE = 3 * (MAX_VALUE + MAX_DEPTH * (MAX_NAME + 1)) + 16;

// Names compare without regard to case.
struct NamesEqual
{
    bool operator()(const std::string& a, const std::string& b) const
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (String::ToLowerChar(a[i]) != String::ToLowerChar(b[i]))
                return false;
        return true;
    }
};

struct NameHash
{
    size_t operator()(const std::string& name) const
    {
        size_t hash = 14695981039346656037u; // FNV-1a over the lower-case bytes
        for (char c : name)
            hash = (hash ^ uint8_t(String::ToLowerChar(c))) * 1099511628211u;
        return hash;
    }
};

struct Node
{
    std::string name;
    bool hasValue = false;
    std::string value;
    std::vector<std::unique_ptr<Node>> children; // in the order they were made
    // The children by name, without regard to case: a lookup costs the same however many
    // there are.
    std::unordered_map<std::string, Node*, NameHash, NamesEqual> byName;
};

using Path = std::vector<std::string>;

// An open key: its path, and its node while that is known to exist (a deletion forgets the
// nodes of all handles, which then look their path up again), so that a call on an open key
// costs the same however deep the key lies.
struct Handle
{
    Path path;
    Node* node = nullptr;
};

struct State
{
    Node root;
    bool loaded = false;
    bool fileChosen = false;
    std::string file; // used when fileChosen; "" = memory only
    std::map<HKEY, Handle> handles;
    HKEY nextHandle = 0x100;
    int failCountdown = 0;
    size_t keyCount = 0;
};

State& GetState()
{
    static State state;
    return state;
}

Node* FindChild(Node& node, const std::string& name)
{
    const auto it = node.byName.find(name);
    return it == node.byName.end() ? nullptr : it->second;
}

/// Splits at "\" and skips empty names; false when a name or the depth is too long.
bool SplitPath(std::string_view text, Path& path)
{
    while (!text.empty()) {
        const size_t end = std::min(text.find('\\'), text.size());
        if (end > MAX_NAME)
            return false;
        if (end > 0)
            path.emplace_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return path.size() <= MAX_DEPTH;
}

Node* FindNode(Node& root, const Path& path)
{
    Node* node = &root;
    for (const std::string& name : path) {
        node = FindChild(*node, name);
        if (!node)
            return nullptr;
    }
    return node;
}

/// Creates the missing keys of path; counts how many were made.
Node* MakeNode(State& state, const Path& path, bool& created)
{
    created = false;
    Node* node = &state.root;
    for (const std::string& name : path) {
        Node* child = FindChild(*node, name);
        if (!child) {
            node->children.push_back(std::make_unique<Node>());
            child = node->children.back().get();
            child->name = name;
            node->byName.emplace(name, child);
            created = true;
            ++state.keyCount;
        }
        node = child;
    }
    return node;
}

std::string DefaultFile()
{
    if (const char* dir = std::getenv("TABRIX_DATA_DIR"); dir && *dir)
        return std::string(dir) + "/regdb";
    if (const char* dir = std::getenv("XDG_DATA_HOME"); dir && *dir)
        return std::string(dir) + "/tabrix/regdb";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/tabrix/regdb";
    return std::string();
}

std::string CurrentFile(const State& state)
{
    return state.fileChosen ? state.file : DefaultFile();
}

// ----- the file -----------------------------------------------------------------------------

bool NeedsEscape(unsigned char c)
{
    return c < 32 || c == 127 || c == '%' || c == '\t';
}

void Escape(std::string_view text, std::string& out)
{
    static const char HEX[] = "0123456789ABCDEF";
    size_t plain = 0; // the start of the characters not yet written, none of them escaped
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!NeedsEscape(c))
            continue;
        out.append(text, plain, i - plain);
        out += '%';
        out += HEX[c >> 4];
        out += HEX[c & 15];
        plain = i + 1;
    }
    out.append(text, plain, text.size() - plain);
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool Unescape(std::string_view text, std::string& out)
{
    for (size_t i = 0; i < text.size();) {
        const size_t percent = std::min(text.find('%', i), text.size());
        out.append(text, i, percent - i);
        if (percent == text.size())
            break;
        if (percent + 2 >= text.size())
            return false;
        const int hi = HexDigit(text[percent + 1]);
        const int lo = HexDigit(text[percent + 2]);
        if (hi < 0 || lo < 0)
            return false;
        out += static_cast<char>(hi * 16 + lo);
        i = percent + 3;
    }
    return true;
}

// prefix is the parent's path, escaped as the file has it.
void WriteNode(const Node& node, std::string& prefix, std::string& out)
{
    const size_t parentLength = prefix.size();
    for (const auto& child : node.children) {
        if (parentLength > 0)
            prefix += '\\';
        Escape(child->name, prefix);
        out += child->hasValue ? "V " : "K ";
        out += prefix;
        if (child->hasValue) {
            out += '\t';
            Escape(child->value, out);
        }
        out += '\n';
        WriteNode(*child, prefix, out);
        prefix.resize(parentLength);
    }
}

void ReadLine(State& state, std::string_view line)
{
    if (line.size() < 3 || (line[0] != 'K' && line[0] != 'V') || line[1] != ' ')
        return;
    const bool hasValue = line[0] == 'V';
    const size_t tab = line.find('\t', 2);
    if (hasValue != (tab != std::string_view::npos))
        return;
    std::string pathText;
    if (!Unescape(line.substr(2, (hasValue ? tab : line.size()) - 2), pathText))
        return;
    if (pathText.find('\0') != std::string::npos)
        return;
    Path path;
    if (!SplitPath(pathText, path) || path.empty())
        return;
    std::string value;
    if (hasValue && (!Unescape(line.substr(tab + 1), value) || value.size() > MAX_VALUE))
        return;
    if (state.keyCount + path.size() > MAX_KEYS)
        return;
    bool created = false;
    Node* node = MakeNode(state, path, created);
    if (hasValue) {
        node->hasValue = true;
        node->value = value.substr(0, value.find('\0'));
    }
}

// The lines of a database file: the header first (another first line is not our file, and the
// tree stays empty), then one key per line; a line too long, or not ended by LF, is skipped.
void ParseText(State& state, const char* data, size_t size)
{
    const std::string_view text(data, size);
    bool headerSeen = false;
    for (size_t start = 0; start < size;) {
        const size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            return; // the last line has no LF
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!headerSeen) {
            headerSeen = true;
            if (line != FILE_HEADER)
                return; // not our file: start empty
        } else if (line.size() <= MAX_LINE) {
            ReadLine(state, line);
        }
    }
}

std::string MakeText(const State& state)
{
    std::string text = FILE_HEADER;
    text += '\n';
    std::string prefix;
    WriteNode(state.root, prefix, text);
    return text;
}

void Clear(State& state)
{
    state.handles.clear();
    state.root.children.clear();
    state.root.byName.clear();
    state.keyCount = 0;
}

void Load(State& state)
{
    if (state.loaded)
        return;
    state.loaded = true;
    Clear(state);
    const std::string file = CurrentFile(state);
    if (file.empty())
        return;
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f)
        return;
    std::string bytes;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof(chunk), f)) > 0;)
        bytes.append(chunk, n);
    std::fclose(f);
    ParseText(state, bytes.data(), bytes.size());
}

void MakeParentDirs(const std::string& file)
{
    for (size_t slash = file.find('/', 1); slash != std::string::npos;
         slash = file.find('/', slash + 1))
        (void)DirEntry::FromSystemPath(file.substr(0, slash)).MakeDir();
}

bool Save(State& state)
{
    const std::string file = CurrentFile(state);
    if (file.empty())
        return true;
    const std::string text = MakeText(state);
    MakeParentDirs(file);
    // Written beside the old file and moved over it, so a failed write never loses the tree.
    const std::string temp = file + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed || std::rename(temp.c_str(), file.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

/// The test hook's countdown: true when this change must fail.
bool IsChangeFaultDue(State& state)
{
    if (state.failCountdown <= 0)
        return false;
    return --state.failCountdown == 0;
}

/// The key that an open key and subKey name: its node, or nullptr when it does not exist, and
/// its path when path is given. Reads the file on first use.
int32_t ResolvePath(State& state, HKEY key, const char* subKey, Node*& node, Path* path = nullptr)
{
    Load(state);
    Node* base = &state.root;
    const Path* basePath = nullptr;
    if (key != HKEY_CLASSES_ROOT) {
        const auto it = state.handles.find(key);
        if (it == state.handles.end())
            return REG_ERROR_BADKEY;
        Handle& handle = it->second;
        if (!handle.node)
            handle.node = FindNode(state.root, handle.path);
        if (!handle.node)
            return REG_ERROR_BADKEY; // deleted while open
        base = handle.node;
        basePath = &handle.path;
    }
    Path below;
    if (!SplitPath(subKey ? std::string_view(subKey) : std::string_view(), below) ||
        (basePath && basePath->size() + below.size() > MAX_DEPTH))
        return REG_ERROR_INVALID_PARAMETER;
    node = FindNode(*base, below);
    if (path) {
        if (basePath)
            *path = *basePath;
        else
            path->clear();
        path->insert(path->end(), std::make_move_iterator(below.begin()),
                     std::make_move_iterator(below.end()));
    }
    return REG_SUCCESS;
}

/// A new handle on the node at path; the root's own for the root.
HKEY NewHandle(State& state, Path&& path, Node* node)
{
    if (path.empty())
        return HKEY_CLASSES_ROOT;
    const HKEY handle = state.nextHandle++;
    state.handles[handle] = Handle{std::move(path), node};
    return handle;
}

void CopyOut(const std::string& text, char* buffer, size_t length)
{
    const size_t n = text.size() < length - 1 ? text.size() : length - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

} // namespace

int32_t RegCreateKey(HKEY key, const char* subKey, HKEY* result)
{
    if (!result)
        return REG_ERROR_INVALID_PARAMETER;
    State& state = GetState();
    Path path;
    Node* node = nullptr;
    if (const int32_t error = ResolvePath(state, key, subKey, node, &path))
        return error;
    if (!node) {
        if (IsChangeFaultDue(state))
            return REG_ERROR_CANTWRITE;
        bool created = false;
        node = MakeNode(state, path, created);
        if (!Save(state))
            return REG_ERROR_CANTWRITE;
    }
    *result = NewHandle(state, std::move(path), node);
    return REG_SUCCESS;
}

int32_t RegOpenKey(HKEY key, const char* subKey, HKEY* result)
{
    if (!result)
        return REG_ERROR_INVALID_PARAMETER;
    State& state = GetState();
    Path path;
    Node* node = nullptr;
    if (const int32_t error = ResolvePath(state, key, subKey, node, &path))
        return error;
    if (!node)
        return REG_ERROR_BADKEY;
    *result = NewHandle(state, std::move(path), node);
    return REG_SUCCESS;
}

int32_t RegCloseKey(HKEY key)
{
    if (key == HKEY_CLASSES_ROOT)
        return REG_SUCCESS;
    return GetState().handles.erase(key) ? REG_SUCCESS : REG_ERROR_BADKEY;
}

int32_t RegSetValue(HKEY key, const char* subKey, uint32_t type, const char* value, uint32_t length)
{
    if (type != REG_SZ || !value)
        return REG_ERROR_INVALID_PARAMETER;
    State& state = GetState();
    Path path;
    Node* node = nullptr;
    if (const int32_t error = ResolvePath(state, key, subKey, node, &path))
        return error;
    if (path.empty())
        return REG_ERROR_INVALID_PARAMETER; // the root holds no value
    const size_t size = strnlen(value, length);
    if (size > MAX_VALUE)
        return REG_ERROR_INVALID_PARAMETER;
    if (IsChangeFaultDue(state))
        return REG_ERROR_CANTWRITE;
    bool created = false;
    if (!node)
        node = MakeNode(state, path, created);
    node->hasValue = true;
    node->value.assign(value, size);
    return Save(state) ? REG_SUCCESS : REG_ERROR_CANTWRITE;
}

int32_t RegQueryValue(HKEY key, const char* subKey, char* value, int32_t* length)
{
    if (!value || !length || *length <= 0)
        return REG_ERROR_INVALID_PARAMETER;
    State& state = GetState();
    Node* node = nullptr;
    if (const int32_t error = ResolvePath(state, key, subKey, node))
        return error;
    if (!node)
        return REG_ERROR_BADKEY;
    if (!node->hasValue)
        return REG_ERROR_CANTREAD;
    CopyOut(node->value, value, static_cast<size_t>(*length));
    *length = static_cast<int32_t>(std::strlen(value) + 1);
    return REG_SUCCESS;
}

int32_t RegEnumKey(HKEY key, uint32_t index, char* name, uint32_t length)
{
    if (!name || length == 0)
        return REG_ERROR_INVALID_PARAMETER;
    State& state = GetState();
    Node* node = nullptr;
    if (const int32_t error = ResolvePath(state, key, nullptr, node))
        return error;
    if (!node || index >= node->children.size())
        return REG_ERROR_BADKEY;
    CopyOut(node->children[index]->name, name, length);
    return REG_SUCCESS;
}

int32_t RegDeleteKey(HKEY key, const char* subKey)
{
    State& state = GetState();
    Path path;
    Node* node = nullptr;
    if (const int32_t error = ResolvePath(state, key, subKey, node, &path))
        return error;
    if (path.empty())
        return REG_ERROR_INVALID_PARAMETER;
    const std::string last = path.back();
    path.pop_back();
    Node* parent = FindNode(state.root, path);
    Node* child = parent ? FindChild(*parent, last) : nullptr;
    if (!child)
        return REG_ERROR_BADKEY;
    if (IsChangeFaultDue(state))
        return REG_ERROR_CANTWRITE;
    // The open keys below it go with it: every handle looks its path up again.
    for (auto& [handle, open] : state.handles)
        open.node = nullptr;
    parent->byName.erase(child->name);
    for (auto it = parent->children.begin(); it != parent->children.end(); ++it) {
        if (it->get() == child) {
            parent->children.erase(it);
            break;
        }
    }
    return Save(state) ? REG_SUCCESS : REG_ERROR_CANTWRITE;
}

String RegDb::GetFile()
{
    const std::string file = CurrentFile(GetState());
    return DirEntry::FromSystemPath(file).GetFull();
}

void RegDb::SetFile(const String& path)
{
    State& state = GetState();
    state.fileChosen = true;
    state.file = path.IsEmpty() ? std::string() : DirEntry(path).GetSystemPath();
    state.loaded = false;
    Clear(state);
}

void RegDb::ReadText(const char* data, size_t size)
{
    State& state = GetState();
    Clear(state);
    state.loaded = true;
    ParseText(state, data, size);
}

std::string RegDb::GetText()
{
    State& state = GetState();
    Load(state);
    return MakeText(state);
}

void RegDb::FailChangeAfter(int n)
{
    GetState().failCountdown = n > 0 ? n : 0;
}

uint32_t RegDb::GetOpenHandleCount()
{
    return static_cast<uint32_t>(GetState().handles.size());
}
