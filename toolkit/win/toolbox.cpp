/*
 * Lays out and draws a single row of buttons and tracks the mouse over it. Impl holds the items in
 * display order without their positions: GetItemRect adds up the widths from the left on each
 * call, and painting and hit testing both use it, so they agree. A press sets pressed and captures
 * the mouse, moves update inside, and the release clears both and decides whether Select is
 * called. Changes to items only invalidate, and Paint draws from the current state. Buttons are
 * found by id, so ids should be unique and not 0, which stands for no button.
 */
#include "toolkit/win/toolbox.h"

#include "toolkit/win/resource.h"
#include "toolkit/win/system.h"

#include <vector>

namespace {

constexpr int32_t BORDER = 2;
constexpr int32_t BUTTON_W = 24;
constexpr int32_t BUTTON_H = 22;
constexpr int32_t SEPARATOR_W = 8;

// A separator uses only its flag; the lookups by id skip it, so its id of 0 does not matter.
struct ToolItem
{
    uint16_t id = 0;
    bool separator = false;
    Bitmap bitmap;
    String text;
    String help;
    uint16_t bits = 0;
    bool checked = false;
};

// A raised (or sunken) 3-D face over r.
void DrawFace(OutputDevice& dev, const Rectangle& r, bool sunken)
{
    dev.ChangePen(Pen(PEN_NULL));
    dev.ChangeFillInBrush(Brush(Color(COL_3DFACE)));
    dev.DrawRect(r);
    // The light falls from the top left, so a raised face has light top and left edges and dark
    // bottom and right ones. Swapping the two colours is the whole difference to a sunken face.
    dev.ChangePen(Pen(Color(sunken ? COL_3DSHADOW : COL_3DLIGHT)));
    dev.DrawLine(r.TopLeft(), r.TopRight());
    dev.DrawLine(r.TopLeft(), r.BottomLeft());
    dev.ChangePen(Pen(Color(sunken ? COL_3DLIGHT : COL_3DSHADOW)));
    dev.DrawLine(r.BottomLeft(), r.BottomRight());
    dev.DrawLine(r.TopRight(), r.BottomRight());
}

} // namespace

struct ToolBox::Impl
{
    std::vector<ToolItem> items;
    // Id of the button pressed last. The links receive only the ToolBox, so this is how a handler
    // learns which button is meant.
    uint16_t cur = 0;
    uint16_t pressed = 0; // the button held down, 0 none
    bool inside = false;  // the mouse is over the pressed button
    Link activate, deactivate, highlight, select;

    int32_t Width(const ToolItem& item, const OutputDevice& dev) const
    {
        // Text affects the width only when there is no bitmap: a text 40 wide gives max(24, 48) =
        // 48, one 10 wide stays at 24. It is measured in the device's current font, so a new font
        // can shift the buttons further right.
        if (item.separator)
            return SEPARATOR_W;
        if (item.bitmap.IsEmpty() && !item.text.IsEmpty())
            return std::max<int32_t>(BUTTON_W, dev.GetTextSize(item.text).Width() + 8);
        return BUTTON_W;
    }
    // Returns the first match. The pointer goes into the vector, so it must not be kept across an
    // insertion.
    ToolItem* Find(uint16_t id)
    {
        for (ToolItem& item : items)
            if (!item.separator && item.id == id)
                return &item;
        return nullptr;
    }
};

ToolBox::ToolBox(Window* parent, WinBits style)
    : Window(parent, style), m_impl(std::make_unique<Impl>())
{
    ChangeBackgroundBrush(Brush(Color(COL_3DFACE)));
    ChangeFont(System::GetSystemFont());
}

ToolBox::ToolBox(Window* parent, const ResId& id) : ToolBox(parent, 0)
{
    const ResToolBox* res = FindResToolBox(id.GetId());
    // An unknown resource leaves an empty but usable tool box.
    if (!res || !res->items)
        return;
    for (uint16_t i = 0; i < res->count; ++i) {
        const ResToolBoxItem& r = res->items[i];
        if (r.kind == RTK_SEPARATOR) {
            InsertSeparator();
            continue;
        }
        // Resource bits and item bits are separate sets, so they are translated one by one, and
        // other resource bits are dropped.
        uint16_t bits = 0;
        if (r.bits & RTB_CHECKABLE)
            bits |= TIB_CHECKABLE;
        if (r.bits & RTB_DISABLED)
            bits |= TIB_DISABLED;
        InsertItem(r.id, r.bitmapId ? Bitmap(ResId(r.bitmapId)) : Bitmap(), String(r.text), bits);
        // Has to follow InsertItem, because it looks the item up by id and silently does nothing
        // when there is none.
        SetHelpText(r.id, String(r.helpText));
    }
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
ToolBox::~ToolBox() = default;

void ToolBox::InsertItem(uint16_t id, const Bitmap& bitmap, const String& text, uint16_t bits,
                         uint16_t pos)
{
    ToolItem item;
    item.id = id;
    item.bitmap = bitmap;
    item.text = text;
    item.bits = bits;
    auto& items = m_impl->items;
    // With three items, pos 1 makes the new one second, while pos 3 or more goes to the end.
    // TOOLBOX_APPEND needs no case of its own, being simply a very large position.
    items.insert(pos < items.size() ? items.begin() + pos : items.end(), item);
    Invalidate();
}

void ToolBox::InsertSeparator(uint16_t pos)
{
    ToolItem item;
    item.separator = true;
    auto& items = m_impl->items;
    items.insert(pos < items.size() ? items.begin() + pos : items.end(), item);
    Invalidate();
}

uint16_t ToolBox::GetItemCount() const
{
    return uint16_t(m_impl->items.size());
}

uint16_t ToolBox::GetItemId(uint16_t pos) const
{
    // A position past the end also gives 0, so a caller can treat it like a separator.
    return pos < m_impl->items.size() && !m_impl->items[pos].separator ? m_impl->items[pos].id : 0;
}

uint16_t ToolBox::GetItemPos(uint16_t id) const
{
    for (size_t i = 0; i < m_impl->items.size(); ++i)
        if (!m_impl->items[i].separator && m_impl->items[i].id == id)
            return uint16_t(i);
    return TOOLBOX_ITEM_NOTFOUND;
}

void ToolBox::EnableItem(uint16_t id, bool enable)
{
    if (ToolItem* item = m_impl->Find(id)) {
        const uint16_t bits =
            enable ? uint16_t(item->bits & ~TIB_DISABLED) : uint16_t(item->bits | TIB_DISABLED);
        // Repaints only on a real change, so setting the same state repeatedly costs no drawing.
        if (bits != item->bits) {
            item->bits = bits;
            // GetItemRect works in pixels while Invalidate takes logical coordinates, hence the
            // conversion, here and in the other calls.
            Invalidate(PixelToLogic(GetItemRect(id)));
        }
    }
}

bool ToolBox::IsItemEnabled(uint16_t id) const
{
    const ToolItem* item = m_impl->Find(id);
    return item && !(item->bits & TIB_DISABLED);
}

void ToolBox::CheckItem(uint16_t id, bool check)
{
    if (ToolItem* item = m_impl->Find(id))
        if (item->checked != check) {
            item->checked = check;
            Invalidate(PixelToLogic(GetItemRect(id)));
        }
}

bool ToolBox::IsItemChecked(uint16_t id) const
{
    const ToolItem* item = m_impl->Find(id);
    return item && item->checked;
}

String ToolBox::GetItemText(uint16_t id) const
{
    const ToolItem* item = m_impl->Find(id);
    return item ? item->text : String();
}

void ToolBox::SetHelpText(uint16_t id, const String& text)
{
    if (ToolItem* item = m_impl->Find(id))
        item->help = text;
}

String ToolBox::GetHelpText(uint16_t id) const
{
    const ToolItem* item = m_impl->Find(id);
    return item ? item->help : String();
}

Rectangle ToolBox::GetItemRect(uint16_t id) const
{
    // Separators take part in the sum though they have no rectangle of their own: after one plain
    // button and a separator, the next button starts at 2 + 24 + 8 = 34.
    int32_t x = BORDER;
    for (const ToolItem& item : m_impl->items) {
        const int32_t w = m_impl->Width(item, *this);
        if (!item.separator && item.id == id)
            return Rectangle(Point(x, BORDER), Size(w, BUTTON_H));
        x += w;
    }
    return Rectangle();
}

uint16_t ToolBox::GetCurItemId() const
{
    return m_impl->cur;
}

Size ToolBox::CalcWindowSizePixel() const
{
    // Two plain buttons with a separator between them need 4 + 24 + 8 + 24 = 60 by 22 + 4 = 26
    // pixels.
    int32_t w = 2 * BORDER;
    for (const ToolItem& item : m_impl->items)
        w += m_impl->Width(item, *this);
    return Size(w, BUTTON_H + 2 * BORDER);
}

void ToolBox::ChangeActivateHdl(const Link& link)
{
    m_impl->activate = link;
}
void ToolBox::ChangeDeactivateHdl(const Link& link)
{
    m_impl->deactivate = link;
}
void ToolBox::ChangeHighlightHdl(const Link& link)
{
    m_impl->highlight = link;
}
void ToolBox::ChangeSelectHdl(const Link& link)
{
    m_impl->select = link;
}

// Redraws the whole row whatever rectangle is asked for. Push and Pop enclose the changes to map
// mode, pen, brush and font, so the window's own settings survive.
void ToolBox::Paint(const Rectangle&)
{
    Push();
    // The item rectangles are in pixels, so the drawing must be too.
    ChangeMapMode(MapMode(MAP_PIXEL));
    const Size out = GetOutputSizePixel();
    DrawFace(*this, Rectangle(Point(0, 0), out), false);
    for (const ToolItem& item : m_impl->items) {
        if (item.separator)
            continue;
        const Rectangle r = GetItemRect(item.id);
        // A disabled button stands up whatever its check mark says: it shows no state.
        const bool down = !(item.bits & TIB_DISABLED) &&
                          (item.checked || (m_impl->pressed == item.id && m_impl->inside));
        DrawFace(*this, r, down);
        // Picture or text moves one pixel right and down along with the sunken face, which makes
        // the button look pushed in.
        const int32_t shift = down ? 1 : 0;
        if (!item.bitmap.IsEmpty()) {
            // Centres the bitmap: one of 16 by 16 in a button of 24 by 22 starts 4 from the left
            // and 3 from the top.
            const Size b = item.bitmap.GetSizePixel();
            DrawBitmap(Point(r.Left() + (r.GetWidth() - b.Width()) / 2 + shift,
                             r.Top() + (r.GetHeight() - b.Height()) / 2 + shift),
                       item.bitmap);
        } else {
            // Only the colour may change here: GetItemRect measures text in this same font for the
            // items that follow, and another size would move them.
            Font f = GetFont();
            f.ChangeColor(Color((item.bits & TIB_DISABLED) ? COL_3DSHADOW : COL_BLACK));
            ChangeFont(f);
            const Size t = GetTextSize(item.text);
            DrawText(Point(r.Left() + (r.GetWidth() - t.Width()) / 2 + shift,
                           r.Top() + (r.GetHeight() - t.Height()) / 2 + shift),
                     item.text);
        }
        if (item.bits & TIB_DISABLED) {
            // A transparent pattern in the face colour lets part of the picture through, so it
            // looks faded. The rectangle is one pixel smaller on each side to spare the edges.
            Brush veil{Color(COL_3DFACE), Color(COL_3DFACE), BRUSH_50};
            veil.ChangeTransparent(true);
            ChangePen(Pen(PEN_NULL));
            ChangeFillInBrush(veil);
            DrawRect(Rectangle(r.Left() + 1, r.Top() + 1, r.Right() - 1, r.Bottom() - 1));
        }
    }
    Pop();
}

namespace {

// Returns 0 over the border, a separator or the empty space after the last button. Disabled
// buttons are found as well, so the caller has to check for them.
uint16_t ItemAt(const ToolBox& box, const Point& pos)
{
    for (uint16_t i = 0; i < box.GetItemCount(); ++i) {
        const uint16_t id = box.GetItemId(i);
        if (id && box.GetItemRect(id).IsInside(pos))
            return id;
    }
    return 0;
}

} // namespace

void ToolBox::MouseButtonDown(const MouseEvent& event)
{
    // Another left press while a button is held is ignored, so pressed keeps naming the button
    // that the release will end.
    if (!event.IsLeft() || m_impl->pressed)
        return;
    const uint16_t id = ItemAt(*this, event.GetPosPixel());
    if (!id || !IsItemEnabled(id))
        return;
    // Set before the links are called, so that their handlers already see the new current item.
    m_impl->pressed = id;
    m_impl->inside = true;
    m_impl->cur = id;
    // Keeps moves and the release coming here after the mouse leaves the window; without it
    // pressed could stay set and block later presses.
    CaptureMouse();
    m_impl->activate.Call(this);
    m_impl->highlight.Call(this);
    Invalidate(PixelToLogic(GetItemRect(id)));
}

void ToolBox::MouseMove(const MouseEvent& event)
{
    if (!m_impl->pressed)
        return;
    // Repaints only when the mouse crosses the button's edge: the button comes up when the mouse
    // leaves and goes down again when it returns, and the press stays alive meanwhile.
    const bool inside = GetItemRect(m_impl->pressed).IsInside(event.GetPosPixel());
    if (inside != m_impl->inside) {
        m_impl->inside = inside;
        Invalidate(PixelToLogic(GetItemRect(m_impl->pressed)));
    }
}

void ToolBox::MouseButtonUp(const MouseEvent& event)
{
    if (!m_impl->pressed || !event.IsLeft())
        return;
    const uint16_t id = m_impl->pressed;
    // Enabled is tested again because a handler or the program may have disabled the button while
    // it was held.
    const bool chosen = GetItemRect(id).IsInside(event.GetPosPixel()) && IsItemEnabled(id);
    // The press is over before any link runs, so a handler that opens a dialog or handles further
    // events does not find the button still held or the mouse captured.
    m_impl->pressed = 0;
    m_impl->inside = false;
    ReleaseMouse();
    Invalidate(PixelToLogic(GetItemRect(id)));
    // Comes before Select and also when the mouse was let go elsewhere, so it ends a press whether
    // or not something was chosen.
    m_impl->deactivate.Call(this);
    if (chosen) {
        // Set once more so that Select names this button even if the Deactivate handler let
        // another press in.
        m_impl->cur = id;
        m_impl->select.Call(this);
    }
}
