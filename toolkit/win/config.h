#pragma once
// Settings in an INI file of the user's settings directory.
#include "toolkit/tools/string.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

/// An INI file: "[group]" lines and "key=value" lines. Group and key names compare without
/// regard to case; values are trimmed; lines of other groups, comments and unknown lines are
/// kept as they are. WriteKey writes the file at once (to a temporary file that then replaces
/// the old one). The file lives in the settings directory: $TABRIX_CONFIG_DIR, else
/// $XDG_CONFIG_HOME/tabrix, else ~/.config/tabrix; tests set it with SetDirectory.
class Config
{
public:
    /// A file name in the settings directory, or an absolute path.
    explicit Config(const String& fileName);
    ~Config();
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    void SetGroup(const String& group);
    const String& GetGroup() const;
    /// The value of key in the current group; "" (or the default) when there is none.
    String ReadKey(const String& key) const;
    String ReadKey(const String& key, const String& defaultValue) const;
    /// Sets the value (creating group and key as needed) and writes the file; false when the
    /// file could not be written (the value is kept in memory).
    bool WriteKey(const String& key, const String& value);
    bool DeleteKey(const String& key);
    bool DeleteGroup(const String& group);
    uint16_t GetGroupCount() const;
    String GetGroupName(uint16_t index) const;
    /// Keys of the current group.
    uint16_t GetKeyCount() const;
    String GetKeyName(uint16_t index) const;
    String GetPathName() const;
    /// Takes the settings a file's text holds, as if the file had been read (nothing is
    /// written until the next WriteKey).
    void ReadText(const char* data, size_t size);
    /// The text the file gets on the next write.
    std::string GetText() const;

    static void SetDirectory(const String& directory);
    static String GetDirectory();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
