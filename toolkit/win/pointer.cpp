/*
 * Looks up the style a pointer resource names; style numbers past POINTER_NULL become the arrow.
 */
#include "toolkit/win/pointer.h"

#include "toolkit/win/resource.h"

Pointer::Pointer(const ResId& id) : m_resId(id.GetId())
{
    const ResPointer* res = FindResPointer(id.GetId());
    m_style = res && res->style <= POINTER_NULL ? PointerStyle(res->style) : POINTER_ARROW;
}
