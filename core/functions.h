#pragma once
// The built-in functions: one opcode handler per function code, run by the evaluator on its
// stack. A function with k >= 1 arguments pops k - 1 of them and writes its result into the
// slot of its first argument; one without arguments pushes its result. Errors are values: a
// numeric argument that is ERROR or NA, a domain or range error of the mathematics and a
// division by zero make the result ERROR or NA through the evaluator's state word.
#include <cstdint>

// Conversions shared by the handlers. None of them has undefined behaviour for any double.
/// The number truncated toward zero (-2.7 gives -2); NaN gives 0, infinities stay.
double WholeNumber(double x);
/// The low 16 bits of the whole number as an unsigned count or position (-1 gives 65535);
/// NaN and infinities give 0.
uint16_t WholeNumber16(double x);
/// The low 16 bits of the whole number read as signed (65535 gives -1); NaN and infinities 0.
int16_t WholeNumberSigned16(double x);
/// a / b; a zero divisor or a quotient that is not finite reports a floating-point fault
/// (OnFloatSignal) and gives 0.
double CheckedDivide(double a, double b);
/// The math library's power function with its error reports (domain, singularity, overflow,
/// underflow) sent to OnMathError; the result is then 0.
double CheckedPow(double x, double y);

/// Starts the generator of RANDOM again from its first value (its state lasts for the run;
/// tests use this to be independent of one another).
void ResetRandom();

// Values without arguments
void FnNotAvailable(); // 31 NA
void FnError();        // 32 ERROR
void FnPi();           // 38 PI
void FnFalse();        // 51 FALSE
void FnTrue();         // 52 TRUE
void FnRandom();       // 53 RANDOM
void FnNow();          // 55 NOW

// Mathematics
void FnAbs();     // 33 ABS
void FnInt();     // 34 INT
void FnSqrt();    // 35 SQRT
void FnLog();     // 36 LOG
void FnLn();      // 37 LN
void FnSin();     // 39 SIN
void FnCos();     // 40 COS
void FnTan();     // 41 TAN
void FnAtanTwo(); // 42 ATANTWO
void FnAtan();    // 43 ATAN
void FnAsin();    // 44 ASIN
void FnAcos();    // 45 ACOS
void FnExp();     // 46 EXP
void FnMod();     // 47 MOD
void FnRound();   // 63 ROUND

// Logic, choice and type tests
void FnChoose();    // 48 CHOOSE
void FnIsNa();      // 49 ISNA
void FnIsError();   // 50 ISERROR
void FnIf();        // 59 IF
void FnIsNumeric(); // 68 ISNUMERIC
void FnIsText();    // 69 ISTEXT
void FnTextEqu();   // 113 TEXTEQU

// Dates and times
void FnDate();     // 54 DATE
void FnDay();      // 60 DAY
void FnMonth();    // 61 MONTH
void FnYear();     // 62 YEAR
void FnTime();     // 64 TIME
void FnHour();     // 65 HOUR
void FnMinute();   // 66 MINUTE
void FnSecond();   // 67 SECOND
void FnDateText(); // 77 DATETEXT
void FnTimeText(); // 78 TIMETEXT

// Texts
void FnLength();   // 70 LENGHT
void FnValue();    // 71 VALUE
void FnText();     // 72 TEXT
void FnMid();      // 73 MID
void FnChr();      // 74 CHR
void FnAnsi();     // 75 ANSI
void FnFind();     // 76 FIND
void FnRepeat();   // 101 REPEAT
void FnUpper();    // 102 UPPER
void FnLower();    // 103 LOWER
void FnLeft();     // 104 LEFT
void FnRight();    // 105 RIGHT
void FnReplace();  // 106 REPLACE
void FnTrimName(); // 107 TRIMNAME
void FnTrim();     // 109 TRIM
void FnClean();    // 110 CLEAN

// Finance
void FnPmt();      // 56 PMT
void FnPv();       // 57 PV
void FnFv();       // 58 FV
void FnRate();     // 116 RATE
void FnNop();      // 117 NOP
void FnCPeriods(); // 118 CPERIODS
void FnDepSl();    // 119 DEPSL
void FnDepSy();    // 120 DEPSY
void FnDepDeg();   // 121 DEPDEG

// Ranges
void FnSum();     // 80 SUM
void FnAvg();     // 81 AVG
void FnCount();   // 82 COUNT
void FnMin();     // 83 MIN
void FnMax();     // 84 MAX
void FnVLook();   // 85 VLOOK
void FnNpv();     // 86 NPV
void FnVar();     // 87 VAR
void FnStd();     // 88 STD
void FnIrr();     // 89 IRR
void FnHLook();   // 90 HLOOK
void FnTable();   // 98 TABLE
void FnColumns(); // 99 COLUMNS
void FnRows();    // 100 ROWS
