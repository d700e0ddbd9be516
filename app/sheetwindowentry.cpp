// SheetWindow: turning an entry into a cell's content, and the recalculation that follows with
// the repaint of only the visible cells whose value changed.
#include "app/sheetwindow.h"

#include "app/looppacer.h"
#include "app/sheetapplication.h"
#include "core/cellentry.h"
#include "core/cellvalue.h"
#include "core/evaluator.h"
#include "core/formulacompiler.h"
#include "resources/resourceids.h"
#include "toolkit/tools/international.h"
#include "toolkit/tools/resid.h"
#include "toolkit/win/application.h"
#include "toolkit/win/messbox.h"

#include <new>

namespace {

const char SYNTAX_ERROR[] = "Syntax Fehler!";

void ShowOutOfMemory(Window* parent)
{
    ErrorBox box(parent, ResId(BOX_OUT_OF_MEMORY));
    (void)box.Execute();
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
        FormulaCompiler* compiler = GetSheetApp() ? GetSheetApp()->GetCompiler() : nullptr;
        const EntryResult result = StoreEntry(*cell, entry, pos, compiler, International());
        if (result == ENTRY_SYNTAX_ERROR) {
            InfoBox box(this, String(SYNTAX_ERROR));
            (void)box.Execute();
        } else if (result == ENTRY_NO_MEMORY) {
            ShowOutOfMemory(this);
        }
    }
    Recalculate(true);
    m_model.SetModified(true);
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
