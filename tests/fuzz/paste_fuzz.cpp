// Feeds arbitrary text to the sheet as the Paste command enters clipboard text: split into
// entries cell by cell from the cursor, each stored as if typed, then computed (once, where the
// command computes after every entry: the values come out the same). The first two bytes
// place the cursor (column, row / 32; 255 the last row), so pieces can run off the sheet.
#include "tests/fuzz/fuzzsheet.h"

#include "core/cellentry.h"
#include "core/formulacompiler.h"
#include "toolkit/tools/international.h"

#include <algorithm>

using namespace fuzzsheet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const InputScope scope;
    Setup();
    static FormulaCompiler compiler;
    static const International international = International::MakeUS();
    if (size < 2)
        return 0;
    const Pair cursor(data[0], data[1] == 255 ? MAX_ROWS - 1 : data[1] * 32);
    // The Paste command refuses clipboard texts of 0xFFFB bytes or more.
    const String text(reinterpret_cast<const char*>(data + 2),
                      uint16_t(std::min<size_t>(size - 2, 0xFFFA)));
    SheetModel& sheet = FreshSheet(0);
    uint32_t entries = 0;
    SplitPasteText(text, cursor, [&](const String& piece, const Pair& pos) {
        Require(pos.A() >= 0 && pos.A() < MAX_COLUMNS && pos.B() >= 0 && pos.B() < MAX_ROWS,
                "a pasted entry lies on the sheet");
        ++entries;
        if (piece.IsEmpty())
            return;
        Cell* cell = sheet.GetOrCreateCell(pos.A(), pos.B());
        Require(cell != nullptr, "a cell for a pasted entry");
        (void)StoreEntry(*cell, piece, pos, &compiler, international);
    });
    Require(entries <= text.Len() + 1u, "no more entries than pieces of text");
    Recalculate(sheet);
    return 0;
}
