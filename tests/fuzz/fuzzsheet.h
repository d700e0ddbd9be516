#pragma once
// What the fuzz targets share: sheets like the program's, kept for the run, the readers and
// writers in memory, and the comparisons their round trips must pass.
#include "core/sheetmodel.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class DocObjectHandler;

namespace fuzzsheet {

/// How many sheets FreshSheet keeps.
constexpr int SHEET_SLOTS = 4;

/// Once per process, whatever the input: the program's texts, the evaluator, a fixed clock
/// (NOW must give the same value in both halves of a round trip).
void Setup();
/// The slot-th sheet (0..SHEET_SLOTS - 1), made anew in place as the program makes a new one:
/// no allocation per input, and nothing left from the previous input.
SheetModel& FreshSheet(int slot);

/// Ends the sheets of one input when it goes out of scope: what an input allocates it frees
/// again, as the fuzzer's leak check expects (else it runs every input twice to look).
class InputScope
{
public:
    InputScope() = default;
    ~InputScope();
    InputScope(const InputScope&) = delete;
    InputScope& operator=(const InputScope&) = delete;
};

/// True for one input in every (by a hash of its bytes), and for every input of a corpus
/// replay: for checks that cost more than the reader they check, so that the fuzzer keeps
/// its pace and the normal tests still check every input of the corpus.
bool IsSampled(const uint8_t* data, size_t size, uint32_t every);
/// The corpus replay calls this before its first input.
void SetReplaying();

/// Whole documents and worksheets in memory; the readers keep what they read before a failure.
std::vector<uint8_t> WriteDoc(SheetModel& sheet, DocObjectHandler* objects = nullptr);
void ReadDoc(const uint8_t* data, size_t size, SheetModel& sheet,
             DocObjectHandler* objects = nullptr);
std::vector<uint8_t> WriteWks(SheetModel& sheet);
void ReadWks(const uint8_t* data, size_t size, SheetModel& sheet);
/// RecomputeSheet from the same start (the random generator reset), so two sheets with the
/// same cells get the same values.
void Recalculate(SheetModel& sheet);

/// The cell a fuzzed formula lives in (C4): near enough to the edges that relative
/// references wrap around them.
inline const Pair FORMULA_CELL(2, 3);
/// A fresh sheet with a few constants and a formula for formulas to read: numbers, texts, an
/// empty cell between them.
SheetModel& FormulaSheet(int slot);
/// Puts code into the sheet's cell at pos as the entry line does, recomputes the sheet and
/// gives the cell's value.
CellValue RunCode(SheetModel& sheet, const uint8_t* code, uint16_t length, const Pair& pos);
/// Equal kinds and values; numbers by ==, NaN equal to NaN.
bool SameValue(const CellValue& a, const CellValue& b);

/// What a comparison looks at besides the cells' positions.
enum Compare : uint32_t
{
    CMP_VALUE = 0x01,      // value kind and value (numbers bit for bit, NaN equal to NaN)
    CMP_CODE = 0x02,       // formula code, byte for byte
    CMP_ATTRIBUTES = 0x04, // format, decimals, alignments, frame, font, background
    CMP_SHEET = 0x08,      // defaults, column widths, row heights, fonts, flags, used area
    CMP_ALL = 0x0F
};
/// True when both sheets hold cells at the same positions that agree in what the mask says.
/// textLimit cuts texts before they are compared (a format that stores only so many bytes of
/// a text).
bool IsSameSheet(SheetModel& a, SheetModel& b, uint32_t mask, size_t textLimit = SIZE_MAX);
/// Aborts, naming what and the first difference, unless IsSameSheet.
void RequireSameSheet(SheetModel& a, SheetModel& b, uint32_t mask, const char* what,
                      size_t textLimit = SIZE_MAX);
/// Aborts with the message when ok is false (the fuzzer then keeps the input).
void Require(bool ok, const char* what);
/// The same, showing detail (a formula text, say) with the message.
void Require(bool ok, const char* what, const String& detail);
/// Aborts unless the bytes are equal.
void RequireSameBytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                      const char* what);

} // namespace fuzzsheet
