#pragma once
// A row of buttons with pictures (the frame's tool box).
#include "toolkit/tools/link.h"
#include "toolkit/win/bitmap.h"
#include "toolkit/win/window.h"

#include <cstdint>
#include <memory>

constexpr uint16_t TOOLBOX_APPEND = 0xFFFF;
constexpr uint16_t TOOLBOX_ITEM_NOTFOUND = 0xFFFF;
// Item bits
constexpr uint16_t TIB_CHECKABLE = 0x0001;
constexpr uint16_t TIB_DISABLED = 0x0004;

/// A tool box: buttons (id, bitmap or text, help text) and separators in one line. Pressing an
/// enabled button calls Activate and Highlight; releasing calls Deactivate and, when the mouse
/// is still over that enabled button, Select (GetCurItemId says which). Check marks show
/// pressed and change only through CheckItem, never by clicking. Links get the ToolBox*.
class ToolBox : public Window
{
public:
    explicit ToolBox(Window* parent, WinBits style = 0);
    /// The program's tool box resource (not placed: the owner places it).
    ToolBox(Window* parent, const ResId& id);
    ~ToolBox() override;

    // Items
    void InsertItem(uint16_t id, const Bitmap& bitmap, const String& text, uint16_t bits = 0,
                    uint16_t pos = TOOLBOX_APPEND);
    void InsertSeparator(uint16_t pos = TOOLBOX_APPEND);
    uint16_t GetItemCount() const;
    /// 0 for a separator.
    uint16_t GetItemId(uint16_t pos) const;
    uint16_t GetItemPos(uint16_t id) const;
    void EnableItem(uint16_t id, bool enable = true);
    bool IsItemEnabled(uint16_t id) const;
    void CheckItem(uint16_t id, bool check = true);
    bool IsItemChecked(uint16_t id) const;
    String GetItemText(uint16_t id) const;
    void SetHelpText(uint16_t id, const String& text);
    String GetHelpText(uint16_t id) const;
    /// The button's place in pixels (empty when there is none).
    Rectangle GetItemRect(uint16_t id) const;
    uint16_t GetCurItemId() const;
    /// The size that shows every item in one line.
    Size CalcWindowSizePixel() const;

    // Links
    void ChangeActivateHdl(const Link& link);
    void ChangeDeactivateHdl(const Link& link);
    void ChangeHighlightHdl(const Link& link);
    void ChangeSelectHdl(const Link& link);

    void Paint(const Rectangle& rect) override;
    void MouseButtonDown(const MouseEvent& event) override;
    void MouseButtonUp(const MouseEvent& event) override;
    void MouseMove(const MouseEvent& event) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
