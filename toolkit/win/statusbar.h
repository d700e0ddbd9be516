#pragma once
// The frame's status line: fields (items) or one text across the bar.
#include "toolkit/win/window.h"

#include <cstdint>
#include <memory>

constexpr uint16_t STATUSBAR_APPEND = 0xFFFF;
// Item alignment of the text inside its field
constexpr uint16_t SIB_LEFT = 1;
constexpr uint16_t SIB_CENTER = 2;
constexpr uint16_t SIB_RIGHT = 4;

/// A status bar. Items are fields of a given width (pixels) lined up at the right end of the
/// bar, each after a gap (its offset); in items mode the bar shows them with its text in the
/// space left of them, in text mode (HideItems) only its text, across the whole bar.
class StatusBar : public Window
{
public:
    explicit StatusBar(Window* parent, WinBits style = 0);
    ~StatusBar() override;

    void InsertItem(uint16_t id, uint16_t width, uint16_t align = SIB_LEFT, uint16_t offset = 0,
                    uint16_t pos = STATUSBAR_APPEND);
    void RemoveItem(uint16_t id);
    uint16_t GetItemCount() const;
    uint16_t GetItemId(uint16_t pos) const;
    void SetItemText(uint16_t id, const String& text);
    String GetItemText(uint16_t id) const;
    /// The field's place in pixels (empty when there is none).
    Rectangle GetItemRect(uint16_t id) const;
    void SetText(const String& text) override;
    String GetText() const override;
    void ShowItems();
    void HideItems();
    bool AreItemsVisible() const;
    /// The height the bar needs for its font (and the width it has).
    Size CalcWindowSizePixel() const;

    void Paint(const Rectangle& rect) override;
    void Resize() override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
