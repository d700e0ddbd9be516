/*
 * Sets the black pen and fill once at construction, so that painting is a single rectangle drawn
 * in them, and turns a left press straight into Click.
 */
#include "app/sizehandle.h"

#include "toolkit/win/brush.h"
#include "toolkit/win/pen.h"
#include "toolkit/win/pointer.h"

SizeHandle::SizeHandle(Window* parent) : Button(parent, 0)
{
    ChangePointer(Pointer(POINTER_CROSS));
    ChangePen(Pen(Color(COL_BLACK)));
    ChangeFillInBrush(Brush(Color(COL_BLACK)));
    SetPosSizePixel(Point(0, 0), Size(SIZE, SIZE));
}

SizeHandle::~SizeHandle() = default;

void SizeHandle::MouseButtonDown(const MouseEvent& event)
{
    if (event.IsLeft())
        Click();
}

void SizeHandle::Paint(const Rectangle& rect)
{
    DrawRect(rect);
}
