#include "core/functions.h"

#include "core/cellvalue.h"
#include "core/dateserial.h"
#include "core/evalstate.h"
#include "core/evaluator.h"

#include <cfloat>
#include <cmath>

// The scalar functions: values without arguments, mathematics, logic and choice, type tests,
// dates and times, and the financial formulas. The texts are in functionstext.cpp, the
// functions over ranges in functionsrange.cpp.
//
// Every handler reads its arguments' numbers in the order written: when two arguments are
// ERROR and NA, the last one read decides the result, so the order must not be left to the
// compiler's evaluation order of call arguments.

namespace {

// The math library's error hook is emulated: each wrapper checks the domain and the result
// itself and reports through OnMathError, which makes the formula's result ERROR. The value
// returned after a report does not matter (the evaluator overwrites it) and is 0.
double MathError(int type, const char* name, double a1, double a2)
{
    OnMathError(type, name, a1, a2);
    return 0.0;
}

bool IsFinite(double x)
{
    return std::isfinite(x);
}

// A finite argument is required by every math function: an infinity or NaN can only come
// from a foreign file and is a domain error, as the library would have reported it.
double MathSqrt(double x)
{
    if (!IsFinite(x) || x < 0.0)
        return MathError(MATHERR_DOMAIN, "sqrt", x, 0.0);
    return std::sqrt(x);
}

double MathLog(double x, bool base10)
{
    const char* name = base10 ? "log10" : "log";
    if (!IsFinite(x) || x < 0.0)
        return MathError(MATHERR_DOMAIN, name, x, 0.0);
    if (x == 0.0)
        return MathError(MATHERR_SING, name, x, 0.0);
    return base10 ? std::log10(x) : std::log(x);
}

// The x87 trigonometric instructions give up for |x| >= 2^63: the library reported a total
// loss of precision there.
constexpr double TRIG_LIMIT = 9223372036854775808.0;

double MathTrig(double x, int which)
{
    static const char* const NAMES[] = {"sin", "cos", "tan"};
    if (!IsFinite(x))
        return MathError(MATHERR_DOMAIN, NAMES[which], x, 0.0);
    if (std::fabs(x) >= TRIG_LIMIT)
        return MathError(MATHERR_TLOSS, NAMES[which], x, 0.0);
    if (which == 0)
        return std::sin(x);
    if (which == 1)
        return std::cos(x);
    return std::tan(x);
}

double MathExp(double x)
{
    if (!IsFinite(x))
        return MathError(MATHERR_DOMAIN, "exp", x, 0.0);
    const double r = std::exp(x);
    if (!IsFinite(r))
        return MathError(MATHERR_OVERFLOW, "exp", x, 0.0);
    if (r < DBL_MIN)
        return MathError(MATHERR_UNDERFLOW, "exp", x, 0.0);
    return r;
}

// Replaces a1's slot by a number, dropping the other k - 1 arguments.
void SetResult(CellValue& slot, double number)
{
    slot.SetNumber(number);
}

// The common shape of a function of one number.
template <double (*F)(double)> void UnaryNumber()
{
    CellValue* a = EvalStack::TakeArgs(1);
    const double x = a[0].GetVal();
    SetResult(a[0], F(x));
}

double AbsOf(double x)
{
    return std::fabs(x);
}
double FloorOf(double x)
{
    return std::floor(x);
}
double SqrtOf(double x)
{
    return MathSqrt(x);
}
double Log10Of(double x)
{
    return MathLog(x, true);
}
double LnOf(double x)
{
    return MathLog(x, false);
}
double SinOf(double x)
{
    return MathTrig(x, 0);
}
double CosOf(double x)
{
    return MathTrig(x, 1);
}
double TanOf(double x)
{
    return MathTrig(x, 2);
}
double ExpOf(double x)
{
    return MathExp(x);
}

double AtanOf(double x)
{
    if (!IsFinite(x))
        return MathError(MATHERR_DOMAIN, "atan", x, 0.0);
    return std::atan(x);
}

double AsinOf(double x)
{
    if (!IsFinite(x) || std::fabs(x) > 1.0)
        return MathError(MATHERR_DOMAIN, "asin", x, 0.0);
    return std::asin(x);
}

double AcosOf(double x)
{
    if (!IsFinite(x) || std::fabs(x) > 1.0)
        return MathError(MATHERR_DOMAIN, "acos", x, 0.0);
    return std::acos(x);
}

// Reads the numbers of n arguments in the order written.
void ReadNumbers(const CellValue* a, int n, double* out)
{
    for (int i = 0; i < n; ++i)
        out[i] = a[i].GetVal();
}

// ROUND's scaled value brought to a whole number: a fraction above one half goes away from
// zero, anything else (an exact half included) toward zero; negative values mirror positive
// ones. Computed in double, so no 32-bit conversion can overflow.
double RoundScaled(double g)
{
    const double magnitude = std::fabs(g);
    const double fraction = magnitude - std::trunc(magnitude);
    const double whole = fraction > 0.5 ? std::ceil(magnitude) : std::floor(magnitude);
    return g < 0.0 ? -whole : whole;
}

// The generator of RANDOM: the classic C library's linear congruential generator with its
// 15-bit output, never seeded by the program (the start value 1), so that every run gives the
// same sequence. The state lasts for the run.
uint32_t g_randomState = 1;

uint16_t NextRandom()
{
    g_randomState = g_randomState * 214013u + 2531011u;
    return static_cast<uint16_t>((g_randomState >> 16) & 0x7FFF);
}

// The (1 + r)^n of the annuity formulas.
double Growth(double r, double n)
{
    return CheckedPow(1.0 + r, n);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Conversions

double WholeNumber(double x)
{
    if (std::isnan(x))
        return 0.0;
    return std::trunc(x);
}

uint16_t WholeNumber16(double x)
{
    if (!IsFinite(x))
        return 0;
    // fmod is exact, so the low 16 bits come out right for every magnitude.
    double low = std::fmod(std::trunc(x), 65536.0);
    if (low < 0.0)
        low += 65536.0;
    return static_cast<uint16_t>(low);
}

int16_t WholeNumberSigned16(double x)
{
    return static_cast<int16_t>(WholeNumber16(x));
}

double CheckedDivide(double a, double b)
{
    if (b == 0.0) {
        OnFloatSignal();
        return 0.0;
    }
    const double q = a / b;
    if (!IsFinite(q)) {
        OnFloatSignal();
        return 0.0;
    }
    return q;
}

double CheckedPow(double x, double y)
{
    if (!IsFinite(x) || !IsFinite(y))
        return MathError(MATHERR_DOMAIN, "pow", x, y);
    if (x == 0.0) {
        if (y < 0.0)
            return MathError(MATHERR_SING, "pow", x, y);
        return y == 0.0 ? 1.0 : 0.0;
    }
    if (x < 0.0 && y != std::trunc(y))
        return MathError(MATHERR_DOMAIN, "pow", x, y);
    const double r = std::pow(x, y);
    if (!IsFinite(r))
        return MathError(MATHERR_OVERFLOW, "pow", x, y);
    if (std::fabs(r) < DBL_MIN)
        return MathError(MATHERR_UNDERFLOW, "pow", x, y);
    return r;
}

void ResetRandom()
{
    g_randomState = 1;
}

// ---------------------------------------------------------------------------------------------
// Values without arguments: each pushes its result.

// NA          stack: -> NA
void FnNotAvailable()
{
    EvalStack::Push().SetNotAvailable();
}

// ERROR       stack: -> ERROR
void FnError()
{
    EvalStack::Push().SetError();
}

// PI          stack: -> 3.141592653589793
void FnPi()
{
    EvalStack::Push().SetNumber(3.141592653589793);
}

// FALSE       stack: -> 0
void FnFalse()
{
    EvalStack::Push().SetNumber(0.0);
}

// TRUE        stack: -> 1
void FnTrue()
{
    EvalStack::Push().SetNumber(1.0);
}

// RANDOM      stack: -> r / 32767, r the generator's next value 0..32767 (1.0 included)
void FnRandom()
{
    EvalStack::Push().SetNumber(NextRandom() / 32767.0);
}

// NOW         stack: -> today's serial plus the time of day; ERROR outside 1900..2099
void FnNow()
{
    EvalStack::Push().SetNumber(NowSerial());
}

// ---------------------------------------------------------------------------------------------
// Mathematics: x = number of a1, y = number of a2. Domain and range errors give ERROR.

// ABS         stack: x -> |x|
void FnAbs()
{
    UnaryNumber<AbsOf>();
}
// INT         stack: x -> floor(x) (-2.5 gives -3)
void FnInt()
{
    UnaryNumber<FloorOf>();
}
// SQRT        stack: x -> square root; x < 0 gives ERROR
void FnSqrt()
{
    UnaryNumber<SqrtOf>();
}
// LOG         stack: x -> logarithm to base 10; x <= 0 gives ERROR
void FnLog()
{
    UnaryNumber<Log10Of>();
}
// LN          stack: x -> natural logarithm; x <= 0 gives ERROR
void FnLn()
{
    UnaryNumber<LnOf>();
}
// SIN, COS, TAN  stack: x -> the function of x radians
void FnSin()
{
    UnaryNumber<SinOf>();
}
void FnCos()
{
    UnaryNumber<CosOf>();
}
void FnTan()
{
    UnaryNumber<TanOf>();
}
// ATAN        stack: x -> arc tangent
void FnAtan()
{
    UnaryNumber<AtanOf>();
}
// ASIN, ACOS  stack: x -> arc sine, arc cosine; |x| > 1 gives ERROR
void FnAsin()
{
    UnaryNumber<AsinOf>();
}
void FnAcos()
{
    UnaryNumber<AcosOf>();
}
// EXP         stack: x -> e^x; overflow and underflow give ERROR
void FnExp()
{
    UnaryNumber<ExpOf>();
}

// ATANTWO     stack: x y -> atan2(x, y): the angle of the point with ordinate x, abscissa y
void FnAtanTwo()
{
    CellValue* a = EvalStack::TakeArgs(2);
    double v[2];
    ReadNumbers(a, 2, v);
    if (!IsFinite(v[0]) || !IsFinite(v[1]))
        SetResult(a[0], MathError(MATHERR_DOMAIN, "atan2", v[0], v[1]));
    else
        SetResult(a[0], std::atan2(v[0], v[1]));
}

// MOD         stack: x y -> fmod(x, y), the sign of x; y = 0 gives 0
void FnMod()
{
    CellValue* a = EvalStack::TakeArgs(2);
    double v[2];
    ReadNumbers(a, 2, v);
    if (v[1] == 0.0)
        SetResult(a[0], 0.0);
    else if (!IsFinite(v[0]) || std::isnan(v[1]))
        SetResult(a[0], MathError(MATHERR_DOMAIN, "fmod", v[0], v[1]));
    else
        SetResult(a[0], std::fmod(v[0], v[1]));
}

// ROUND       stack: x n -> x rounded to n decimals (n < 0: to tens, hundreds, ...)
// |whole number of n| > 15 gives ERROR. A fraction of exactly one half goes toward zero:
// ROUND(2.5; 0) = 2, ROUND(2.51; 0) = 3, ROUND(1234.5; -2) = 1200.
void FnRound()
{
    CellValue* a = EvalStack::TakeArgs(2);
    double v[2];
    ReadNumbers(a, 2, v);
    const double x = v[0];
    const double n = v[1];
    // The digits are read as a signed 16-bit number: negative digits are meant to work.
    const int16_t digits = WholeNumberSigned16(n);
    if (!IsFinite(n) || digits > 15 || digits < -15) {
        a[0].SetError();
        return;
    }
    const double g = x * std::pow(10.0, std::floor(n));
    const double whole = RoundScaled(g);
    SetResult(a[0], whole * std::pow(10.0, std::floor(-n)));
}

// ---------------------------------------------------------------------------------------------
// Logic, choice and type tests

// IF          stack: condition a b -> a copy of a when the condition's number is not 0, else b
// The condition's ERROR or NA gives ERROR or NA; of a and b only the chosen one matters.
void FnIf()
{
    CellValue* a = EvalStack::TakeArgs(3);
    const double condition = a[0].GetVal();
    a[0].Assign(condition != 0.0 ? a[1] : a[2]);
}

// CHOOSE      stack: index choice0 ... choiceN -> a copy of choice k, k = ceil(index)
// Count byte c (the index included). index < 0 or index > c - 2 gives ERROR.
void FnChoose()
{
    const int count = StepToCountByte();
    CellValue* a = EvalStack::TakeArgs(count);
    const double index = a[0].GetVal();
    // Written so that NaN fails the test as well.
    if (!(index >= 0.0 && index <= count - 2)) {
        a[0].SetError();
        return;
    }
    const int k = static_cast<int>(std::ceil(index)); // 0 .. count - 2
    a[0].Assign(a[1 + k]);
}

// TEXTEQU     stack: a b -> 1 when a and b are of one kind and equal, else 0 (no number read)
void FnTextEqu()
{
    CellValue* a = EvalStack::TakeArgs(2);
    SetResult(a[0], a[0].IsEqual(a[1]) ? 1.0 : 0.0);
}

// ISNA        stack: a -> 1 when a is NA, else 0 (never ERROR or NA itself)
void FnIsNa()
{
    CellValue* a = EvalStack::TakeArgs(1);
    SetResult(a[0], a[0].IsNotAvailable() ? 1.0 : 0.0);
}

// ISERROR     stack: a -> 1 when a is ERROR, else 0 (NA gives 0)
void FnIsError()
{
    CellValue* a = EvalStack::TakeArgs(1);
    SetResult(a[0], a[0].IsError() ? 1.0 : 0.0);
}

// ISNUMERIC   stack: a -> 1 when a is a number or empty, else 0
void FnIsNumeric()
{
    CellValue* a = EvalStack::TakeArgs(1);
    SetResult(a[0], a[0].IsNumber() || a[0].IsEmpty() ? 1.0 : 0.0);
}

// ISTEXT      stack: a -> 1 when ISNUMERIC gives 0 (text, ERROR, NA, range, pending), else 0
void FnIsText()
{
    CellValue* a = EvalStack::TakeArgs(1);
    SetResult(a[0], a[0].IsNumber() || a[0].IsEmpty() ? 0.0 : 1.0);
}

// ---------------------------------------------------------------------------------------------
// Dates and times. A date or time out of range reports "cDate" and gives ERROR.

// DATE        stack: year-1900 month day -> the date serial (whole numbers, 16 bits)
void FnDate()
{
    CellValue* a = EvalStack::TakeArgs(3);
    double v[3];
    ReadNumbers(a, 3, v);
    SetResult(a[0], DateToSerial(WholeNumber16(v[0]), WholeNumber16(v[1]), WholeNumber16(v[2])));
}

// TIME        stack: hour minute second -> the fraction of the day (whole numbers, 16 bits)
void FnTime()
{
    CellValue* a = EvalStack::TakeArgs(3);
    double v[3];
    ReadNumbers(a, 3, v);
    SetResult(a[0], TimeToSerial(WholeNumberSigned16(v[0]), WholeNumberSigned16(v[1]),
                                 WholeNumberSigned16(v[2])));
}

template <uint16_t (*F)(double)> void SerialComponent()
{
    CellValue* a = EvalStack::TakeArgs(1);
    const double serial = a[0].GetVal();
    SetResult(a[0], F(serial));
}

// DAY, MONTH, YEAR, HOUR, MINUTE, SECOND  stack: serial -> the component (YEAR: year - 1900)
void FnDay()
{
    SerialComponent<SerialDay>();
}
void FnMonth()
{
    SerialComponent<SerialMonth>();
}
void FnYear()
{
    SerialComponent<SerialYear>();
}
void FnHour()
{
    SerialComponent<SerialHour>();
}
void FnMinute()
{
    SerialComponent<SerialMinute>();
}
void FnSecond()
{
    SerialComponent<SerialSecond>();
}

// DATETEXT    stack: text -> the serial of a date text in the international date format
void FnDateText()
{
    CellValue* a = EvalStack::TakeArgs(1);
    SetResult(a[0], DateTextToSerial(a[0].GetText()));
}

// TIMETEXT    stack: text -> the fraction of the day of a time text
void FnTimeText()
{
    CellValue* a = EvalStack::TakeArgs(1);
    SetResult(a[0], TimeTextToSerial(a[0].GetText()));
}

// ---------------------------------------------------------------------------------------------
// Financial formulas: r is a rate per period, n a number of periods. A division by zero (a
// rate of 0 in PMT, PV, FV) gives ERROR.

// PMT         stack: principal r n -> principal / (((1+r)^n - 1) / ((1+r)^n * r))
void FnPmt()
{
    CellValue* a = EvalStack::TakeArgs(3);
    double v[3];
    ReadNumbers(a, 3, v);
    const double growth = Growth(v[1], v[2]);
    const double q = CheckedDivide(growth - 1.0, growth * v[1]);
    SetResult(a[0], CheckedDivide(v[0], q));
}

// PV          stack: payment r n -> payment * (1 / (1+r)^n) * (((1+r)^n - 1) / r)
void FnPv()
{
    CellValue* a = EvalStack::TakeArgs(3);
    double v[3];
    ReadNumbers(a, 3, v);
    const double growth = Growth(v[1], v[2]);
    SetResult(a[0], v[0] * CheckedDivide(1.0, growth) * CheckedDivide(growth - 1.0, v[1]));
}

// FV          stack: payment r n -> ((1+r)^n - 1) / r * payment
void FnFv()
{
    CellValue* a = EvalStack::TakeArgs(3);
    double v[3];
    ReadNumbers(a, 3, v);
    const double growth = Growth(v[1], v[2]);
    SetResult(a[0], CheckedDivide(growth - 1.0, v[1]) * v[0]);
}

// RATE        stack: fv pv n -> (fv / pv)^(1 / n) - 1
void FnRate()
{
    CellValue* a = EvalStack::TakeArgs(3);
    double v[3];
    ReadNumbers(a, 3, v);
    SetResult(a[0], CheckedPow(CheckedDivide(v[0], v[1]), CheckedDivide(1.0, v[2])) - 1.0);
}

// NOP         stack: payment r fv -> ln(fv / payment * r + 1) / ln(r + 1)
void FnNop()
{
    CellValue* a = EvalStack::TakeArgs(3);
    double v[3];
    ReadNumbers(a, 3, v);
    const double numerator = MathLog(CheckedDivide(v[2], v[0]) * v[1] + 1.0, false);
    SetResult(a[0], CheckedDivide(numerator, MathLog(v[1] + 1.0, false)));
}

// CPERIODS    stack: r fv pv -> (log10 fv - log10 pv) / log10(1 + r)
void FnCPeriods()
{
    CellValue* a = EvalStack::TakeArgs(3);
    double v[3];
    ReadNumbers(a, 3, v);
    const double numerator = MathLog(v[1], true) - MathLog(v[2], true);
    SetResult(a[0], CheckedDivide(numerator, MathLog(1.0 + v[0], true)));
}

// DEPSL       stack: cost salvage life -> (cost - salvage) / life
void FnDepSl()
{
    CellValue* a = EvalStack::TakeArgs(3);
    double v[3];
    ReadNumbers(a, 3, v);
    SetResult(a[0], CheckedDivide(v[0] - v[1], v[2]));
}

// DEPSY       stack: cost salvage life period -> (cost - salvage) * (L - period + 1) / S
// L = whole number of life (16 bits), S = 1 + 2 + ... + L as a 16-bit number.
void FnDepSy()
{
    CellValue* a = EvalStack::TakeArgs(4);
    double v[4];
    ReadNumbers(a, 4, v);
    const uint32_t life = WholeNumber16(v[2]);
    const uint16_t digits = static_cast<uint16_t>(life * (life + 1) / 2);
    SetResult(a[0], CheckedDivide((v[0] - v[1]) * (life - v[3] + 1.0), digits));
}

// DEPDEG      stack: cost salvage life period -> double-declining-balance depreciation
// L, P = whole numbers of life and period (16 bits); the book value starts at the cost and
// loses 2 / L of itself in each of the periods 1 .. P - 1; in period L the result is the book
// value minus the salvage, otherwise the book value * 2 / L (no salvage floor).
void FnDepDeg()
{
    CellValue* a = EvalStack::TakeArgs(4);
    double v[4];
    ReadNumbers(a, 4, v);
    const uint16_t life = WholeNumber16(v[2]);
    const uint16_t period = WholeNumber16(v[3]);
    const double rate = CheckedDivide(2.0, life);
    double book = v[0];
    for (uint32_t p = 1; p + 1 <= period; ++p)
        book *= 1.0 - rate;
    SetResult(a[0], period == life ? book - v[1] : book * rate);
}
