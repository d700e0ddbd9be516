/*
 * Computes centres, containment, intersections, unions and moves of rectangles whose edges are
 * inclusive and may come in either order. Code that compares edges orders them with Justify first,
 * on a copy where the rectangle must not change. Empty sides are tested before that, because
 * RECT_EMPTY is a marker and not a coordinate.
 */
#include "toolkit/tools/rectangle.h"

#include <utility>

Point Rectangle::Center() const
{
    if (IsEmpty())
        return TopLeft();
    return Point(Clamp(m_left + (int64_t(m_right) - m_left) / 2),
                 Clamp(m_top + (int64_t(m_bottom) - m_top) / 2));
}

Rectangle& Rectangle::Justify()
{
    if (m_right != RECT_EMPTY && m_right < m_left)
        std::swap(m_left, m_right);
    if (m_bottom != RECT_EMPTY && m_bottom < m_top)
        std::swap(m_top, m_bottom);
    return *this;
}

bool Rectangle::IsInside(const Point& p) const
{
    if (IsEmpty())
        return false;
    const Rectangle r = Rectangle(*this).Justify();
    return p.X() >= r.m_left && p.X() <= r.m_right && p.Y() >= r.m_top && p.Y() <= r.m_bottom;
}

bool Rectangle::IsInside(const Rectangle& other) const
{
    if (other.IsEmpty())
        return false;
    // Two opposite corners are enough: the point test orders this rectangle's edges, and whatever
    // lies between two inside points is inside too.
    return IsInside(other.TopLeft()) && IsInside(other.BottomRight());
}

Rectangle& Rectangle::Intersection(const Rectangle& other)
{
    if (IsEmpty() || other.IsEmpty()) {
        SetEmpty();
        return *this;
    }
    Justify();
    const Rectangle r = Rectangle(other).Justify();
    m_left = std::max(m_left, r.m_left);
    m_top = std::max(m_top, r.m_top);
    m_right = std::min(m_right, r.m_right);
    m_bottom = std::min(m_bottom, r.m_bottom);
    // Edges 0..9 and 5..14 leave 5..9; 0..9 and 10..19 give left 10 and right 9, so nothing is
    // shared.
    if (m_right < m_left || m_bottom < m_top)
        SetEmpty();
    return *this;
}

Rectangle& Rectangle::Union(const Rectangle& other)
{
    if (other.IsEmpty())
        return *this;
    if (IsEmpty())
        return *this = other;
    Justify();
    const Rectangle r = Rectangle(other).Justify();
    m_left = std::min(m_left, r.m_left);
    m_top = std::min(m_top, r.m_top);
    m_right = std::max(m_right, r.m_right);
    m_bottom = std::max(m_bottom, r.m_bottom);
    return *this;
}

Rectangle& Rectangle::Move(int32_t dx, int32_t dy)
{
    m_left = Clamp(int64_t(m_left) + dx);
    m_top = Clamp(int64_t(m_top) + dy);
    // Shifting the marker would turn an empty side into a real edge.
    if (m_right != RECT_EMPTY)
        m_right = Clamp(int64_t(m_right) + dx);
    if (m_bottom != RECT_EMPTY)
        m_bottom = Clamp(int64_t(m_bottom) + dy);
    return *this;
}
