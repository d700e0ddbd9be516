// Sheet operations: formatting the whole sheet, copying and pasting a block of 8192 rows by 32
// columns through the copy buffer, and shifting the references of 100,000 formulas for a row
// inserted above them.
#include "core/cell.h"
#include "core/formulacode.h"
#include "core/referenceshift.h"
#include "core/sheetmodel.h"
#include "toolkit/tools/string.h"
#include "toolkit/win/font.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

const int32_t BLOCK_WIDTH = 32; // the copied area: 32 columns by all 8192 rows

std::unique_ptr<SheetModel> NewSheet()
{
    auto model = std::make_unique<SheetModel>();
    model->Reset(8, 18, Pair(1000, 1000), Font(String("Courier"), Size(0, 12)));
    return model;
}

// OP_REF (column word, row word) of a relative reference to the cell one row up, then an
// absolute one to $B$2, OP_ADD, OP_END.
void GiveFormula(Cell& cell)
{
    uint8_t code[12] = {OP_REF, 0, 0, 0, 0, OP_REF, 0, 0, 0, 0, OP_ADD, OP_END};
    FormulaCode::WriteWord(code + 1, FormulaCode::EncodeReference(cell.column, cell.column, false));
    FormulaCode::WriteWord(code + 3, FormulaCode::EncodeReference(cell.row - 1, cell.row, false));
    FormulaCode::WriteWord(code + 6, FormulaCode::EncodeReference(1, 0, true));
    FormulaCode::WriteWord(code + 8, FormulaCode::EncodeReference(1, 0, true));
    if (!cell.SetCode(code, sizeof code))
        cell.ReleaseCode();
}

// Numbers everywhere in the first `columns` columns of `rows` rows, a text in every 16th
// cell and a formula in every 64th.
bool FillBlock(SheetModel& model, int32_t columns, int32_t rows)
{
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t column = 0; column < columns; ++column) {
            Cell* cell = model.GetOrCreateCell(column, row);
            if (!cell)
                return false;
            const int32_t n = row * columns + column;
            if (n % 64 == 63) {
                cell->SetNumber(0.0);
                GiveFormula(*cell);
            } else if (n % 16 == 15) {
                cell->SetText(String("text"));
            } else {
                cell->SetNumber(n);
            }
        }
    }
    return true;
}

// W1: Select all, then a background colour, with line defaults around the cells.
void BM_FormatWholeSheet(benchmark::State& state)
{
    const int32_t rows = int32_t(state.range(0));
    auto sheet = NewSheet();
    if (!FillBlock(*sheet, MAX_COLUMNS, rows)) {
        state.SkipWithError("no memory for the sheet");
        return;
    }
    for (int32_t line = 0; line < MAX_COLUMNS; line += 4)
        sheet->GetOrCreateCell(line, COLUMN_DEFAULT_ROW);
    for (int32_t line = 0; line < MAX_ROWS; line += 16)
        sheet->GetOrCreateCell(ROW_DEFAULT_COLUMN, line);
    sheet->MarkAll();

    uint8_t colour = COL_WHITE;
    int64_t records = 0;
    for (auto _ : state) {
        colour = colour == COL_YELLOW ? COL_CYAN : COL_YELLOW;
        if (!sheet->PrepareAreaAttributes()) {
            state.SkipWithError("the preparation failed");
            return;
        }
        while (Cell* record = sheet->TakeSheetDefault())
            record->SetBackground(colour);
        while (Cell* record = sheet->NextAreaCell()) {
            record->SetBackground(colour);
            ++records;
        }
    }
    const bool right = sheet->GetCell(255, rows - 1)->GetBackground() == colour &&
                       sheet->GetRowDefault(8176)->GetBackground() == colour &&
                       sheet->GetColumnDefault(252)->GetBackground() == colour &&
                       sheet->GetSheetDefault().GetBackground() == colour;
    if (!right)
        state.SkipWithError("a record missed the colour");
    state.SetItemsProcessed(records);
}
BENCHMARK(BM_FormatWholeSheet)->Arg(400)->Arg(MAX_ROWS)->Unit(benchmark::kMillisecond);

// W2: copy A1:AF8192 into the copy buffer and paste it at AH1 of another sheet. The counter
// clipBytesPerAreaByte is the buffer's cell memory against the cells of the copied area.
void BM_CopyPasteBlock(benchmark::State& state)
{
    auto source = NewSheet();
    auto target = NewSheet();
    auto clip = std::make_unique<SheetModel>();
    clip->Reset(0, 0, Pair(0, 0), Font());
    if (!FillBlock(*source, BLOCK_WIDTH, MAX_ROWS)) {
        state.SkipWithError("no memory for the sheet");
        return;
    }
    source->SetCursor(Pair(0, 0));
    source->SetMarkEnd(Pair(BLOCK_WIDTH - 1, MAX_ROWS - 1));
    target->SetCursor(Pair(BLOCK_WIDTH + 1, 0));

    for (auto _ : state) {
        clip->Clear();
        if (!clip->CopyMarkFrom(*source) || !clip->PasteInto(*target)) {
            state.SkipWithError("copy or paste failed");
            return;
        }
    }
    const Cell* text = target->GetCell(BLOCK_WIDTH + 1 + 15, 0);
    const Cell* number = target->GetCell(BLOCK_WIDTH + 1 + 7, MAX_ROWS - 1);
    const Cell* formula = target->GetCell(BLOCK_WIDTH + 1 + 31, 1);
    const bool right = text && text->value.GetText() == String("text") && number &&
                       number->value.GetVal() == double((MAX_ROWS - 1) * BLOCK_WIDTH + 7) &&
                       formula && formula->HasFormula();
    if (!right)
        state.SkipWithError("the pasted cells are wrong");
    const double area = double(BLOCK_WIDTH) * MAX_ROWS;
    state.counters["clipBytesPerAreaByte"] =
        double(clip->GetBlockCount()) * sizeof(CellBlock) / (area * sizeof(Cell));
    state.SetItemsProcessed(state.iterations() * int64_t(area));
}
BENCHMARK(BM_CopyPasteBlock)->Unit(benchmark::kMillisecond);

// W3: a row inserted above 100,000 formulas: every formula cell has moved one row down and
// its code is walked with its former position. (Moving the cells themselves is the sheet
// window's command; this measures the reference shifting.)
void BM_ShiftForInsertedRow(benchmark::State& state)
{
    const int32_t formulas = int32_t(state.range(0));
    auto sheet = NewSheet();
    for (int32_t n = 0; n < formulas; ++n) {
        Cell* cell = sheet->GetOrCreateCell(n % MAX_COLUMNS, 1 + n / MAX_COLUMNS);
        if (!cell) {
            state.SkipWithError("no memory for the sheet");
            return;
        }
        GiveFormula(*cell);
    }
    ReferenceShift shift(Pair(0, 1)); // a row inserted at row 2, above every formula
    int64_t walks = 0;
    for (auto _ : state) {
        for (Cell* cell = sheet->FirstFormulaCell(); cell; cell = sheet->NextFormulaCell()) {
            if (!shift.RowInsertedCellMoved(*cell, Pair(cell->column, cell->row)))
                state.SkipWithError("a code was refused");
            ++walks;
        }
    }
    // The absolute $B$2 (row 1, at the point) moves down once per pass; the relative
    // reference to the row above (before the point only for row 1) stays an offset of -1
    // elsewhere.
    const Cell* last =
        sheet->GetCell((formulas - 1) % MAX_COLUMNS, 1 + (formulas - 1) / MAX_COLUMNS);
    const uint16_t absoluteRow = FormulaCode::ReadWord(last->code + 8);
    const int64_t passes = walks / formulas;
    if (absoluteRow != uint16_t((1 + passes) % MAX_ROWS) ||
        FormulaCode::ReadWord(last->code + 3) != FormulaCode::EncodeReference(-1, 0, false))
        state.SkipWithError("wrong references after the shift");
    state.SetItemsProcessed(walks);
}
BENCHMARK(BM_ShiftForInsertedRow)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
