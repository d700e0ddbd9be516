#pragma once
// The formula evaluator: a stack machine that runs the formula code of the cells, and the
// recalculation of a whole sheet.
//
// The evaluator's state exists once per program (one sheet is computed at a time): the
// current cell, the sheet, the instruction pointer, the state word of core/evalstate.h, the
// evaluation stack of STACK_DEPTH values, the cells waiting for other cells and the
// circular-reference flag.
//
// A formula that meets a formula cell not computed yet in this pass does not recurse: it is
// put on the list of waiting cells, the other cell is computed, and the waiting formula then
// starts again from its first byte. So a chain of any length needs no native stack.
#include "core/cell.h"
#include "core/cellvalue.h"
#include "toolkit/tools/link.h"
#include "toolkit/tools/rectangle.h"

#include <array>
#include <cstdint>

class SheetModel;

/// Slots of the evaluation stack.
constexpr int STACK_DEPTH = 255;

/// The handler of one opcode. It reads its operands behind the instruction pointer and leaves
/// the pointer on its last operand byte (the loop then steps one byte further).
using OpcodeHandler = void (*)();
/// The handlers of the 256 opcodes.
extern const std::array<OpcodeHandler, 256> OpcodeTable;

// Start and recalculation
/// Allocates the evaluation stack (once; later calls keep it) and sets the range scratch to
/// the whole sheet. False when memory runs out; the program cannot compute then.
[[nodiscard]] bool InitEvaluator();
/// Computes every formula cell of the sheet in one pass in the store's order; a formula that
/// meets a formula not computed yet has that one computed first and then starts again. Code
/// that fails FormulaCode::Validate never runs: its cell's value becomes ERROR, its bytes stay.
/// A cell without code counts as computed, whatever its flags. Starts with a clean state word,
/// so a state left by code outside a recalculation changes nothing. pulse, when set, is called
/// between two formula cells every RECALC_PULSE_CELLS cells (a window lets its message loop
/// run there; nothing may change the sheet's cells meanwhile). A call made while a
/// recalculation runs (from such a pulse) computes nothing. Always returns 0.
int16_t RecomputeSheet(SheetModel& sheet, const Link& pulse = Link());
/// Formula cells between two pulses of RecomputeSheet.
constexpr uint32_t RECALC_PULSE_CELLS = 1024;
/// True when the last RecomputeSheet met a reference to a cell being computed.
bool IsCircular();
/// Runs the current cell's code from the instruction pointer, then every waiting cell. Only
/// meaningful inside RecomputeSheet; elsewhere it does nothing.
void RunFormula();

/// The evaluation stack: slot i holds the i-th value pushed. A popped slot stays readable
/// until it is pushed over, so a handler may pop its arguments and still read them. Pushing on
/// a full stack or reading below the bottom never touches memory outside the stack: the
/// access gets a scratch slot and the running cell's value becomes ERROR.
class EvalStack
{
public:
    /// The new top slot; its old content is still there (the caller sets it).
    static CellValue& Push();
    /// Removes the top and returns its slot.
    static CellValue& Pop();
    /// Removes n values.
    static void Drop(int n);
    /// The arguments of a function with k >= 1 arguments, a1 first: a[0] .. a[k - 1] are
    /// consecutive slots. The stack keeps a1 as its top (k - 1 values are removed), so the
    /// function writes its result into a[0].
    static CellValue* TakeArgs(int k);
    /// The value n places below the top (0 = the top).
    static CellValue& Peek(int n);
    static int Count();
    /// Empties the stack (the slots keep their content).
    static void Clear();
};

// Services for the opcode handlers (valid while a sheet is computed)
/// The cell whose code runs.
Cell* GetCurrentCell();
/// The sheet being computed.
SheetModel* GetEvalSheet();
/// Steps the instruction pointer onto the next byte (a function's count byte) and returns it.
uint8_t StepToCountByte();
/// Notes a reference to a cell that is being computed.
void SetCircularFlag();
/// Suspends the running formula until cell is computed: the current cell gets CF_COMPUTING
/// and waits, cell becomes the current cell, the state becomes ES_SWITCH_CELL. The handler
/// returns at once. cell must hold formula code and be neither computed nor computing.
void SwitchToCell(Cell* cell);
/// The corners of a range value, decoded from the current cell: (left, top) the first corner,
/// (right, bottom) the second, as written (not ordered). Not a range: (0, 0, 0, 0).
Rectangle RangeToRect(const CellValue& range);
/// The rectangle of the running NPV or IRR.
Rectangle& GetRangeScratch();

/// How a handler that meets a cell through a reference or a range treats it.
enum CellVisit : uint8_t
{
    CV_USE,       // computed (or holds no code): its value is up to date
    CV_COMPUTING, // being computed or waiting: the circular flag is set; skip it or use it
    CV_SWITCHED   // a formula not computed yet: SwitchToCell was called, the handler returns
};
/// VisitCell for a formula cell not computed yet in this pass.
CellVisit VisitFormulaCell(Cell* cell);

namespace evaluator_detail {
// The number of the running recalculation (Cell::pass); read for every cell a formula meets.
inline uint32_t g_pass = 0;
} // namespace evaluator_detail

/// The cell's CF_COMPUTED and CF_COMPUTING as the running recalculation sees them: as the
/// flags say once it has written them, both clear before (whatever an earlier recalculation
/// or a file left there).
inline uint8_t GetPassFlags(const Cell& cell)
{
    return cell.pass == evaluator_detail::g_pass ? cell.flags & (CF_COMPUTED | CF_COMPUTING) : 0;
}
inline bool IsComputedInPass(const Cell& cell)
{
    return (GetPassFlags(cell) & CF_COMPUTED) != 0;
}
/// Applies the visit rule to a present cell: sets the circular flag for a computing cell and
/// switches to a formula cell not computed yet. A cell without code always counts as computed.
inline CellVisit VisitCell(Cell* cell)
{
    if (!cell->HasFormula() || IsComputedInPass(*cell))
        return CV_USE;
    return VisitFormulaCell(cell);
}

// The operand handlers (the function handlers are in core/functions.h)
void PushNumber();    // OP_NUMBER   stack: -> number; 8 operand bytes
void PushReference(); // OP_REF      stack: -> the referenced cell's value; 4 operand bytes
void PushRange();     // OP_RANGE    stack: -> a range value; 8 operand bytes
void PushInteger();   // OP_INTEGER  stack: -> number; 2 operand bytes
void PushString();    // OP_STRING   stack: -> text; the bytes up to the NUL
void SetTopError();   // unused codes: the top becomes ERROR; nothing popped or skipped
