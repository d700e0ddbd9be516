#pragma once
// A set of polygons drawn or clipped as one shape (holes by the even-odd rule).
#include "toolkit/win/polygon.h"

#include <cstdint>
#include <vector>

/// Up to 65535 polygons. Plain value.
class PolyPolygon
{
public:
    PolyPolygon() = default;
    explicit PolyPolygon(const Polygon& polygon) : m_polygons{polygon} {}

    uint16_t Count() const { return uint16_t(m_polygons.size()); }
    void Insert(const Polygon& polygon)
    {
        if (m_polygons.size() < 0xFFFF)
            m_polygons.push_back(polygon);
    }
    /// An empty polygon outside the set.
    const Polygon& GetObject(uint16_t i) const;
    const Polygon& operator[](uint16_t i) const { return GetObject(i); }
    void Clear() { m_polygons.clear(); }
    void Move(int32_t dx, int32_t dy);
    Rectangle GetBoundRect() const;

    friend bool operator==(const PolyPolygon& a, const PolyPolygon& b)
    {
        return a.m_polygons == b.m_polygons;
    }

private:
    std::vector<Polygon> m_polygons;
};
