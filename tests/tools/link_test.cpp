/*
 * Checks a callback that pairs an object with one of its member functions and calls it with a
 * pointer argument. It refers to the object rather than copying it, so calls change the original,
 * and equality needs both object and handler to match.
 */
#include "toolkit/tools/link.h"

#include <gtest/gtest.h>

namespace {

struct Base
{
    int calls = 0;
    long Count(int* arg)
    {
        ++calls;
        return arg ? *arg : -1;
    }
    long Other(int*) { return 7; }
    // Differs from the others in being const and taking void*, so that a link has to accept both
    // forms.
    long Peek(void*) const { return 9; }
};

struct Derived : Base
{
};

} // namespace

TEST(Link, CallsTheHandlerOnItsObject)
{
    Base object;
    const Link link(&object, &Base::Count);
    ASSERT_TRUE(link.IsSet());
    int value = 42;
    EXPECT_EQ(link.Call(&value), 42);
    EXPECT_EQ(link.Call(nullptr), -1);
    EXPECT_EQ(object.calls, 2);

    Derived derived; // a handler of a base class on a derived object
    EXPECT_EQ(Link(&derived, &Base::Count).Call(&value), 42);
    EXPECT_EQ(derived.calls, 1);
    EXPECT_EQ(Link(&object, &Base::Peek).Call(nullptr), 9);
}

TEST(Link, UnsetLinksDoNothing)
{
    const Link none;
    EXPECT_FALSE(none.IsSet());
    // A handler may return 0 too, so only IsSet tells an unset link apart.
    EXPECT_EQ(none.Call(nullptr), 0);
    // A handler without an object counts as unset, so nothing is called through null.
    EXPECT_FALSE(Link(static_cast<Base*>(nullptr), &Base::Count).IsSet());
}

TEST(Link, EqualWhenSameObjectAndHandler)
{
    Base a, b;
    EXPECT_EQ(Link(&a, &Base::Count), Link(&a, &Base::Count));
    EXPECT_NE(Link(&a, &Base::Count), Link(&b, &Base::Count));
    EXPECT_NE(Link(&a, &Base::Count), Link(&a, &Base::Other));
    EXPECT_NE(Link(&a, &Base::Count), Link());
    EXPECT_EQ(Link(), Link());
}
