/*
 * Builds, moves and measures point sequences; the polygon set does the same by looping over its
 * polygons.
 */
#include "toolkit/win/polygon.h"

#include "toolkit/win/polypolygon.h"

#include <algorithm>

Polygon::Polygon(const Rectangle& rect)
{
    if (rect.IsEmpty())
        return;
    m_points = {rect.TopLeft(), rect.TopRight(), rect.BottomRight(), rect.BottomLeft()};
}

void Polygon::Move(int32_t dx, int32_t dy)
{
    for (Point& p : m_points) {
        p.X() += dx;
        p.Y() += dy;
    }
}

Rectangle Polygon::GetBoundRect() const
{
    if (m_points.empty())
        return Rectangle();
    // Starting from a real point keeps (0, 0) out of the bounds: (5, 7) and (2, 9) give left 2,
    // top 7, right 5, bottom 9.
    Rectangle r(m_points[0], m_points[0]);
    for (const Point& p : m_points) {
        r.Left() = std::min(r.Left(), p.X());
        r.Top() = std::min(r.Top(), p.Y());
        r.Right() = std::max(r.Right(), p.X());
        r.Bottom() = std::max(r.Bottom(), p.Y());
    }
    return r;
}

const Polygon& PolyPolygon::GetObject(uint16_t i) const
{
    // Static, so the reference returned for an index out of range stays valid after the call.
    static const Polygon none;
    return i < m_polygons.size() ? m_polygons[i] : none;
}

void PolyPolygon::Move(int32_t dx, int32_t dy)
{
    for (Polygon& p : m_polygons)
        p.Move(dx, dy);
}

Rectangle PolyPolygon::GetBoundRect() const
{
    Rectangle r;
    for (const Polygon& p : m_polygons)
        r.Union(p.GetBoundRect());
    return r;
}
