#pragma once
// The registration database: a tree of named keys, each with at most one text value, kept in
// a file of the user's data directory. The program registers its document type here and the
// embedding code looks up server classes; the calls behave like the desktop's registration
// functions (result 0 for success, else one of the REG_ERROR_* codes).
#include "toolkit/tools/string.h"

#include <cstddef>
#include <cstdint>
#include <string>

/// An open key. HKEY_CLASSES_ROOT is always open; other handles come from RegCreateKey and
/// RegOpenKey and stay valid until RegCloseKey (a handle is never reused within a run).
using HKEY = uint32_t;
constexpr HKEY HKEY_CLASSES_ROOT = 1;

/// The one value type.
constexpr uint32_t REG_SZ = 1;

// Results
constexpr int32_t REG_SUCCESS = 0;
constexpr int32_t REG_ERROR_BADDB = 1;  // the database file is unreadable
constexpr int32_t REG_ERROR_BADKEY = 2; // no such key, or a bad handle
constexpr int32_t REG_ERROR_CANTOPEN = 3;
constexpr int32_t REG_ERROR_CANTREAD = 4;  // the key has no value
constexpr int32_t REG_ERROR_CANTWRITE = 5; // the database file could not be written
constexpr int32_t REG_ERROR_OUTOFMEMORY = 6;
constexpr int32_t REG_ERROR_INVALID_PARAMETER = 7;

// Key paths are names separated by "\"; empty names between separators are skipped, and
// names compare without regard to case (their first spelling is kept). A subKey of nullptr or
// "" means the key itself.

/// Opens subKey below key, creating every missing key on the way.
int32_t RegCreateKey(HKEY key, const char* subKey, HKEY* result);
/// Opens an existing key (REG_ERROR_BADKEY when it does not exist).
int32_t RegOpenKey(HKEY key, const char* subKey, HKEY* result);
int32_t RegCloseKey(HKEY key);
/// Sets the value of subKey (created as needed) to the first length bytes of value, or up to
/// its NUL when that comes first. type must be REG_SZ.
int32_t RegSetValue(HKEY key, const char* subKey, uint32_t type, const char* value,
                    uint32_t length);
/// Copies the value of subKey, NUL-terminated and cut to *length - 1 bytes, into value and
/// sets *length to the bytes written including the NUL. REG_ERROR_BADKEY for a missing key,
/// REG_ERROR_CANTREAD when it has no value.
int32_t RegQueryValue(HKEY key, const char* subKey, char* value, int32_t* length);
/// The name of the index-th child of key (in the order the children were made), NUL-terminated
/// and cut to length - 1 bytes; REG_ERROR_BADKEY past the last child.
int32_t RegEnumKey(HKEY key, uint32_t index, char* name, uint32_t length);
/// Removes subKey and everything below it (not the root itself).
int32_t RegDeleteKey(HKEY key, const char* subKey);

/// Where the database lives and test hooks.
class RegDb
{
public:
    /// The file: $TABRIX_DATA_DIR/regdb, else $XDG_DATA_HOME/tabrix/regdb, else
    /// ~/.local/share/tabrix/regdb, unless SetFile chose another one.
    static String GetFile();
    /// Uses another file from now on (tests: a temporary file); "" keeps the database in
    /// memory only. Open handles are closed and the tree is read again on next use.
    static void SetFile(const String& path);
    /// Test hook: replaces the tree by what the text of a database file holds, as if the file
    /// had been read (nothing is written); open handles are closed.
    static void ReadText(const char* data, size_t size);
    /// The text the file gets on the next change.
    static std::string GetText();
    /// Test hook: the n-th following change (set, create of a new key, delete; 1 = the next)
    /// fails with REG_ERROR_CANTWRITE and changes nothing. 0 disarms.
    static void FailChangeAfter(int n);
    /// Handles open now besides the root (tests check that every key is closed again).
    static uint32_t GetOpenHandleCount();
};
