/*
 * Keeps ratios reduced with a positive denominator, calculating in 64 bits and narrowing to int32
 * last. Constructors and operators pass their results through SetReduced, which cancels common
 * factors and turns a zero denominator or an overflow into the invalid 0/0. An invalid operand
 * ends an operator early with the same 0/0, so one failure carries through a chain of
 * calculations.
 */
#include "toolkit/tools/fraction.h"

#include <cmath>
#include <cstdlib>
#include <numeric>

Fraction::Fraction(int32_t numerator, int32_t denominator)
{
    SetReduced(numerator, denominator);
}

Fraction::Fraction(double v)
{
    if (!std::isfinite(v) || std::fabs(v) > INT32_MAX) {
        m_num = 0;
        m_den = 0;
        return;
    }
    // Continued fraction convergents h/k until they are exact enough or leave int32.
    const bool negative = v < 0;
    double x = std::fabs(v);
    // The last two convergents, h0/k0 and h1/k1, seeded with 0/1 and 1/0. For 0.75 the whole parts
    // 0, 1 and 3 give 0/1, 1/1 and 3/4, where the loop stops.
    int64_t h0 = 0, h1 = 1, k0 = 1, k1 = 0;
    for (int i = 0; i < 64; ++i) {
        const double a = std::floor(x);
        if (a > INT32_MAX)
            break;
        const int64_t ai = static_cast<int64_t>(a);
        const int64_t h2 = ai * h1 + h0;
        const int64_t k2 = ai * k1 + k0;
        // Tested before the shift below, so h1/k1 stays the last convergent that fits.
        if (h2 > INT32_MAX || k2 > INT32_MAX)
            break;
        h0 = h1, h1 = h2, k0 = k1, k1 = k2;
        const double frac = x - a;
        if (frac < 1e-12 ||
            std::fabs(double(h1) / double(k1) - std::fabs(v)) < 1e-15 * std::fabs(v))
            break;
        x = 1.0 / frac;
    }
    if (k1 == 0) { // the first convergent already overflowed; cannot happen for |v| <= INT32_MAX
        m_num = 0;
        m_den = 0;
        return;
    }
    SetReduced(negative ? -h1 : h1, k1);
}

void Fraction::SetReduced(int64_t num, int64_t den)
{
    if (den == 0) {
        m_num = 0;
        m_den = 0;
        return;
    }
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // gcd(0, den) is den, so zero is stored as 0/1.
    const int64_t g = std::gcd(num, den);
    if (g > 1) {
        num /= g;
        den /= g;
    }
    if (num < INT32_MIN || num > INT32_MAX || den > INT32_MAX) {
        m_num = 0;
        m_den = 0;
        return;
    }
    m_num = static_cast<int32_t>(num);
    m_den = static_cast<int32_t>(den);
}

// The products of two int32 values fit in int64; sums of two such products may not, so the
// sums go through a common denominator reduced first.
Fraction& Fraction::operator+=(const Fraction& f)
{
    return Add(f, 1);
}

Fraction& Fraction::operator-=(const Fraction& f)
{
    return Add(f, -1);
}

Fraction& Fraction::Add(const Fraction& f, int sign)
{
    if (!IsValid() || !f.IsValid()) {
        m_num = 0;
        m_den = 0;
        return *this;
    }
    // For 1/6 + 1/4, g is 2, den is 6 / 2 * 4 = 12 and num is 1 * 2 + 1 * 3 = 5.
    const int64_t g = std::gcd(int64_t(m_den), int64_t(f.m_den));
    const int64_t den = int64_t(m_den) / g * f.m_den;
    const int64_t num = int64_t(m_num) * (f.m_den / g) + sign * int64_t(f.m_num) * (m_den / g);
    SetReduced(num, den);
    return *this;
}

Fraction& Fraction::operator*=(const Fraction& f)
{
    if (!IsValid() || !f.IsValid()) {
        m_num = 0;
        m_den = 0;
        return *this;
    }
    SetReduced(int64_t(m_num) * f.m_num, int64_t(m_den) * f.m_den);
    return *this;
}

Fraction& Fraction::operator/=(const Fraction& f)
{
    if (!IsValid() || !f.IsValid() || f.m_num == 0) {
        m_num = 0;
        m_den = 0;
        return *this;
    }
    SetReduced(int64_t(m_num) * f.m_den, int64_t(m_den) * f.m_num);
    return *this;
}

int Fraction::Cmp(const Fraction& a, const Fraction& b)
{
    // Valid denominators are positive, so cross-multiplying keeps the order.
    const int64_t l = int64_t(a.m_num) * b.m_den;
    const int64_t r = int64_t(b.m_num) * a.m_den;
    return l < r ? -1 : l > r;
}
