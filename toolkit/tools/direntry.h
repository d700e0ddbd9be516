#pragma once
// A file or directory named by a path.
#include "toolkit/tools/string.h"

#include <string>

/// A path in the file system, with "/" between its parts. Unlike the program's texts a path is
/// not Windows-1252: it holds the file system's own bytes, whatever they are (UTF-8 or not),
/// and goes to the system unchanged, so that every name finds its file and no two names meet
/// on one. Only the window layer turns a path into readable text. The entry need not exist. A
/// plain value.
class DirEntry
{
public:
    DirEntry() = default;
    explicit DirEntry(const String& path) : m_path(path) {}

    // Parts of the path
    const String& GetFull() const { return m_path; }
    /// The last part, e.g. "book.tbx" of "/home/ann/book.tbx"; "" for "/".
    String GetName() const;
    /// The name without its extension: "book".
    String GetBase() const;
    /// The text after the last "." of the name, without the dot ("tbx"); "" when there is
    /// none. A leading dot (".profile") does not start an extension.
    String GetExtension() const;
    /// Replaces the extension (adds one when there is none; "" removes it with its dot).
    void SetExtension(const String& extension);
    /// The directory holding the entry: "/home/ann" of "/home/ann/book.tbx", "/" of "/x",
    /// "." of a bare name.
    DirEntry GetPath() const;
    /// The entry name inside this directory: "/tmp" + "a.txt" = "/tmp/a.txt".
    DirEntry Join(const String& name) const;

    /// Makes the path absolute (from the current directory) and removes "." and "..".
    /// False (path unchanged) when the current directory is unknown.
    bool ToAbs();

    // The file system
    bool Exists() const;
    bool IsDirectory() const;
    /// Removes the file (or an empty directory); false when that failed.
    bool Kill() const;
    /// Renames to target in one step, replacing a file of that name (rename(2)); false when
    /// that failed, and then both files are as they were.
    bool MoveTo(const DirEntry& target) const;
    /// Creates the directory; false when it failed (also when it exists).
    bool MakeDir() const;
    /// TMPDIR, else /tmp.
    static DirEntry GetTempDir();
    /// The current working directory ("." when unknown).
    static DirEntry GetCurrentDir();

    /// The path's bytes as the system takes them.
    std::string GetSystemPath() const { return std::string(m_path.GetStr(), m_path.Len()); }
    /// A DirEntry from the system's bytes of a path.
    static DirEntry FromSystemPath(const std::string& path);

    friend bool operator==(const DirEntry& a, const DirEntry& b) { return a.m_path == b.m_path; }
    friend bool operator!=(const DirEntry& a, const DirEntry& b) { return a.m_path != b.m_path; }

private:
    uint16_t NameStart() const;    // index of the first character of the name
    uint16_t ExtensionDot() const; // index of the extension's dot, or STRING_NOTFOUND

    String m_path;
};
