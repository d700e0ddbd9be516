#pragma once
// A sheet for evaluator tests: cells set by name ("B12"), formulas compiled as the entry would
// store them, and the recalculation.
#include "core/cell.h"
#include "core/evaluator.h"
#include "core/formulacompiler.h"
#include "core/functions.h"
#include "core/sheetmodel.h"
#include "toolkit/tools/international.h"
#include "toolkit/tools/string.h"
#include "toolkit/win/font.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

/// Column and row of a cell name (A1 .. IV8192); false for anything else.
inline bool ParseCellName(const std::string& name, int32_t& column, int32_t& row)
{
    size_t i = 0;
    int32_t letters = 0;
    column = 0;
    while (i < name.size() && name[i] >= 'A' && name[i] <= 'Z') {
        column = column * 26 + (name[i] - 'A' + 1);
        ++i;
        ++letters;
    }
    if (letters == 0 || letters > 2 || i == name.size())
        return false;
    row = 0;
    for (; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9' || row > MAX_ROWS)
            return false;
        row = row * 10 + (name[i] - '0');
    }
    column -= 1;
    row -= 1;
    return IsCellPosition(column, row);
}

class FormulaSheet
{
public:
    FormulaSheet() : m_sheet(std::make_unique<SheetModel>())
    {
        m_sheet->Reset(10, 18, Pair(401, 301), Font(String("Courier"), Size(0, 12)));
        (void)InitEvaluator();
        ResetRandom();
    }

    SheetModel& Model() { return *m_sheet; }

    /// The cell of a name, made present when missing; nullptr for a bad name.
    Cell* Make(const std::string& name)
    {
        int32_t column = 0;
        int32_t row = 0;
        if (!ParseCellName(name, column, row))
            return nullptr;
        Cell* cell = m_sheet->GetOrCreateCell(column, row);
        if (cell)
            cell->ReleaseCode(); // a constant from now on, as an entry over a formula
        return cell;
    }
    /// The present cell of a name, or nullptr.
    Cell* Get(const std::string& name)
    {
        int32_t column = 0;
        int32_t row = 0;
        return ParseCellName(name, column, row) ? m_sheet->GetCell(column, row) : nullptr;
    }

    void SetNumber(const std::string& name, double number) { Make(name)->SetNumber(number); }
    void SetText(const std::string& name, const char* text) { Make(name)->SetText(String(text)); }
    void SetEmpty(const std::string& name) { Make(name)->value.SetEmpty(); }

    /// Compiles text (without "=") for the cell and stores the code as an entry does: the
    /// value pending, not computed. The compiler's result (0 for success).
    int16_t SetFormula(const std::string& name, const std::string& text)
    {
        Cell* cell = Make(name);
        if (!cell)
            return -1;
        const int16_t result =
            m_compiler.Compile(String(text.c_str()), Pair(cell->column, cell->row));
        if (result != 0)
            return result;
        if (!cell->SetCode(m_compiler.GetCode(), m_compiler.GetCodeLength()))
            return -1;
        SetFormulaFlags(*cell);
        return 0;
    }
    /// Stores raw code bytes in the cell (as a file reader would, unchecked).
    bool SetCode(const std::string& name, const uint8_t* code, uint16_t length)
    {
        Cell* cell = Make(name);
        if (!cell || !cell->SetCode(code, length))
            return false;
        SetFormulaFlags(*cell);
        return true;
    }

    void Recalc() { RecomputeSheet(*m_sheet); }

    /// The number of a cell, NaN when it holds no number.
    double Number(const std::string& name)
    {
        const Cell* cell = Get(name);
        return cell && cell->value.IsNumber() ? cell->value.GetVal() : std::nan("");
    }
    std::string Text(const std::string& name)
    {
        const Cell* cell = Get(name);
        const String* text = cell ? cell->value.GetTextPtr() : nullptr;
        return text ? std::string(text->GetStr(), text->Len()) : std::string("<not a text>");
    }
    uint8_t Kind(const std::string& name)
    {
        const Cell* cell = Get(name);
        return cell ? cell->value.GetKind() : 0xFF;
    }

private:
    static void SetFormulaFlags(Cell& cell)
    {
        cell.value.SetPending();
        cell.flags = static_cast<uint8_t>(cell.flags & ~(CF_COMPUTED | CF_COMPUTING));
    }

    std::unique_ptr<SheetModel> m_sheet;
    FormulaCompiler m_compiler;
};
