// The formula compiler and writer: compiling 100,000 formula texts, and writing their codes
// back to text, as entering and browsing a large sheet does.
#include "core/formulacompiler.h"
#include "core/formulawriter.h"
#include "toolkit/tools/international.h"
#include "toolkit/tools/string.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

const int FORMULA_COUNT = 100000;

// The text goes with the cell it is entered in because the compiler takes both: a relative
// reference is coded against that cell.
struct Source
{
    std::string text;
    Pair cell;
};

// Owns a copy of the code bytes, so that one compiler can go on to the next formula. The cell is
// kept since the writer needs it to turn relative references back into names.
struct Compiled
{
    std::vector<uint8_t> code;
    Pair cell;
};

// Draws a column from 0 to 255 and a row from 1 to 8192. Columns from 26 on take two letters: 26
// gives AA, and 255 gives I (255 / 26 = 9) and V (255 % 26 = 21), so IV is the last.
std::string CellName(std::mt19937& rng)
{
    const uint32_t column = rng() % 256;
    std::string name;
    if (column >= 26)
        name += static_cast<char>('A' + column / 26 - 1);
    name += static_cast<char>('A' + column % 26);
    // Columns 239 and 177 spell IF and FV, which are function names too. The dollar sign makes the
    // name read as a cell with an absolute column, such as $IF12.
    if (name == "IF" || name == "FV")
        name = "$" + name;
    return name + std::to_string(1 + rng() % 8192);
}

// Formulas of the kinds a sheet holds: sums over ranges, arithmetic on cells and constants,
// conditions, text joins and nested functions.
std::string MakeFormula(std::mt19937& rng)
{
    switch (rng() % 6) {
    case 0:
        return "SUM(" + CellName(rng) + ":" + CellName(rng) + ")";
    case 1:
        // The decimals are not padded with zeros: a draw of 5 gives .5, not .05.
        return CellName(rng) + "*" + std::to_string(rng() % 1000) + "." +
               std::to_string(rng() % 100) + "+" + CellName(rng);
    case 2:
        return "IF(" + CellName(rng) + ">0 AND " + CellName(rng) + "<>\"\";" + CellName(rng) +
               ";-" + CellName(rng) + ")";
    case 3:
        return "(" + CellName(rng) + "+" + CellName(rng) + ")/2^" + std::to_string(rng() % 10);
    case 4:
        // This range is written with two dots where the SUM above has a colon, so both spellings
        // get compiled.
        return "\"Total: \"&TEXT(AVG(" + CellName(rng) + ".." + CellName(rng) + ";" +
               CellName(rng) + ");2)";
    default:
        return "ROUND(PMT(" + CellName(rng) + ";0.05/12;" + std::to_string(rng() % 360) +
               ");2)+MAX(1;2;3;" + CellName(rng) + ")";
    }
}

// The list is built on the first call and shared by both benchmarks. The fixed seed makes repeated
// runs of one build work on the same formulas.
const std::vector<Source>& Sources()
{
    static const std::vector<Source> sources = [] {
        std::mt19937 rng(20240601);
        std::vector<Source> list;
        list.reserve(FORMULA_COUNT);
        for (int i = 0; i < FORMULA_COUNT; ++i) {
            const int32_t column = static_cast<int32_t>(rng() % 256);
            const int32_t row = static_cast<int32_t>(rng() % 8192);
            list.push_back({MakeFormula(rng), Pair(column, row)});
        }
        return list;
    }();
    return sources;
}

// The codes of every source, and their total length; empty when one fails to compile.
std::vector<Compiled> CompileAll(uint64_t& totalLength)
{
    // One compiler serves all sources, so its code is copied out before the next call. On a
    // failure the list is empty but the total keeps the sum so far; callers must test the list
    // before they use the total.
    FormulaCompiler compiler;
    std::vector<Compiled> codes;
    totalLength = 0;
    for (const Source& source : Sources()) {
        if (compiler.Compile(String(source.text.c_str()), source.cell) != CE_NONE)
            return {};
        codes.push_back({std::vector<uint8_t>(compiler.GetCode(),
                                              compiler.GetCode() + compiler.GetCodeLength()),
                         source.cell});
        totalLength += compiler.GetCodeLength();
    }
    return codes;
}

void BM_CompileFormulas(benchmark::State& state)
{
    const std::vector<Source>& sources = Sources();
    uint64_t expected = 0;
    // This untimed pass proves that every source compiles and gives the length the timed loop must
    // reach.
    if (CompileAll(expected).empty()) {
        state.SkipWithError("a formula does not compile");
        return;
    }
    FormulaCompiler compiler;
    uint64_t total = 0;
    for (auto _ : state) {
        // Starts again in each iteration, so that the value left after the loop is the sum of one
        // pass and can be compared with the expected one.
        total = 0;
        for (const Source& source : sources) {
            // A failed compilation adds nothing, which leaves the total short and shows up in the
            // check after the loop.
            const int16_t error = compiler.Compile(String(source.text.c_str()), source.cell);
            total += error == CE_NONE ? compiler.GetCodeLength() : 0;
        }
        benchmark::DoNotOptimize(total);
    }
    if (total != expected)
        state.SkipWithError("wrong code lengths");
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(sources.size()));
}
BENCHMARK(BM_CompileFormulas)->Unit(benchmark::kMillisecond);

void BM_WriteFormulas(benchmark::State& state)
{
    // Fixed settings come before any text is written, so that the written formulas do not depend
    // on the settings of the machine.
    International::SetSystem(International::MakeUS());
    uint64_t length = 0;
    const std::vector<Compiled> codes = CompileAll(length);
    if (codes.empty()) {
        state.SkipWithError("a formula does not compile");
        return;
    }
    FormulaWriter writer;
    // The strings are made once; the timed loop only assigns to them, and the last pass remains
    // for the check below.
    std::vector<String> texts(codes.size());
    for (auto _ : state) {
        for (size_t i = 0; i < codes.size(); ++i)
            texts[i] = writer.CodeToText(
                codes[i].code.data(), static_cast<uint16_t>(codes[i].code.size()), codes[i].cell);
        benchmark::DoNotOptimize(texts.data());
    }
    // Every text compiles back to its code.
    FormulaCompiler compiler;
    // The check compares codes and not texts, since the writer may spell a formula in another way
    // than its source did. It stops at the first difference.
    for (size_t i = 0; i < codes.size(); ++i) {
        if (compiler.Compile(texts[i], codes[i].cell) != CE_NONE ||
            std::vector<uint8_t>(compiler.GetCode(),
                                 compiler.GetCode() + compiler.GetCodeLength()) != codes[i].code) {
            state.SkipWithError("a written formula does not compile back to its code");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(codes.size()));
}
BENCHMARK(BM_WriteFormulas)->Unit(benchmark::kMillisecond);

} // namespace
