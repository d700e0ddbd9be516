#pragma once
// A closed or open sequence of points (a polygon or a polyline, by the drawing call).
#include "toolkit/tools/pair.h"
#include "toolkit/tools/rectangle.h"

#include <cstdint>
#include <vector>

/// Up to 65535 points. Plain value.
class Polygon
{
public:
    Polygon() = default;
    /// n points at (0, 0).
    explicit Polygon(uint16_t n) : m_points(n) {}
    /// The four corners of the rectangle, clockwise from the top left (empty: no points).
    explicit Polygon(const Rectangle& rect);
    Polygon(uint16_t n, const Point* points) : m_points(points, points + n) {}

    uint16_t GetSize() const { return uint16_t(m_points.size()); }
    /// Grows with points at (0, 0) or cuts the tail.
    void SetSize(uint16_t n) { m_points.resize(n); }
    /// (0, 0) outside the polygon.
    Point GetPoint(uint16_t i) const { return i < m_points.size() ? m_points[i] : Point(); }
    /// Ignored outside the polygon.
    void SetPoint(const Point& p, uint16_t i)
    {
        if (i < m_points.size())
            m_points[i] = p;
    }
    /// Appends unless the polygon is full.
    void Insert(const Point& p)
    {
        if (m_points.size() < 0xFFFF)
            m_points.push_back(p);
    }
    const Point* GetPoints() const { return m_points.data(); }
    void Move(int32_t dx, int32_t dy);
    /// The smallest rectangle holding every point; empty for no points.
    Rectangle GetBoundRect() const;

    friend bool operator==(const Polygon& a, const Polygon& b) { return a.m_points == b.m_points; }
    friend bool operator!=(const Polygon& a, const Polygon& b) { return !(a == b); }

private:
    std::vector<Point> m_points;
};
