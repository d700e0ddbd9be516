/*
 * Paints a one-line bar with a free text at the left and fixed-width items packed against the
 * right edge. Items and text live in Impl, and changes to them only store the data and invalidate,
 * leaving the drawing to Paint. GetItemRect is the single source of item positions, in pixels, for
 * both painting and partial invalidation. Hiding the items keeps them stored and gives their room
 * to the text.
 */
#include "toolkit/win/statusbar.h"

#include "toolkit/win/system.h"

#include <vector>

namespace {

struct StatusItem
{
    uint16_t id;
    uint16_t width;
    uint16_t align;
    // The gap in pixels left of this item, between it and its left neighbour.
    uint16_t offset;
    String text;
};

} // namespace

struct StatusBar::Impl
{
    std::vector<StatusItem> items;
    String text;
    bool showItems = true;
};

StatusBar::StatusBar(Window* parent, WinBits style)
    : Window(parent, style), m_impl(std::make_unique<Impl>())
{
    ChangeBackgroundBrush(Brush(Color(COL_3DFACE)));
    Font font = System::GetSystemFont();
    font.ChangeColor(Color(COL_BLACK));
    ChangeFont(font);
}

StatusBar::~StatusBar() = default;

void StatusBar::InsertItem(uint16_t id, uint16_t width, uint16_t align, uint16_t offset,
                           uint16_t pos)
{
    auto& items = m_impl->items;
    // A position at or past the end appends, which makes the item the rightmost.
    items.insert(pos < items.size() ? items.begin() + pos : items.end(),
                 StatusItem{id, width, align, offset, String()});
    Invalidate();
}

void StatusBar::RemoveItem(uint16_t id)
{
    auto& items = m_impl->items;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].id == id) {
            items.erase(items.begin() + long(i));
            Invalidate();
            return;
        }
}

uint16_t StatusBar::GetItemCount() const
{
    return uint16_t(m_impl->items.size());
}

uint16_t StatusBar::GetItemId(uint16_t pos) const
{
    // An item inserted with id 0 can't be told from a position out of range.
    return pos < m_impl->items.size() ? m_impl->items[pos].id : 0;
}

void StatusBar::SetItemText(uint16_t id, const String& text)
{
    // An unchanged text causes no repaint. While items are hidden the text is just stored;
    // ShowItems repaints the whole bar later.
    for (StatusItem& item : m_impl->items)
        if (item.id == id && item.text != text) {
            item.text = text;
            if (m_impl->showItems)
                Invalidate(PixelToLogic(GetItemRect(id)));
        }
}

String StatusBar::GetItemText(uint16_t id) const
{
    for (const StatusItem& item : m_impl->items)
        if (item.id == id)
            return item.text;
    return String();
}

Rectangle StatusBar::GetItemRect(uint16_t id) const
{
    // Fields end at the right edge: the last item is rightmost.
    const Size out = GetOutputSizePixel();
    // Walks from the last item leftwards. In a bar 200 wide, with items A (width 40) and B (width
    // 60), both with offset 5, x starts at 198, B begins at 138, the gap leads to 133 and A begins
    // at 93.
    int32_t x = out.Width() - 2;
    for (size_t i = m_impl->items.size(); i-- > 0;) {
        const StatusItem& item = m_impl->items[i];
        x -= item.width;
        if (item.id == id)
            return Rectangle(Point(x, 2), Size(item.width, std::max(1, out.Height() - 4)));
        x -= item.offset;
    }
    return Rectangle();
}

void StatusBar::SetText(const String& text)
{
    if (m_impl->text == text)
        return;
    m_impl->text = text;
    Invalidate();
}

String StatusBar::GetText() const
{
    return m_impl->text;
}

void StatusBar::ShowItems()
{
    if (!m_impl->showItems) {
        m_impl->showItems = true;
        Invalidate();
    }
}

void StatusBar::HideItems()
{
    if (m_impl->showItems) {
        m_impl->showItems = false;
        Invalidate();
    }
}

bool StatusBar::AreItemsVisible() const
{
    return m_impl->showItems;
}

Size StatusBar::CalcWindowSizePixel() const
{
    // Keeps the current width and adds 8 pixels to the text height, so 13 pixel text gives a
    // height of 21.
    return Size(GetOutputSizePixel().Width(), LogicToPixel(Size(0, GetTextHeight())).Height() + 8);
}

void StatusBar::Resize()
{
    // Items hang on the right edge, so a new width shifts them all.
    Invalidate();
}

void StatusBar::Paint(const Rectangle&)
{
    Push();
    // GetItemRect and the margins are in pixels, so the map mode changes before the text is
    // measured; the last Pop restores it.
    ChangeMapMode(MapMode(MAP_PIXEL));
    const Size out = GetOutputSizePixel();
    ChangePen(Pen(Color(COL_3DLIGHT)));
    DrawLine(Point(0, 0), Point(out.Width() - 1, 0));
    const int32_t th = GetTextHeight();
    int32_t textRight = out.Width() - 4;
    if (m_impl->showItems) {
        for (const StatusItem& item : m_impl->items) {
            const Rectangle r = GetItemRect(item.id);
            // Ends up 4 pixels left of the leftmost item, the limit for the free text.
            textRight = std::min(textRight, r.Left() - 4);
            // Shadow at the top and left with light at the bottom and right makes the field look
            // sunken.
            ChangePen(Pen(Color(COL_3DSHADOW)));
            ChangeFillInBrush(Brush(BRUSH_NULL));
            DrawLine(r.TopLeft(), r.TopRight());
            DrawLine(r.TopLeft(), r.BottomLeft());
            ChangePen(Pen(Color(COL_3DLIGHT)));
            DrawLine(r.BottomLeft(), r.BottomRight());
            DrawLine(r.TopRight(), r.BottomRight());
            const int32_t w = GetTextSize(item.text).Width();
            int32_t x = r.Left() + 2;
            // Centring wins if both bits are set; a text 20 wide in a field 60 wide starts 20 from
            // its left. With neither bit the text stays at the left.
            if (item.align & SIB_CENTER)
                x = r.Left() + (r.GetWidth() - w) / 2;
            else if (item.align & SIB_RIGHT)
                x = r.Right() - 1 - w;
            // Each item needs its own Push and Pop: clips intersect, so without them the second
            // item's clip would be cut to nothing by the first.
            Push();
            IntersectClipRegion(
                Rectangle(r.Left() + 1, r.Top() + 1, r.Right() - 1, r.Bottom() - 1));
            DrawText(Point(x, r.Top() + (r.GetHeight() - th) / 2), item.text);
            Pop();
        }
    }
    Push();
    // The free text is cut off before the items; max keeps the right edge from passing the left
    // one when the items fill the bar.
    IntersectClipRegion(Rectangle(2, 2, std::max(2, textRight), out.Height() - 2));
    DrawText(Point(4, (out.Height() - th) / 2), m_impl->text);
    Pop();
    Pop();
}
