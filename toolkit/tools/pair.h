#pragma once
// Two int32 values: the base of Point (a position) and Size (an extent).
#include <cstdint>

/// A pair of int32 values, compared member by member.
class Pair
{
public:
    Pair() = default;
    Pair(int32_t a, int32_t b) : nA(a), nB(b) {}

    int32_t& A() { return nA; }
    int32_t& B() { return nB; }
    const int32_t& A() const { return nA; }
    const int32_t& B() const { return nB; }

    friend bool operator==(const Pair& p, const Pair& q) { return p.nA == q.nA && p.nB == q.nB; }
    friend bool operator!=(const Pair& p, const Pair& q) { return !(p == q); }

protected:
    int32_t nA = 0;
    int32_t nB = 0;
};

/// A position: X to the right, Y downwards (the unit is the caller's: pixels, twips, ...).
class Point : public Pair
{
public:
    Point() = default;
    Point(int32_t x, int32_t y) : Pair(x, y) {}

    int32_t& X() { return nA; }
    int32_t& Y() { return nB; }
    const int32_t& X() const { return nA; }
    const int32_t& Y() const { return nB; }

    Point& operator+=(const Point& p)
    {
        nA += p.nA;
        nB += p.nB;
        return *this;
    }
    Point& operator-=(const Point& p)
    {
        nA -= p.nA;
        nB -= p.nB;
        return *this;
    }
    friend Point operator+(Point p, const Point& q) { return p += q; }
    friend Point operator-(Point p, const Point& q) { return p -= q; }
    friend Point operator-(const Point& p) { return Point(-p.nA, -p.nB); }
};

/// An extent: width and height (the unit is the caller's).
class Size : public Pair
{
public:
    Size() = default;
    Size(int32_t width, int32_t height) : Pair(width, height) {}

    int32_t& Width() { return nA; }
    int32_t& Height() { return nB; }
    const int32_t& Width() const { return nA; }
    const int32_t& Height() const { return nB; }
};
