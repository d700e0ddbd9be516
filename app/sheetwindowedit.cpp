// SheetWindow: the Edit commands that change the sheet's structure: inserting and removing a
// row or a column at the cursor, the three fill commands over the mark, and placing a chart.
#include "app/sheetwindow.h"

#include "app/filldialog.h"
#include "app/rowcolumndialog.h"
#include "core/codeshare.h"
#include "core/referenceshift.h"
#include "objects/chartobject.h"
#include "objects/embeddedobject.h"
#include "objects/oleobject.h"
#include "resources/resourceids.h"
#include "toolkit/tools/memory.h"
#include "toolkit/tools/resid.h"
#include "toolkit/win/application.h"
#include "toolkit/win/messbox.h"

#include <algorithm>

namespace {

const int32_t NEW_OBJECT_SIZE = 100; // pixels each way
const int32_t LAST_COLUMN = MAX_COLUMNS - 1;
const int32_t LAST_ROW = MAX_ROWS - 1;

// A new object's anchor at cell (a, b) and its 100 x 100 pixels from that cell's corner.
void NewObjectPlace(const SheetModel& model, int32_t a, int32_t b, Rectangle& anchor,
                    Rectangle& pixels)
{
    const Pair pos = model.GetCellPos(a, b);
    pixels = Rectangle(Point(pos.A(), pos.B()), Size(NEW_OBJECT_SIZE, NEW_OBJECT_SIZE));
    // At the sheet's last column or row the anchor keeps to the grid.
    anchor = Rectangle(a, b, std::min(a + 1, LAST_COLUMN), std::min(b + 1, LAST_ROW));
}

void SetWait(bool on)
{
    if (Application* app = GetpApp())
        app->Wait(on);
}

void ShowError(Window* parent, uint16_t stringId)
{
    ErrorBox box(parent, WB_OK, String(ResId(stringId)));
    (void)box.Execute();
}

void ShowOutOfMemory(Window* parent)
{
    ErrorBox box(parent, ResId(BOX_OUT_OF_MEMORY));
    (void)box.Execute();
}

Rectangle ClipToGrid(const Rectangle& area)
{
    return area.GetIntersection(Rectangle(0, 0, LAST_COLUMN, LAST_ROW));
}

// ---- Moving lines

/// Which way the lines of a command move, and the walkers that adjust the formulas.
struct LineMove
{
    bool rows;     // rows move (else columns)
    int32_t delta; // +1 for an insertion, -1 for a removal
    bool (ReferenceShift::*movedHdl)(Cell&, const Pair&);
    bool (ReferenceShift::*stayedHdl)(Cell&, const Pair&);
};

const LineMove INSERT_ROW = {true, 1, &ReferenceShift::RowInsertedCellMoved,
                             &ReferenceShift::RowInserted};
const LineMove INSERT_COLUMN = {false, 1, &ReferenceShift::ColumnInsertedCellMoved,
                                &ReferenceShift::ColumnInserted};
const LineMove REMOVE_ROW = {true, -1, &ReferenceShift::RowDeletedCellMoved,
                             &ReferenceShift::RowDeleted};
const LineMove REMOVE_COLUMN = {false, -1, &ReferenceShift::ColumnDeletedCellMoved,
                                &ReferenceShift::ColumnDeleted};

Pair Target(const LineMove& move, int32_t column, int32_t row)
{
    return move.rows ? Pair(column, row + move.delta) : Pair(column + move.delta, row);
}

/// Makes sure that the block of every position a cell of area moves to exists, so that the
/// move itself only reuses slots. False when memory ran out; nothing has moved then (a block
/// reserved before the failure stays, empty).
bool ReserveTargets(SheetModel& model, const Rectangle& area, const LineMove& move)
{
    for (int32_t column = area.Left(); column <= area.Right(); ++column) {
        for (int32_t row = area.Top(); row <= area.Bottom(); ++row) {
            if (!model.GetCell(column, row))
                continue;
            const Pair to = Target(move, column, row);
            if (model.GetBlock(to.A(), to.B()))
                continue;
            if (!model.AllocateAreaBlocks(Rectangle(to.A(), to.B(), to.A(), to.B())))
                return false;
        }
    }
    return true;
}

/// Moves one cell by one line: the cell there (absent until now) takes over everything, the
/// code block included, and its references are adjusted for the position it came from. False
/// when no cell could be made there.
bool MoveCell(SheetModel& model, ReferenceShift& shift, const LineMove& move, int32_t column,
              int32_t row)
{
    Cell* old = model.GetCell(column, row);
    if (!old)
        return true;
    const Pair to = Target(move, column, row);
    Cell* moved = model.GetOrCreateCell(to.A(), to.B());
    if (!moved)
        return false;
    moved->SwapContent(*old);
    (void)(shift.*move.movedHdl)(*moved, Pair(column, row));
    model.RemoveCell(Pair(column, row));
    return true;
}

/// Moves the cells of area in the order that never lands on a cell still to move: rows are
/// walked column by column, from the bottom up for an insertion and from the top down for a
/// removal; columns row by row, from the right for an insertion and from the left for a removal.
bool MoveCells(SheetModel& model, ReferenceShift& shift, const Rectangle& area,
               const LineMove& move)
{
    if (area.IsEmpty())
        return true;
    if (move.rows) {
        for (int32_t column = area.Left(); column <= area.Right(); ++column) {
            for (int32_t i = 0; i <= area.Bottom() - area.Top(); ++i) {
                const int32_t row = move.delta > 0 ? area.Bottom() - i : area.Top() + i;
                if (!MoveCell(model, shift, move, column, row))
                    return false;
            }
        }
        return true;
    }
    for (int32_t row = area.Top(); row <= area.Bottom(); ++row) {
        for (int32_t i = 0; i <= area.Right() - area.Left(); ++i) {
            const int32_t column = move.delta > 0 ? area.Right() - i : area.Left() + i;
            if (!MoveCell(model, shift, move, column, row))
                return false;
        }
    }
    return true;
}

/// Gives every default record of a line after `line` (from `line` on for an insertion) the key
/// and position of its neighbour. Lines that would leave the sheet have lost their record
/// before. The table's keys stay in order and each removal leaves room for the insertion
/// that follows, so nothing here can fail.
void ShiftDefaults(SheetModel& model, const LineMove& move, int32_t line)
{
    Table<Cell>& defaults = move.rows ? model.GetRowDefaults() : model.GetColumnDefaults();
    const uint32_t count = defaults.Count();
    for (uint32_t n = 0; n < count; ++n) {
        // An insertion starts at the highest key, a removal at the lowest.
        const uint32_t index = move.delta > 0 ? count - 1 - n : n;
        const uint32_t key = defaults.GetKey(index);
        if (move.delta > 0 ? key < uint32_t(line) : key <= uint32_t(line))
            continue;
        Cell* record = defaults.Remove(key);
        const uint32_t newKey = uint32_t(int64_t(key) + move.delta);
        if (move.rows)
            record->row = int16_t(newKey);
        else
            record->column = int16_t(newKey);
        if (!defaults.Insert(newKey, record))
            delete record; // cannot happen: the key is free and the table has room
    }
}

/// The sizes follow their lines: after an insertion at `line` each line from there on takes
/// the size of the one before it (`line` keeps its own, the last line's size goes); after a
/// removal each line from `line` on takes the size of the one after it (the last keeps its own).
void ShiftSizes(SheetModel& model, const LineMove& move, int32_t line)
{
    const int32_t last = move.rows ? LAST_ROW : LAST_COLUMN;
    auto size = [&](int32_t i) {
        return move.rows ? model.GetRowHeight(i) : model.GetColumnWidth(i);
    };
    auto setSize = [&](int32_t i, int32_t value) {
        move.rows ? model.SetRowHeight(i, value) : model.SetColumnWidth(i, value);
    };
    if (move.delta > 0) {
        for (int32_t i = last; i > line; --i)
            setSize(i, size(i - 1));
        return;
    }
    for (int32_t i = line; i < last; ++i)
        setSize(i, size(i + 1));
}

/// Removes the present cells of one whole row or column and its default record.
void RemoveLine(SheetModel& model, bool row, int32_t line)
{
    if (row) {
        for (int32_t column = 0; column <= LAST_COLUMN; ++column)
            model.RemoveCell(Pair(column, line));
        model.RemoveRowDefault(line);
        return;
    }
    for (int32_t r = 0; r <= LAST_ROW; ++r)
        model.RemoveCell(Pair(line, r));
    model.RemoveColumnDefault(line);
}

/// The formulas of the cells before the line, which stay where they are.
void ShiftStayingFormulas(SheetModel& model, ReferenceShift& shift, const LineMove& move,
                          int32_t line)
{
    if (line <= 0)
        return;
    const Rectangle before =
        move.rows ? Rectangle(0, 0, LAST_COLUMN, line - 1) : Rectangle(0, 0, line - 1, LAST_ROW);
    const Rectangle area = before.GetIntersection(model.GetUsedArea());
    if (area.IsEmpty())
        return;
    for (int32_t row = area.Top(); row <= area.Bottom(); ++row)
        for (int32_t column = area.Left(); column <= area.Right(); ++column)
            if (Cell* cell = model.GetCell(column, row); cell && cell->HasFormula())
                (void)(shift.*move.stayedHdl)(*cell, Pair(column, row));
}

/// The cells of the used area from the line on (after it for a removal) that move.
Rectangle MovingArea(const SheetModel& model, const LineMove& move, int32_t line)
{
    Rectangle area;
    if (move.rows)
        area = move.delta > 0 ? Rectangle(0, line, LAST_COLUMN, LAST_ROW - 1)
                              : Rectangle(0, line + 1, LAST_COLUMN, LAST_ROW);
    else
        area = move.delta > 0 ? Rectangle(line, 0, LAST_COLUMN - 1, LAST_ROW)
                              : Rectangle(line + 1, 0, LAST_COLUMN, LAST_ROW);
    if (area.Top() > area.Bottom() || area.Left() > area.Right())
        return Rectangle();
    return area.Intersection(model.GetUsedArea());
}

/// Inserts (delta +1) or removes (delta -1) one line of the sheet. Every line after it moves
/// with its cells, its size and its default record, and every formula is adjusted. False when
/// memory ran out: before anything changed when the target blocks could not be reserved, or
/// (only when a block released during the move cannot be had again, or a formula whose code
/// other cells share found no memory for a shifted copy) part of the way.
bool MoveLines(SheetModel& model, const LineMove& move, int32_t line)
{
    const Rectangle area = MovingArea(model, move, line);
    if (!area.IsEmpty() && !ReserveTargets(model, area, move))
        return false;
    // Here nothing has changed yet.
    const int32_t last = move.rows ? LAST_ROW : LAST_COLUMN;
    RemoveLine(model, move.rows, move.delta > 0 ? last : line);
    ReferenceShift shift(move.rows ? Pair(0, line) : Pair(line, 0));
    if (!MoveCells(model, shift, area, move)) {
        model.SetModified(true); // what moved so far has moved
        return false;
    }
    ShiftSizes(model, move, line);
    ShiftDefaults(model, move, line);
    ShiftStayingFormulas(model, shift, move, line);
    if (shift.RanOutOfMemory()) {
        model.SetModified(true);
        return false;
    }
    return true;
}

// ---- Filling

/// A fill target: loses its code, copies the source and takes the source's code in the
/// fill's copy of it (one for all the targets of a source). When that copy finds no memory the
/// target is a constant with the source's value, and its code length is 0 like that of every
/// record without code.
void CopyCellWithCode(Cell& target, const Cell& source, CodeShare& share)
{
    target.Assign(source);
    if (source.HasFormula()) {
        (void)share.CopyCode(target, source); // on failure: a constant
        return;
    }
    target.SetCodeLength(0);
}

/// Fill right (across) or Fill below (down) over area, whose blocks are reserved.
void FillFromFirstLine(SheetModel& model, const Rectangle& area, bool across)
{
    const int32_t lines = across ? area.Bottom() - area.Top() : area.Right() - area.Left();
    const int32_t length = across ? area.Right() - area.Left() : area.Bottom() - area.Top();
    CodeShare share;
    for (int32_t line = 0; line <= lines; ++line) {
        const int32_t sourceColumn = across ? area.Left() : area.Left() + line;
        const int32_t sourceRow = across ? area.Top() + line : area.Top();
        const Cell* source = model.GetCell(sourceColumn, sourceRow);
        if (!source)
            continue;
        for (int32_t i = 1; i <= length; ++i) {
            const int32_t column = across ? sourceColumn + i : sourceColumn;
            const int32_t row = across ? sourceRow : sourceRow + i;
            Cell* target = model.GetCell(column, row);
            if (!target)
                target = model.GetOrCreateCell(column, row);
            if (target)
                CopyCellWithCode(*target, *source, share);
        }
    }
}

/// The series over area, whose blocks are reserved: the k-th position visited holds
/// start + k * step. The offset is counted in 64 bits, so no area and step overflow it.
void FillWithSeries(SheetModel& model, const Rectangle& area, int32_t step, bool byRows)
{
    Cell* first = model.GetCell(area.Left(), area.Top());
    if (!first)
        return;
    first->ReleaseCode(); // its current value starts the series
    const double start = first->value.GetVal();
    const int32_t outer = byRows ? area.Bottom() - area.Top() : area.Right() - area.Left();
    const int32_t inner = byRows ? area.Right() - area.Left() : area.Bottom() - area.Top();
    int64_t offset = 0;
    for (int32_t o = 0; o <= outer; ++o) {
        for (int32_t i = 0; i <= inner; ++i) {
            const int32_t column = area.Left() + (byRows ? i : o);
            const int32_t row = area.Top() + (byRows ? o : i);
            if (o != 0 || i != 0) {
                Cell* cell = model.GetCell(column, row);
                if (cell) {
                    cell->ReleaseCode();
                } else if ((cell = model.GetOrCreateCell(column, row)) != nullptr) {
                    cell->Assign(
                        *first); // the first cell's format, alignments, font, frame, colours
                }
                if (cell)
                    cell->SetNumber(start + double(offset));
            }
            offset += step;
        }
    }
}

} // namespace

void SheetWindow::InsertRowsColumns()
{
    ChangeLines(true);
}

void SheetWindow::RemoveRowsColumns()
{
    ChangeLines(false);
}

// Insert or remove one row or column at the cursor, as the dialog chooses.
void SheetWindow::ChangeLines(bool insert)
{
    RowColumnDialog dialog(this, ResId(insert ? RowColumnDialog::ADD : RowColumnDialog::REMOVE));
    if (!dialog.Execute())
        return;
    const bool rows = dialog.GetRowButton().IsChecked();
    const LineMove& move =
        insert ? (rows ? INSERT_ROW : INSERT_COLUMN) : (rows ? REMOVE_ROW : REMOVE_COLUMN);
    const Pair& cursor = m_model.GetCursor();
    SetWait(true);
    if (!MoveLines(m_model, move, rows ? cursor.B() : cursor.A())) {
        SetWait(false);
        ShowOutOfMemory(this);
        return;
    }
    m_model.SetModified(true);
    Recalculate(false);
    if (rows)
        m_rowHeader.Invalidate();
    else
        m_columnHeader.Invalidate();
    m_cellWindow.Invalidate();
    ShowCellInfo();
    SetWait(false);
}

void SheetWindow::FillSeries()
{
    const Rectangle& mark = m_model.GetMark();
    if (mark.IsEmpty()) {
        ShowError(this, STR_MARK_AREA_FIRST);
        return;
    }
    const Cell* first = m_model.GetCell(mark.Left(), mark.Top());
    if (!first) {
        ShowError(this, STR_ENTER_FIRST_VALUE);
        return;
    }
    if (!first->IsNumberOrEmpty()) {
        ShowError(this, STR_START_NOT_NUMBER);
        return;
    }
    const Rectangle area = ClipToGrid(mark);
    FillDialog dialog(this);
    if (!dialog.Execute())
        return;
    if (!m_model.AllocateAreaBlocks(area)) {
        ShowOutOfMemory(this);
        return;
    }
    SetWait(true);
    FillWithSeries(m_model, area, dialog.GetStepField().GetValue(),
                   dialog.GetRowsButton().IsChecked());
    Recalculate(false);
    m_cellWindow.Invalidate();
    m_model.SetModified(true);
    SetWait(false);
}

void SheetWindow::FillRight()
{
    FillMark(true);
}

void SheetWindow::FillDown()
{
    FillMark(false);
}

// Fill right (across) or Fill below over the mark, from its first column or row.
void SheetWindow::FillMark(bool across)
{
    const Rectangle& mark = m_model.GetMark();
    if (mark.IsEmpty()) {
        ShowError(this, STR_MARK_AREA_FIRST);
        return;
    }
    const Rectangle area = ClipToGrid(mark);
    if (!m_model.AllocateAreaBlocks(area)) {
        ShowOutOfMemory(this);
        return;
    }
    SetWait(true);
    FillFromFirstLine(m_model, area, across);
    Recalculate(false);
    m_cellWindow.Invalidate();
    m_model.SetModified(true);
    SetWait(false);
}

// A new chart is 100 x 100 pixels at the top-left cell of the mark and shows the mark.
void SheetWindow::CreateChart()
{
    const Rectangle& mark = m_model.GetMark();
    if (mark.IsEmpty()) {
        ShowError(this, STR_MARK_AREA_FIRST);
        return;
    }
    const int32_t a = mark.Left();
    const int32_t b = mark.Top();
    Rectangle anchor, pixels;
    NewObjectPlace(m_model, a, b, anchor, pixels);
    ChartObject* chart = TryNew<ChartObject>(&m_cellWindow, &m_cellWindow, anchor, pixels, m_model);
    if (!chart)
        return;
    AddNewObject(chart, a, b);
}

void SheetWindow::CreateObject()
{
    const Rectangle& mark = m_model.GetMark();
    const int32_t a = mark.IsEmpty() ? 0 : mark.Left();
    const int32_t b = mark.IsEmpty() ? 0 : mark.Top();
    Rectangle anchor, pixels;
    NewObjectPlace(m_model, a, b, anchor, pixels);
    NewOleObject* object = TryNew<NewOleObject>();
    if (!object)
        return;
    (void)object->SetObjectName(String(ResId(STR_OBJECT_NAME)));
    // Failures, a cancelled choice among them, reach the object's window as boxes later.
    object->Insert(String(ResId(STR_NEW_OBJECT)));
    EmbeddedObject* window =
        TryNew<EmbeddedObject>(&m_cellWindow, &m_cellWindow, anchor, pixels, object);
    if (!window) {
        delete object;
        return;
    }
    AddNewObject(window, a, b);
}

void SheetWindow::AddNewObject(SheetObject* object, int32_t column, int32_t row)
{
    m_model.IncludeInUsedArea(column, row);
    m_model.SetModified(true);
    m_cellWindow.AddObject(object);
    m_cellWindow.Invalidate();
}
