#pragma once
// The dialog to choose a file to open or to save to.
#include "toolkit/tools/string.h"
#include "toolkit/win/winbits.h"

#include <cstdint>
#include <vector>

class Window;

/// Choose a file (WB_OPEN) or a name to save to (WB_SAVEAS), with named filters ("Tabrix",
/// "*.TB"). Execute returns 1 when a file was chosen; GetPath is then absolute. Paths are the
/// file system's bytes, whatever they are; a name the dialog shows with U+FFFD for bytes that
/// are no UTF-8 is taken back to the file's real bytes. Saving: a name typed without an
/// extension gets the chosen filter's extension (when that filter is a plain "*.EXT"), else
/// the default extension, and when the name so completed (or taken back to its real bytes)
/// exists the user is asked before it is replaced (No shows the dialog again). Through the
/// interaction hook (object: FileDialog*; a responder calls SetPath with the answer as the dialog
/// gives it, in UTF-8, and SetCurFilter, then answers 1).
class FileDialog
{
public:
    FileDialog(Window* parent, WinBits style);
    ~FileDialog();
    FileDialog(const FileDialog&) = delete;
    FileDialog& operator=(const FileDialog&) = delete;

    void AddFilter(const String& name, const String& mask);
    uint16_t GetFilterCount() const { return uint16_t(m_filters.size()); }
    String GetFilterName(uint16_t index) const;
    String GetFilterMask(uint16_t index) const;
    void SetCurFilter(const String& name) { m_curFilter = name; }
    /// The chosen filter's name.
    const String& GetCurFilter() const { return m_curFilter; }
    /// Without the dot, e.g. "TB" (a mask like "*.TB" is taken as its extension).
    void SetDefaultExt(const String& extension);
    const String& GetDefaultExt() const { return m_defaultExt; }
    void SetText(const String& title) { m_title = title; }
    void SetPath(const String& path) { m_path = path; }
    const String& GetPath() const { return m_path; }
    WinBits GetStyle() const { return m_style; }

    [[nodiscard]] int16_t Execute();

private:
    [[nodiscard]] int16_t Run();
    bool FinishPath();
    bool MayReplace() const;

    struct Filter
    {
        String name;
        String mask;
    };
    Window* m_parent;
    WinBits m_style;
    std::vector<Filter> m_filters;
    String m_curFilter;
    String m_defaultExt;
    String m_title;
    String m_path;
};
