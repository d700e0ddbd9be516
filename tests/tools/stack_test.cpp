/*
 * Pushes the addresses of three local ints and checks that they return in reverse order, that Peek
 * counts from the top, and that running out yields nullptr.
 */
#include "toolkit/tools/stack.h"

#include <gtest/gtest.h>

TEST(Stack, LastInFirstOut)
{
    int a = 1, b = 2, c = 3;
    Stack<int> stack;
    EXPECT_EQ(stack.Pop(), nullptr);
    EXPECT_EQ(stack.Top(), nullptr);
    stack.Push(&a);
    stack.Push(&b);
    stack.Push(&c);
    EXPECT_EQ(stack.Count(), 3u);
    EXPECT_EQ(stack.Top(), &c);
    EXPECT_EQ(stack.Peek(0), &c);
    EXPECT_EQ(stack.Peek(2), &a);
    EXPECT_EQ(stack.Peek(3), nullptr);
    EXPECT_EQ(stack.Pop(), &c);
    EXPECT_EQ(stack.Pop(), &b);
    stack.Clear();
    EXPECT_EQ(stack.Count(), 0u);
    EXPECT_EQ(stack.Pop(), nullptr);
}
