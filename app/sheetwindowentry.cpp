// SheetWindow: turning an entry into a cell's content, and the recalculation that follows with
// the repaint of only the visible cells whose value changed.
#include "app/sheetwindow.h"

#include "app/looppacer.h"
#include "app/sheetapplication.h"
#include "core/cellvalue.h"
#include "core/evaluator.h"
#include "core/formulacompiler.h"
#include "resources/resourceids.h"
#include "toolkit/tools/international.h"
#include "toolkit/tools/numconv.h"
#include "toolkit/tools/resid.h"
#include "toolkit/win/application.h"
#include "toolkit/win/messbox.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

const char SYNTAX_ERROR[] = "Syntax Fehler!";

void ShowOutOfMemory(Window* parent)
{
    ErrorBox box(parent, ResId(BOX_OUT_OF_MEMORY));
    (void)box.Execute();
}

// The entry without blanks, signs and separators: when only digits remain it is a number.
bool HasOnlyDigitsBesideSeparators(const String& entry, char decimalSep, char thousandSep,
                                   bool& anyDigit)
{
    anyDigit = false;
    for (uint16_t i = 0; i < entry.Len(); ++i) {
        const char ch = entry.GetChar(i);
        if (ch == ' ' || ch == '-' || ch == '+' || ch == decimalSep || ch == thousandSep)
            continue;
        if (!String::IsDigitChar(ch))
            return false;
        anyDigit = true;
    }
    return true;
}

// The number of an entry: blanks and thousands separators dropped, the first decimal separator
// made ".", then read like strtod reads (0 when no number starts the text). False when the
// digits overflow a double: such an entry is kept as typed.
bool ReadEntryNumber(const String& entry, char decimalSep, char thousandSep, double& number)
{
    String text;
    bool decimalSeen = false;
    for (uint16_t i = 0; i < entry.Len(); ++i) {
        const char ch = entry.GetChar(i);
        if (ch == ' ' || (ch == thousandSep && ch != decimalSep))
            continue;
        if (ch == decimalSep && !decimalSeen) {
            text.Append('.');
            decimalSeen = true;
            continue;
        }
        text.Append(ch);
    }
    size_t consumed = 0;
    number = 0.0;
    if (!ParseDouble(text.GetStr(), text.Len(), number, consumed))
        number = 0.0;
    return std::isfinite(number);
}

} // namespace

void SheetWindow::CommitEntry(const String& entry, const Pair& pos)
{
    SnapshotValues();
    Cell* cell = m_model.GetCell(pos.A(), pos.B());
    if (!cell)
        cell = m_model.GetOrCreateCell(pos.A(), pos.B());
    if (!cell) {
        ShowOutOfMemory(this);
    } else if (!entry.IsEmpty()) {
        if (entry.GetChar(0) == '=')
            StoreFormula(*cell, entry, pos);
        else
            StoreConstant(*cell, entry);
    }
    Recalculate(true);
    m_model.SetModified(true);
}

void SheetWindow::StoreFormula(Cell& cell, const String& entry, const Pair& pos)
{
    FormulaCompiler* compiler = GetSheetApp() ? GetSheetApp()->GetCompiler() : nullptr;
    const int16_t result = compiler ? compiler->Compile(entry.Copy(1), pos) : int16_t(CE_CLOSE);
    if (result != CE_NONE) {
        InfoBox box(this, String(SYNTAX_ERROR));
        (void)box.Execute();
        // Kept as text with a leading quote, so the entry is not lost and can be corrected.
        cell.SetText(String('"') + entry);
        cell.ReleaseCode();
        return;
    }
    if (!cell.ReplaceCode(compiler->GetCode(), compiler->GetCodeLength())) {
        ShowOutOfMemory(this);
        cell.SetText(String('"') + entry); // as after a syntax error: text, no code
        return;
    }
    // The formula waits for the recalculation and shows nothing until then.
    cell.value.SetPending();
    cell.flags = uint8_t(cell.flags & ~CF_COMPUTED);
}

void SheetWindow::StoreConstant(Cell& cell, const String& entry)
{
    const International international;
    const char decimalSep = international.GetNumDecimalSep();
    const char thousandSep = international.GetNumThousandSep();
    bool anyDigit = false;
    const bool numeric = HasOnlyDigitsBesideSeparators(entry, decimalSep, thousandSep, anyDigit);
    bool onlySeparators = true;
    for (uint16_t i = 0; i < entry.Len() && onlySeparators; ++i) {
        const char ch = entry.GetChar(i);
        onlySeparators =
            ch == ' ' || ch == '-' || ch == '+' || ch == decimalSep || ch == thousandSep;
    }
    if (onlySeparators)
        return; // blanks, signs and separators alone store nothing
    cell.ReleaseCode();
    double number = 0.0;
    if (numeric && anyDigit && ReadEntryNumber(entry, decimalSep, thousandSep, number)) {
        cell.SetNumber(number);
        return;
    }
    if (entry.GetChar(0) == '"')
        cell.SetText(entry.Copy(1));
    else
        cell.SetText(entry);
}

void SheetWindow::Recalculate(bool repaint)
{
    Application* app = GetpApp();
    if (app)
        app->Wait(true);
    if (m_model.IsAutoRecalc()) {
        LoopPacer pacer; // a long recalculation lets the loop run now and then
        (void)RecomputeSheet(m_model, Link(&pacer, &LoopPacer::PollHdl));
        m_circular = ::IsCircular() ? 1 : 0; // the evaluator's flag, not our own accessor
    }
    if (repaint)
        InvalidateChangedCells();
    if (app)
        app->Wait(false);
}

void SheetWindow::SnapshotValues()
{
    FreeSnapshot();
    const Rectangle visible = m_model.UpdateVisibleRange(GetOutputPair());
    if (visible.IsEmpty())
        return;
    const int64_t width = int64_t(visible.Right()) - visible.Left() + 1;
    const int64_t height = int64_t(visible.Bottom()) - visible.Top() + 1;
    if (width <= 0 || height <= 0)
        return;
    // Without memory there is no snapshot, and the repaint covers the whole pane instead.
    CellValue* values = new (std::nothrow) CellValue[size_t(width * height)];
    if (!values)
        return;
    for (int64_t c = 0; c < width; ++c) {
        for (int64_t r = 0; r < height; ++r) {
            const Cell* cell =
                m_model.GetCell(int32_t(visible.Left() + c), int32_t(visible.Top() + r));
            if (cell)
                values[r * width + c].Assign(cell->value);
        }
    }
    m_snapshot = values;
    m_snapshotRange = visible;
}

uint8_t SheetWindow::CompareValue(const Pair& pos) const
{
    // The snapshot knows its own range: a view that moved since compares only what it holds.
    if (!m_snapshot || !m_snapshotRange.IsInside(Point(pos.A(), pos.B())))
        return 2;
    const int64_t width = int64_t(m_snapshotRange.Right()) - m_snapshotRange.Left() + 1;
    const CellValue& old = m_snapshot[(int64_t(pos.B()) - m_snapshotRange.Top()) * width +
                                      (int64_t(pos.A()) - m_snapshotRange.Left())];
    const Cell* cell = m_model.GetCell(pos.A(), pos.B());
    const CellValue empty;
    const CellValue& current = cell ? cell->value : empty;
    if (current.IsEqual(old))
        return 0;
    if ((current.IsNumber() || current.IsEmpty()) && old.IsNumber())
        return 1;
    return 2;
}

void SheetWindow::FreeSnapshot()
{
    delete[] m_snapshot;
    m_snapshot = nullptr;
    m_snapshotRange = Rectangle();
}
