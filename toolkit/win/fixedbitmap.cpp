/*
 * Draws a bitmap that comes from the dialog resource or from ChangeBitmap; Paint uses whatever
 * m_bitmap holds at that moment.
 */
#include "toolkit/win/fixedbitmap.h"

#include "toolkit/win/resource.h"

FixedBitmap::FixedBitmap(Window* parent, WinBits style) : Control(parent, style)
{
    ChangeBackgroundBrush(Brush(Color(COL_3DFACE)));
}

FixedBitmap::FixedBitmap(Window* parent, const ResId& id) : FixedBitmap(parent, WinBits(0))
{
    const ResControl* entry =
        parent ? parent->FindResControl(RCK_FIXEDBITMAP, id.GetId()) : nullptr;
    if (!entry)
        return;
    if (entry->bitmapId)
        m_bitmap = Bitmap(ResId(entry->bitmapId));
    ImplInit(entry);
}

FixedBitmap::~FixedBitmap() = default;

void FixedBitmap::ChangeBitmap(const Bitmap& bitmap)
{
    m_bitmap = bitmap;
    Invalidate();
}

void FixedBitmap::Paint(const Rectangle&)
{
    // Push and Pop enclose the switch to pixel mapping, so the map mode set before is back
    // afterwards.
    Push();
    ChangeMapMode(MapMode(MAP_PIXEL));
    DrawBitmap(Point(0, 0), m_bitmap);
    Pop();
}
