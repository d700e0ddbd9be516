#pragma once
// An area for clipping: everything (null), nothing (empty), a rectangle or polygons.
#include "toolkit/tools/rectangle.h"
#include "toolkit/win/polygon.h"
#include "toolkit/win/polypolygon.h"

#include <cstdint>

/// The shape of a Region. A null region stands for "no clipping".
enum RegionType : uint16_t
{
    REGION_NULL = 0,
    REGION_EMPTY = 1,
    REGION_RECTANGLE = 2,
    REGION_POLYGON = 3,
    REGION_POLYPOLYGON = 4
};

/// A clip region. A polygon region intersected with rectangles keeps its polygons and a limit
/// rectangle (the intersection of those rectangles); the area is the polygons inside the limit.
/// Plain value.
class Region
{
public:
    /// The null region (everything).
    Region() = default;
    /// An empty rectangle gives the empty region.
    explicit Region(const Rectangle& rect);
    explicit Region(const Polygon& polygon);
    explicit Region(const PolyPolygon& polyPolygon);

    RegionType GetType() const { return m_type; }
    bool IsNull() const { return m_type == REGION_NULL; }
    bool IsEmpty() const { return m_type == REGION_EMPTY; }
    /// The rectangle of a rectangle region; else the bounding rectangle (empty for null and
    /// empty regions).
    Rectangle GetBoundRect() const;
    /// The polygons of a polygon or polypolygon region.
    const PolyPolygon& GetPolyPolygon() const { return m_polygons; }
    /// The limit of a polygon region (empty when it has none).
    const Rectangle& GetLimitRect() const { return m_limit; }
    bool HasLimit() const { return !m_limit.IsEmpty(); }

    /// Clips the region to the rectangle; a null region becomes the rectangle.
    Region& Intersect(const Rectangle& rect);
    Region& Move(int32_t dx, int32_t dy);

    friend bool operator==(const Region& a, const Region& b)
    {
        return a.m_type == b.m_type && a.m_rect == b.m_rect && a.m_polygons == b.m_polygons &&
               a.m_limit == b.m_limit;
    }
    friend bool operator!=(const Region& a, const Region& b) { return !(a == b); }

private:
    RegionType m_type = REGION_NULL;
    Rectangle m_rect;
    PolyPolygon m_polygons;
    Rectangle m_limit;
};
