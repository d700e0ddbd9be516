/*
 * Owns a list of heap-allocated drawing actions and replays it on a device, either as recorded or
 * fitted into a rectangle. Copying clones the actions and clearing deletes them; a non-zero system
 * handle takes the place of the list when playing. Such handles are copied, played and destroyed
 * through one set of hooks shared by all drawings, so the hooks must stay valid while a drawing
 * holds a handle.
 */
#include "toolkit/win/gdimetafile.h"

#include "toolkit/win/metaaction.h"
#include "toolkit/win/outputdevice.h"

#include <new>

namespace {

GDIMetaFile::SysHooks g_sysHooks;

Fraction Times(const Fraction& a, const Fraction& b)
{
    Fraction r = a * b;
    return r.IsValid() ? r : Fraction(double(a) * double(b));
}

} // namespace

GDIMetaFile::GDIMetaFile(const GDIMetaFile& other)
{
    CopyFrom(other);
}

GDIMetaFile& GDIMetaFile::operator=(const GDIMetaFile& other)
{
    if (this != &other) {
        Clear();
        CopyFrom(other);
    }
    return *this;
}

GDIMetaFile::~GDIMetaFile()
{
    Stop();
    Clear();
}

// Expects an empty target: it appends to the list and overwrites m_sysHandle without releasing it,
// which is why assignment calls Clear first. m_device is left alone, so recording does not pass to
// the copy.
void GDIMetaFile::CopyFrom(const GDIMetaFile& other)
{
    m_prefSize = other.m_prefSize;
    m_prefMapMode = other.m_prefMapMode;
    m_actions.reserve(other.m_actions.size());
    for (const MetaAction* a : other.m_actions)
        if (MetaAction* copy = a->Clone())
            m_actions.push_back(copy);
    if (other.m_sysHandle && g_sysHooks.copy)
        m_sysHandle = g_sysHooks.copy(other.m_sysHandle);
}

MetaAction* GDIMetaFile::GetAction(uint32_t index) const
{
    return index < m_actions.size() ? m_actions[index] : nullptr;
}

bool GDIMetaFile::AddAction(MetaAction* action)
{
    if (!action)
        return false;
    // Tries the coming growth with a non-throwing allocation, so that lack of memory can be
    // reported as false. A full list of 5 grows to 16, one of 16 to 32.
    if (m_actions.size() == m_actions.capacity()) {
        const size_t grown = m_actions.size() < 16 ? 16 : m_actions.size() * 2;
        MetaAction** probe = new (std::nothrow) MetaAction*[grown];
        if (!probe) {
            delete action;
            return false;
        }
        delete[] probe;
        m_actions.reserve(grown);
    }
    m_actions.push_back(action);
    return true;
}

void GDIMetaFile::Clear()
{
    for (MetaAction* a : m_actions)
        delete a;
    m_actions.clear();
    if (m_sysHandle && g_sysHooks.destroy)
        g_sysHooks.destroy(m_sysHandle);
    m_sysHandle = 0;
}

void GDIMetaFile::Play(OutputDevice& device) const
{
    if (m_sysHandle) {
        if (g_sysHooks.play)
            g_sysHooks.play(m_sysHandle, device, Point(), device.GetOutputSize(), m_prefSize);
        return;
    }
    for (const MetaAction* a : m_actions)
        a->Execute(device);
}

void GDIMetaFile::Play(OutputDevice& device, const Point& pos, const Size& size) const
{
    if (m_sysHandle) {
        if (g_sysHooks.play)
            g_sysHooks.play(m_sysHandle, device, pos, size, m_prefSize);
        return;
    }
    const Point pxPos = device.LogicToPixel(pos);
    const Size pxSize = device.LogicToPixel(size);
    const Size prefPx = device.LogicToPixel(m_prefSize, MapMode(m_prefMapMode.GetMapUnit(), Point(),
                                                                m_prefMapMode.GetScaleX(),
                                                                m_prefMapMode.GetScaleY()));
    // An axis with no preferred extent stays unscaled, which avoids a zero denominator. 200
    // preferred pixels played into 100 give 1/2.
    const Fraction kx = prefPx.Width() ? Fraction(pxSize.Width(), prefPx.Width()) : Fraction(1, 1);
    const Fraction ky =
        prefPx.Height() ? Fraction(pxSize.Height(), prefPx.Height()) : Fraction(1, 1);
    // A map mode of the drawing, scaled by (kx, ky) and moved so that its pixel (0, 0) lands
    // on pos: pixel = pos + k * (logic + origin) * scale.
    auto compose = [&](const MapMode& m) {
        MapMode scaled(m.GetMapUnit(), Point(), Times(m.GetScaleX(), kx), Times(m.GetScaleY(), ky));
        // The origin counts in the scaled map's units, so the pixel position is converted through
        // that map while its origin is still (0, 0). In a pixel map scaled by 1/2, pixel 50
        // becomes a shift of 100.
        const Size shift = device.PixelToLogic(Size(pxPos.X(), pxPos.Y()), scaled);
        scaled.ChangeOrigin(
            Point(m.GetOrigin().X() + shift.Width(), m.GetOrigin().Y() + shift.Height()));
        return scaled;
    };
    device.Push();
    device.ChangeMapMode(compose(m_prefMapMode));
    for (const MetaAction* a : m_actions) {
        // Executed as recorded, a map mode would replace the fitted one and lose pos and size, so
        // it is composed again.
        if (a->GetType() == META_MAPMODE_ACTION)
            device.ChangeMapMode(compose(static_cast<const GDIMapAct*>(a)->GetMapMode()));
        else
            a->Execute(device);
    }
    device.Pop();
}

void GDIMetaFile::SetSysMetaFile(uint16_t handle)
{
    if (m_sysHandle && m_sysHandle != handle && g_sysHooks.destroy)
        g_sysHooks.destroy(m_sysHandle);
    m_sysHandle = handle;
}

void GDIMetaFile::SetSysHooks(const SysHooks& hooks)
{
    g_sysHooks = hooks;
}
