/*
 * Checks the arithmetic of points, sizes and rectangles, mostly by comparing results with literal
 * edge values. A rectangle's right and bottom edges belong to it, so a width is right - left + 1,
 * and RECT_EMPTY in either far edge marks the rectangle as empty. That marker runs through the
 * later tests: moving, ordering, intersecting and uniting must each treat it as "no extent" and
 * not as a coordinate. Move, ChangePos, ChangeSize and SetEmpty alter the object in place, so the
 * checks after them depend on the order of the calls.
 */
#include "toolkit/tools/rectangle.h"

#include <gtest/gtest.h>

#include <climits>

TEST(Point, AddsAndSubtracts)
{
    Point p(3, 4);
    p += Point(1, -1);
    EXPECT_EQ(p, Point(4, 3));
    EXPECT_EQ(p - Point(4, 3), Point(0, 0));
    EXPECT_EQ(p + Point(1, 1), Point(5, 4));
    EXPECT_NE(Pair(1, 2), Pair(2, 1));
    Size s(10, 20);
    // Width() gives access to the stored value itself, so the assignment shows up in A().
    s.Width() = 11;
    EXPECT_EQ(s.A(), 11);
}

TEST(Rectangle, EmptyRules)
{
    const Rectangle empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.Right(), RECT_EMPTY);
    EXPECT_EQ(empty.GetWidth(), 0);
    EXPECT_EQ(empty.GetSize(), Size(0, 0));
    EXPECT_EQ(empty.BottomRight(), Point(0, 0)); // empty sides fall back to left and top

    // One missing extent is enough to make the rectangle empty, yet the other side keeps its
    // measure of 10. Even its own corner is not inside.
    const Rectangle noWidth(Point(5, 5), Size(0, 10));
    EXPECT_TRUE(noWidth.IsEmpty());
    EXPECT_EQ(noWidth.GetHeight(), 10);
    EXPECT_FALSE(noWidth.IsInside(Point(5, 5)));

    Rectangle r(1, 2, 3, 4);
    EXPECT_FALSE(r.IsEmpty());
    r.SetEmpty();
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_EQ(r.TopLeft(), Point(1, 2));
    r.Move(10, 10); // empty sides stay empty
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_EQ(r.TopLeft(), Point(11, 12));
}

TEST(Rectangle, EdgesAreInclusive)
{
    // The far edges come out as 10 + 5 - 1 = 14 and 20 + 3 - 1 = 22.
    const Rectangle r(Point(10, 20), Size(5, 3));
    EXPECT_EQ(r, Rectangle(10, 20, 14, 22));
    EXPECT_EQ(r.GetWidth(), 5);
    EXPECT_EQ(r.GetHeight(), 3);
    EXPECT_EQ(r.Center(), Point(12, 21));
    EXPECT_TRUE(r.IsInside(Point(14, 22)));
    EXPECT_FALSE(r.IsInside(Point(15, 22)));
    EXPECT_TRUE(r.IsInside(Rectangle(11, 21, 14, 22)));
    EXPECT_FALSE(r.IsInside(Rectangle(11, 21, 15, 22)));
    EXPECT_FALSE(r.IsInside(Rectangle()));
    EXPECT_EQ(Rectangle(Point(1, 1), Point(1, 1)).GetSize(), Size(1, 1));
    // Unordered edges measure negative, as in the toolkit the callers know.
    EXPECT_EQ(Rectangle(5, 0, 1, 0).GetWidth(), -5);
}

TEST(Rectangle, JustifyOrdersEdges)
{
    EXPECT_EQ(Rectangle(9, 8, 1, 2).Justify(), Rectangle(1, 2, 9, 8));
    // Only the vertical pair is swapped. Swapping RECT_EMPTY into the left edge would turn the
    // marker into a position.
    Rectangle half(9, 8, RECT_EMPTY, 2);
    EXPECT_EQ(half.Justify(), Rectangle(9, 2, RECT_EMPTY, 8));
    EXPECT_TRUE(Rectangle(9, 8, 1, 2).IsInside(Point(5, 5)));
}

TEST(Rectangle, IntersectionAndUnion)
{
    struct Case
    {
        Rectangle a, b, intersection, unionRect;
    };
    const Rectangle empty;
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, {0, 0, 15, 15}},
        {{0, 0, 10, 10}, {10, 10, 20, 20}, {10, 10, 10, 10}, {0, 0, 20, 20}}, // one shared cell
        {{0, 0, 10, 10}, {2, 2, 3, 3}, {2, 2, 3, 3}, {0, 0, 10, 10}},
        {{10, 10, 0, 0}, {5, 5, 15, 15}, {5, 5, 10, 10}, {0, 0, 15, 15}}, // unordered
    };
    // Both operand orders are tried, because neither operation may depend on which rectangle is
    // asked.
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.GetIntersection(c.b), c.intersection);
        EXPECT_EQ(c.b.GetIntersection(c.a), c.intersection);
        EXPECT_EQ(c.a.GetUnion(c.b), c.unionRect);
        EXPECT_EQ(c.b.GetUnion(c.a), c.unionRect);
        EXPECT_TRUE(c.a.IsOver(c.b));
    }
    const Rectangle a(0, 0, 10, 10);
    EXPECT_TRUE(a.GetIntersection(Rectangle(11, 0, 20, 10)).IsEmpty()); // disjoint
    EXPECT_TRUE(a.GetIntersection(Rectangle(0, 11, 10, 20)).IsEmpty());
    EXPECT_FALSE(a.IsOver(Rectangle(11, 11, 12, 12)));
    EXPECT_TRUE(a.GetIntersection(empty).IsEmpty());
    EXPECT_TRUE(empty.GetIntersection(a).IsEmpty());
    EXPECT_EQ(a.GetUnion(empty), a); // an empty operand yields the other
    EXPECT_EQ(empty.GetUnion(a), a);
    // The position of an empty rectangle must not stretch the union out to 100,100.
    EXPECT_EQ(Rectangle(100, 100, RECT_EMPTY, RECT_EMPTY).GetUnion(a), a);
}

TEST(Rectangle, MovesAndResizes)
{
    Rectangle r(0, 0, 9, 4);
    r.Move(5, -5);
    EXPECT_EQ(r, Rectangle(5, -5, 14, -1));
    r.ChangePos(Point(100, 200));
    EXPECT_EQ(r, Rectangle(100, 200, 109, 204));
    // Width 2 puts the right edge at 100 + 2 - 1 = 101, while height 0 empties the bottom.
    r.ChangeSize(Size(2, 0));
    EXPECT_EQ(r.Right(), 101);
    EXPECT_TRUE(r.IsEmpty());
    // Extreme edges saturate instead of overflowing.
    Rectangle far(INT32_MAX - 1, 0, INT32_MAX, 1);
    far.Move(10, 0);
    EXPECT_EQ(far.Right(), INT32_MAX);
    // The true width is 2^32, which no int32_t holds, so it stops at INT32_MAX.
    EXPECT_EQ(Rectangle(INT32_MIN, 0, INT32_MAX, 0).GetWidth(), INT32_MAX);
}
