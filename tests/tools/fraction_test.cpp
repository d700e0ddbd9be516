/*
 * Checks exact 32-bit rational arithmetic on values kept in lowest terms with the sign in the
 * numerator. A zero denominator or a result too large for its fields yields an invalid value
 * instead of a trap or a wrapped number. That state spreads through arithmetic and makes the
 * tested comparisons false, much like NaN.
 */
#include "toolkit/tools/fraction.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

TEST(Fraction, ReducesAndNormalisesTheSign)
{
    const Fraction f(6, -8);
    EXPECT_EQ(f.GetNumerator(), -3);
    EXPECT_EQ(f.GetDenominator(), 4);
    EXPECT_EQ(Fraction(), Fraction(0, 5));
    // INT32_MIN has no positive 32-bit counterpart, so this pair can only become 1/1 if it is
    // reduced without negating in 32 bits.
    EXPECT_EQ(Fraction(INT32_MIN, INT32_MIN), Fraction(1));
    EXPECT_FALSE(Fraction(1, 0).IsValid());
    EXPECT_FALSE(Fraction(INT32_MIN, -1).IsValid()); // 2^31 does not fit
    EXPECT_DOUBLE_EQ(static_cast<double>(Fraction(1, 4)), 0.25);
    // An invalid fraction converts to 0.0, so the double alone cannot tell it from a real zero.
    EXPECT_EQ(static_cast<double>(Fraction(1, 0)), 0.0);
}

TEST(Fraction, Arithmetic)
{
    EXPECT_EQ(Fraction(1, 2) + Fraction(1, 3), Fraction(5, 6));
    EXPECT_EQ(Fraction(1, 2) - Fraction(3, 4), Fraction(-1, 4));
    EXPECT_EQ(Fraction(2, 3) * Fraction(9, 4), Fraction(3, 2));
    EXPECT_EQ(Fraction(2, 3) / Fraction(4, 9), Fraction(3, 2));
    EXPECT_FALSE((Fraction(1, 2) / Fraction(0)).IsValid());
    EXPECT_FALSE((Fraction(INT32_MAX) * Fraction(2)).IsValid()); // overflow
    EXPECT_FALSE((Fraction(1, 0) + Fraction(1)).IsValid());      // invalid spreads
    // Large operands whose result fits are exact.
    EXPECT_EQ(Fraction(INT32_MAX, 3) * Fraction(3, INT32_MAX), Fraction(1));
    // Multiplying the denominators gives about 2^62, so the intermediate needs 64 bits.
    EXPECT_EQ(Fraction(1, INT32_MAX) - Fraction(1, INT32_MAX), Fraction(0));
}

TEST(Fraction, Compares)
{
    EXPECT_LT(Fraction(1, 3), Fraction(1, 2));
    EXPECT_GT(Fraction(-1, 3), Fraction(-1, 2));
    EXPECT_LE(Fraction(2, 4), Fraction(1, 2));
    EXPECT_GE(Fraction(2, 4), Fraction(1, 2));
    const Fraction invalid(1, 0);
    EXPECT_FALSE(invalid == invalid);
    EXPECT_FALSE(invalid < Fraction(1));
    EXPECT_FALSE(invalid > Fraction(1));
    EXPECT_FALSE(Fraction(1) >= invalid);
}

TEST(Fraction, FromDouble)
{
    EXPECT_EQ(Fraction(0.75), Fraction(3, 4));
    EXPECT_EQ(Fraction(-2.5), Fraction(-5, 2));
    EXPECT_NEAR(static_cast<double>(Fraction(M_PI)), M_PI, 1e-15);
    // The smallest positive fraction is 1/INT32_MAX, about 4.7e-10; smaller magnitudes round to a
    // valid zero, while 1e10 below exceeds the numerator.
    EXPECT_EQ(Fraction(1e-20), Fraction(0));
    EXPECT_FALSE(Fraction(NAN).IsValid());
    EXPECT_FALSE(Fraction(1e10).IsValid());
    EXPECT_FALSE(Fraction(-INFINITY).IsValid());
}
