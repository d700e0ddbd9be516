#pragma once
// A rectangle given by its four edges, all of them inside it (right = left + width - 1).
#include "toolkit/tools/pair.h"

#include <algorithm>
#include <cstdint>

/// The value of a right or bottom edge that marks a rectangle as empty.
constexpr int32_t RECT_EMPTY = -32767;

/// A rectangle with int32 edges. It is empty when its right or its bottom edge is RECT_EMPTY;
/// an empty rectangle keeps its left and top edge. The edges need not be ordered (Justify
/// orders them); the operations that combine rectangles work on the ordered edges.
class Rectangle
{
public:
    // Construction
    Rectangle() = default; // empty at 0, 0
    Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom)
        : m_left(left), m_top(top), m_right(right), m_bottom(bottom)
    {
    }
    /// A width or height of 0 makes that side RECT_EMPTY.
    Rectangle(const Point& pos, const Size& size)
        : m_left(pos.X()), m_top(pos.Y()), m_right(FarEdge(pos.X(), size.Width())),
          m_bottom(FarEdge(pos.Y(), size.Height()))
    {
    }
    Rectangle(const Point& topLeft, const Point& bottomRight)
        : m_left(topLeft.X()), m_top(topLeft.Y()), m_right(bottomRight.X()),
          m_bottom(bottomRight.Y())
    {
    }

    // Edges and corners
    int32_t& Left() { return m_left; }
    int32_t& Top() { return m_top; }
    int32_t& Right() { return m_right; }
    int32_t& Bottom() { return m_bottom; }
    const int32_t& Left() const { return m_left; }
    const int32_t& Top() const { return m_top; }
    const int32_t& Right() const { return m_right; }
    const int32_t& Bottom() const { return m_bottom; }
    /// Corners of an empty side fall back to the left or top edge.
    Point TopLeft() const { return Point(m_left, m_top); }
    Point TopRight() const { return Point(RightOrLeft(), m_top); }
    Point BottomLeft() const { return Point(m_left, BottomOrTop()); }
    Point BottomRight() const { return Point(RightOrLeft(), BottomOrTop()); }
    /// The middle (rounded towards the top left); the top left corner when empty.
    Point Center() const;

    // Extent
    /// right - left + 1 (negative when right < left: -(left - right + 1)); 0 when empty.
    int32_t GetWidth() const { return Extent(m_left, m_right); }
    int32_t GetHeight() const { return Extent(m_top, m_bottom); }
    Size GetSize() const { return Size(GetWidth(), GetHeight()); }
    bool IsEmpty() const { return m_right == RECT_EMPTY || m_bottom == RECT_EMPTY; }
    void SetEmpty() { m_right = m_bottom = RECT_EMPTY; }
    /// Swaps edges so that left <= right and top <= bottom (an empty side stays empty).
    Rectangle& Justify();

    // Tests; an empty rectangle contains and overlaps nothing
    bool IsInside(const Point& p) const;
    bool IsInside(const Rectangle& r) const;
    bool IsOver(const Rectangle& r) const { return !GetIntersection(r).IsEmpty(); }

    // Combination, on the ordered edges
    /// The common part; empty when either is empty or they do not meet.
    Rectangle& Intersection(const Rectangle& r);
    Rectangle GetIntersection(const Rectangle& r) const { return Rectangle(*this).Intersection(r); }
    /// The smallest rectangle holding both; an empty operand yields the other.
    Rectangle& Union(const Rectangle& r);
    Rectangle GetUnion(const Rectangle& r) const { return Rectangle(*this).Union(r); }

    // Moving and resizing; empty sides stay empty
    Rectangle& Move(int32_t dx, int32_t dy);
    /// Moves the top left corner to pos, keeping the size.
    Rectangle& ChangePos(const Point& pos)
    {
        return Move(Diff(pos.X(), m_left), Diff(pos.Y(), m_top));
    }
    /// Keeps the top left corner; a width or height of 0 makes that side empty.
    Rectangle& ChangeSize(const Size& size)
    {
        m_right = FarEdge(m_left, size.Width());
        m_bottom = FarEdge(m_top, size.Height());
        return *this;
    }

    friend bool operator==(const Rectangle& a, const Rectangle& b)
    {
        return a.m_left == b.m_left && a.m_top == b.m_top && a.m_right == b.m_right &&
               a.m_bottom == b.m_bottom;
    }
    friend bool operator!=(const Rectangle& a, const Rectangle& b) { return !(a == b); }

private:
    // Edge arithmetic in 64 bits, saturated to int32: no overflow for extreme edges.
    static int32_t Clamp(int64_t v)
    {
        return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    }
    static int32_t Diff(int32_t a, int32_t b) { return Clamp(int64_t(a) - b); }
    static int32_t FarEdge(int32_t pos, int32_t extent)
    {
        if (extent == 0)
            return RECT_EMPTY;
        return Clamp(int64_t(pos) + extent + (extent > 0 ? -1 : 1));
    }
    static int32_t Extent(int32_t from, int32_t to)
    {
        if (to == RECT_EMPTY)
            return 0;
        const int64_t n = int64_t(to) - from;
        return Clamp(n < 0 ? n - 1 : n + 1);
    }
    int32_t RightOrLeft() const { return m_right == RECT_EMPTY ? m_left : m_right; }
    int32_t BottomOrTop() const { return m_bottom == RECT_EMPTY ? m_top : m_bottom; }

    int32_t m_left = 0;
    int32_t m_top = 0;
    int32_t m_right = RECT_EMPTY;
    int32_t m_bottom = RECT_EMPTY;
};
