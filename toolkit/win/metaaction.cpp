/*
 * Supplies the Clone of every concrete action and the two Execute bodies that do more than forward
 * their fields in a single call.
 */
#include "toolkit/win/metaaction.h"

#include "toolkit/tools/memory.h"

// The copy must be made in the concrete class, where its full type is known. A new action class
// needs its own TK_CLONE line, or its declared Clone has no definition.
#define TK_CLONE(Class)                                                                            \
    MetaAction* Class::Clone() const                                                               \
    {                                                                                              \
        return TryNew<Class>(*this);                                                               \
    }

TK_CLONE(GDIPixAct)
TK_CLONE(GDIPtAct)
TK_CLONE(GDILineAct)
TK_CLONE(GDIRectAct)
TK_CLONE(GDIElipAct)
TK_CLONE(GDIInAct)
TK_CLONE(GDIHighAct)
TK_CLONE(GDIInClipAct)
TK_CLONE(GDIArcAct)
TK_CLONE(GDIPieAct)
TK_CLONE(GDIPolLinAct)
TK_CLONE(GDIPolygonAct)
TK_CLONE(GDIPolyPolyAct)
TK_CLONE(GDITextAct)
TK_CLONE(GDIKernTextAct)
TK_CLONE(GDIStrechAct)
TK_CLONE(GDIIconAct)
TK_CLONE(GDIBmpAct)
TK_CLONE(GDIBmpScalAct)
TK_CLONE(GDIPenAct)
TK_CLONE(GDIFontAct)
TK_CLONE(GDIBkBrushAct)
TK_CLONE(GDIFillBrushAct)
TK_CLONE(GDIMapAct)
TK_CLONE(GDIClipAct)
TK_CLONE(GDIRasterAct)
TK_CLONE(GDIPushAct)
TK_CLONE(GDIPopAct)
TK_CLONE(GDIMoveClipAct)

void GDIKernTextAct::Execute(OutputDevice& d) const
{
    // DrawKernText takes 32-bit distances, so the stored 16-bit ones are widened into a temporary.
    std::vector<int32_t> dx(m_dx.begin(), m_dx.end());
    // Fewer distances than characters: the rest are drawn at natural spacing.
    d.DrawKernText(m_pt, m_text, m_index, m_count, dx.data(), uint16_t(dx.size()));
}

void GDIClipAct::Execute(OutputDevice& d) const
{
    // A region kept in an action with clipping off is ignored.
    if (m_clip)
        d.ChangeClipRegion(m_region);
    else
        d.ChangeClipRegion();
}
