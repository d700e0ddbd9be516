#pragma once
// An exact ratio of two int32 values, as used for zoom factors and scales.
#include <cstdint>

/// numerator / denominator, always reduced, the sign on the numerator. A denominator of 0
/// marks an invalid fraction: division by zero, or a result that does not fit in int32,
/// gives one, and an invalid operand makes the result invalid. Invalid fractions compare
/// unequal to everything and convert to 0.0.
class Fraction
{
public:
    Fraction() = default; // 0/1
    Fraction(int32_t numerator, int32_t denominator = 1);
    /// The closest fraction to v with numerator and denominator within int32 (continued
    /// fractions); invalid for NaN, infinities and values out of range.
    explicit Fraction(double v);

    int32_t GetNumerator() const { return m_num; }
    int32_t GetDenominator() const { return m_den; }
    bool IsValid() const { return m_den != 0; }
    explicit operator double() const { return m_den ? double(m_num) / m_den : 0.0; }
    double GetDouble() const { return static_cast<double>(*this); }

    Fraction& operator+=(const Fraction& f);
    Fraction& operator-=(const Fraction& f);
    Fraction& operator*=(const Fraction& f);
    Fraction& operator/=(const Fraction& f);
    friend Fraction operator+(Fraction a, const Fraction& b) { return a += b; }
    friend Fraction operator-(Fraction a, const Fraction& b) { return a -= b; }
    friend Fraction operator*(Fraction a, const Fraction& b) { return a *= b; }
    friend Fraction operator/(Fraction a, const Fraction& b) { return a /= b; }

    friend bool operator==(const Fraction& a, const Fraction& b)
    {
        return a.IsValid() && b.IsValid() && a.m_num == b.m_num && a.m_den == b.m_den;
    }
    friend bool operator!=(const Fraction& a, const Fraction& b) { return !(a == b); }
    friend bool operator<(const Fraction& a, const Fraction& b)
    {
        return Both(a, b) && Cmp(a, b) < 0;
    }
    friend bool operator>(const Fraction& a, const Fraction& b)
    {
        return Both(a, b) && Cmp(a, b) > 0;
    }
    friend bool operator<=(const Fraction& a, const Fraction& b)
    {
        return Both(a, b) && Cmp(a, b) <= 0;
    }
    friend bool operator>=(const Fraction& a, const Fraction& b)
    {
        return Both(a, b) && Cmp(a, b) >= 0;
    }

private:
    static bool Both(const Fraction& a, const Fraction& b) { return a.IsValid() && b.IsValid(); }
    /// -1, 0, 1 for two valid fractions.
    static int Cmp(const Fraction& a, const Fraction& b);
    Fraction& Add(const Fraction& f, int sign);
    /// Reduces num/den into *this; invalid when den is 0 or the result exceeds int32.
    void SetReduced(int64_t num, int64_t den);

    int32_t m_num = 0;
    int32_t m_den = 1;
};
