/*
 * Builds, clips and moves clip areas, with m_type deciding which members count. A rectangle region
 * lives in m_rect alone, while polygon regions keep their points untouched and collect rectangle
 * clips in m_limit. Any result without area becomes a fresh empty region, so stale members don't
 * disturb comparison.
 */
#include "toolkit/win/region.h"

Region::Region(const Rectangle& rect)
{
    Rectangle r(rect);
    // Ordering the corners first keeps a rectangle given with swapped corners from counting as
    // empty.
    r.Justify();
    m_type = r.IsEmpty() ? REGION_EMPTY : REGION_RECTANGLE;
    if (!r.IsEmpty())
        m_rect = r;
}

Region::Region(const Polygon& polygon) : m_type(REGION_POLYGON), m_polygons(polygon) {}

Region::Region(const PolyPolygon& polyPolygon) : m_type(REGION_POLYPOLYGON), m_polygons(polyPolygon)
{
}

Rectangle Region::GetBoundRect() const
{
    switch (m_type) {
    case REGION_RECTANGLE:
        return m_rect;
    case REGION_POLYGON:
    case REGION_POLYPOLYGON: {
        Rectangle bound = m_polygons.GetBoundRect();
        // The bound of the polygons is cut to the limit, so it may be larger than the area really
        // covered.
        return HasLimit() ? bound.Intersection(m_limit) : bound;
    }
    default:
        return Rectangle();
    }
}

Region& Region::Intersect(const Rectangle& rect)
{
    Rectangle r(rect);
    r.Justify();
    switch (m_type) {
    case REGION_NULL:
        *this = Region(r);
        break;
    case REGION_EMPTY:
        break;
    case REGION_RECTANGLE:
        *this = Region(m_rect.GetIntersection(r));
        break;
    case REGION_POLYGON:
    case REGION_POLYPOLYGON:
        m_limit = HasLimit() ? m_limit.GetIntersection(r) : r;
        // An empty m_limit means "no limit", so two disjoint clips must change the type; otherwise
        // the full polygons would show again.
        if (m_limit.IsEmpty())
            *this = Region(Rectangle());
        break;
    }
    return *this;
}

Region& Region::Move(int32_t dx, int32_t dy)
{
    if (m_type == REGION_RECTANGLE)
        m_rect.Move(dx, dy);
    m_polygons.Move(dx, dy);
    if (HasLimit())
        m_limit.Move(dx, dy);
    return *this;
}
