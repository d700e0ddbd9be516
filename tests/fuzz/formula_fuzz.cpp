// Feeds arbitrary text to the formula compiler as the entry line hands it over (the text after
// "="). Code it makes must be sound, must write back as a text that compiles to the very same
// code, and must compute on a small sheet.
#include "tests/fuzz/fuzzsheet.h"

#include "core/formulacode.h"
#include "core/formulacompiler.h"
#include "core/formulawriter.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace fuzzsheet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const InputScope scope;
    Setup();
    static FormulaCompiler compiler; // one for the run, as the program has
    static FormulaWriter writer;
    const String text(reinterpret_cast<const char*>(data), uint16_t(std::min<size_t>(size, 65534)));
    if (compiler.Compile(text, FORMULA_CELL) != CE_NONE)
        return 0;
    const std::vector<uint8_t> code(compiler.GetCode(),
                                    compiler.GetCode() + compiler.GetCodeLength());
    Require(FormulaCode::Validate(code.data(), uint16_t(code.size())) == CODE_OK,
            "compiled code is sound");
    const String written = writer.CodeToText(code.data(), uint16_t(code.size()), FORMULA_CELL);
    Require(writer.GetError() == WE_NONE, "compiled code writes as text");
    Require(compiler.Compile(written, FORMULA_CELL) == CE_NONE, "the written text compiles",
            written);
    Require(compiler.GetCodeLength() == code.size() &&
                std::memcmp(compiler.GetCode(), code.data(), code.size()) == 0,
            "the written text compiles to the same code", written);
    (void)RunCode(FormulaSheet(0), code.data(), uint16_t(code.size()), FORMULA_CELL);
    return 0;
}
