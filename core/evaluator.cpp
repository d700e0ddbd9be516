#include "core/evaluator.h"

#include "core/cell.h"
#include "core/evalstate.h"
#include "core/formulacode.h"
#include "core/functions.h"
#include "core/sheetmodel.h"
#include "toolkit/tools/stack.h"
#include "toolkit/tools/string.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// A private state word: the running code broke the stack or its own bounds (possible only
// for code that escaped validation). The cell's value becomes ERROR and the pass goes on.
constexpr int16_t ES_CODE_FAULT = 11;

// Slots behind the stack that a faulty access gets instead of memory outside the stack; as
// many as the largest argument count, so that TakeArgs can always hand out a full row.
constexpr int SCRATCH_SLOTS = 256;

// The evaluator's state: one for the program, whichever sheet is computed.
struct EvaluatorState
{
    Cell* current = nullptr;      // the cell whose code runs
    SheetModel* sheet = nullptr;  // the sheet being computed
    const uint8_t* ip = nullptr;  // the opcode being executed
    const uint8_t* end = nullptr; // one past the current cell's code; end[-1] is OP_END
    CellValue* slots = nullptr;   // STACK_DEPTH stack slots, then SCRATCH_SLOTS
    int count = 0;                // values on the stack
    bool circular = false;        // a reference met a cell being computed
    bool fault = false;           // ES_CODE_FAULT was raised in this cell
    bool switched = false;        // SwitchToCell ran in the current opcode
    Stack<Cell> pending;          // cells waiting for a cell they reference
    Rectangle rangeScratch = Rectangle(0, 0, MAX_COLUMNS - 1, MAX_ROWS - 1);
};

EvaluatorState g_eval;

void RaiseCodeFault()
{
    g_eval.fault = true;
    SetEvalState(ES_CODE_FAULT);
}

CellValue& ScratchSlot()
{
    return g_eval.slots[STACK_DEPTH];
}

// True when the item at the instruction pointer has n operand bytes inside the code and the
// final OP_END after them; otherwise a code fault. Validated code always passes.
bool HasOperands(int n)
{
    if (g_eval.end - g_eval.ip > n + 1)
        return true;
    RaiseCodeFault();
    return false;
}

// The relative words of a range value read from the cell that computed it, made absolute, so
// that the value names the same cells wherever it is read (RangeToRect decodes from the
// reading cell).
void MakeRangeAbsolute(const uint8_t* refs, const Cell& owner, uint8_t* out)
{
    for (int corner = 0; corner < 2; ++corner) {
        const uint8_t* in = refs + 4 * corner;
        const int32_t column = FormulaCode::DecodeColumn(FormulaCode::ReadWord(in), owner.column);
        const int32_t row = FormulaCode::DecodeRow(FormulaCode::ReadWord(in + 2), owner.row);
        FormulaCode::WriteWord(out + 4 * corner, FormulaCode::EncodeReference(column, 0, true));
        FormulaCode::WriteWord(out + 4 * corner + 2, FormulaCode::EncodeReference(row, 0, true));
    }
}

// Stores the result of the current cell and marks it computed.
void StoreResult(Cell& cell, const CellValue& value)
{
    if (const uint8_t* refs = value.GetRange()) {
        uint8_t absolute[RANGE_BYTES];
        MakeRangeAbsolute(refs, cell, absolute);
        CellValue range;
        range.SetRange(absolute);
        cell.SetValue(range);
    } else {
        cell.SetValue(value);
    }
    cell.flags = static_cast<uint8_t>((cell.flags | CF_COMPUTED) & ~CF_COMPUTING);
}

// Makes cell the current one with an empty stack, the instruction pointer on its first byte
// and a clean state word. False when the cell holds no code that may run: none, or code that
// did not pass the validator when it entered the cell (CodeBlock keeps the verdict).
bool EnterCell(Cell* cell)
{
    g_eval.current = cell;
    g_eval.count = 0;
    g_eval.fault = false;
    g_eval.switched = false;
    SetEvalState(ES_RUN);
    errno = 0;
    if (!cell->IsCodeSound())
        return false;
    g_eval.ip = cell->code;
    g_eval.end = cell->code + cell->GetCodeLength();
    return true;
}

// Stores value in the current cell, then takes the next waiting cell, whose formula starts
// again from its first byte. False when no cell waits.
bool FinishCell(const CellValue& value)
{
    StoreResult(*g_eval.current, value);
    while (Cell* next = g_eval.pending.Pop()) {
        if (EnterCell(next))
            return true;
        // A waiting cell ran before, so it has code; should it have none now, it counts as
        // computed with the value it has.
        next->flags = static_cast<uint8_t>((next->flags | CF_COMPUTED) & ~CF_COMPUTING);
    }
    return false;
}

bool FinishCellWithError()
{
    CellValue error;
    error.SetError();
    return FinishCell(error);
}

// Starts a cell that has not run in this pass. Code that failed validation never runs: the
// cell's value becomes ERROR (its bytes stay as they are) and the next waiting cell, if any,
// goes on. False when nothing is left to run.
bool StartCell(Cell* cell)
{
    if (EnterCell(cell))
        return true;
    return FinishCellWithError();
}

// Ends the run at once (states 7 to 10): the top is stored as after OP_END, and the waiting
// cells are let go without CF_COMPUTING, so that no cell keeps it after the pass.
void AbortRun()
{
    CellValue& top = EvalStack::Peek(0);
    StoreResult(*g_eval.current, top);
    while (Cell* waiting = g_eval.pending.Pop())
        waiting->flags = static_cast<uint8_t>(waiting->flags & ~CF_COMPUTING);
}

bool IsTopNonFinite()
{
    if (g_eval.count <= 0)
        return false;
    const CellValue& top = g_eval.slots[g_eval.count - 1];
    return top.IsNumber() && !std::isfinite(top.GetVal());
}

// Acts on the state word after an opcode (and on a result that is not a finite number, which
// a trapping floating-point unit would have reported as a fault). False when RunFormula must
// end.
bool AfterOpcode()
{
    if (g_eval.fault)
        return FinishCellWithError();
    // The current cell changed: whatever the handler did to the state word afterwards, the
    // new cell starts from its first byte (the old code must not run on for it).
    if (g_eval.switched)
        return StartCell(g_eval.current);
    const int16_t state = GetEvalState();
    switch (state) {
    case ES_RUN:
        break;
    case ES_FLOAT_SIGNAL:
    case ES_MATH_ERROR:
        EvalStack::Peek(0).SetError();
        break;
    case ES_NOT_AVAILABLE:
        EvalStack::Peek(0).SetNotAvailable();
        break;
    case 4:
    case ES_NO_RANGE:
        break;
    case ES_SWITCH_CELL:
        break; // set by SwitchToCell only, handled above
    case ES_ABORT:
    case 8:
    case 9:
    case 10:
        AbortRun();
        return false;
    default:
        return true; // no action, the state stays
    }
    SetEvalState(ES_RUN);
    errno = 0;
    if (IsTopNonFinite()) {
        OnFloatSignal();
        EvalStack::Peek(0).SetError();
        SetEvalState(ES_RUN);
        errno = 0;
    }
    // Reading the top of an empty stack above is a fault too.
    return g_eval.fault ? FinishCellWithError() : true;
}

// Two operands: the left one stays on the stack and takes the result.
struct Operands
{
    CellValue& a;
    const CellValue& b;
};

Operands PopOperands()
{
    CellValue* args = EvalStack::TakeArgs(2);
    return Operands{args[0], args[1]};
}

void SetTruth(CellValue& slot, bool truth)
{
    slot.SetNumber(truth ? 1.0 : 0.0);
}

// ---------------------------------------------------------------------------------------------
// Operators. "Number" is CellValue::GetVal, "text" CellValue::GetText. The result replaces the
// left operand (the only operand of the unary ones).

// OP_NEG         stack: a -> -a (number of a times -1)
void OpNegate()
{
    CellValue& a = EvalStack::Peek(0);
    a.SetNumber(a.GetVal() * -1.0);
}

// OP_ADD         stack: a b -> a + b by CellValue::Add (empty and texts add nothing)
void OpAdd()
{
    Operands op = PopOperands();
    op.a.Add(op.b);
}

// OP_SUB         stack: a b -> a - b by CellValue::Subtract
void OpSubtract()
{
    Operands op = PopOperands();
    op.a.Subtract(op.b);
}

// OP_MUL         stack: a b -> a * b by CellValue::Multiply
void OpMultiply()
{
    Operands op = PopOperands();
    op.a.Multiply(op.b);
}

// OP_DIV         stack: a b -> a / b by CellValue::Divide; a zero divisor gives ERROR
void OpDivide()
{
    Operands op = PopOperands();
    op.a.Divide(op.b);
}

// OP_POW         stack: a b -> a ^ b (the power function); domain and range errors give ERROR
void OpPower()
{
    Operands op = PopOperands();
    const double x = op.a.GetVal();
    const double y = op.b.GetVal();
    op.a.SetNumber(CheckedPow(x, y));
}

// OP_EQ .. OP_GT stack: a b -> 1 or 0; values of any kind are compared, no number is read,
// so an ERROR operand makes "=" false instead of the result ERROR.
void OpEqual()
{
    Operands op = PopOperands();
    SetTruth(op.a, op.a.IsEqual(op.b));
}

void OpNotEqual()
{
    Operands op = PopOperands();
    SetTruth(op.a, op.a.Differs(op.b));
}

void OpLessOrEqual()
{
    Operands op = PopOperands();
    SetTruth(op.a, op.a.IsLessOrEqual(op.b));
}

void OpGreaterOrEqual()
{
    Operands op = PopOperands();
    SetTruth(op.a, op.a.IsGreaterOrEqual(op.b));
}

void OpLess()
{
    Operands op = PopOperands();
    SetTruth(op.a, op.a.IsLess(op.b));
}

void OpGreater()
{
    Operands op = PopOperands();
    SetTruth(op.a, op.a.IsGreater(op.b));
}

// OP_AND         stack: a b -> 1 when both numbers equal 1, else 0 (2 counts as false)
// b's number is read only when a's equals 1: 0 AND ERROR() is 0.
void OpAnd()
{
    Operands op = PopOperands();
    SetTruth(op.a, op.a.GetVal() == 1.0 && op.b.GetVal() == 1.0);
}

// OP_OR          stack: a b -> 1 when a's number or, read only when it does not, b's equals 1
void OpOr()
{
    Operands op = PopOperands();
    SetTruth(op.a, op.a.GetVal() == 1.0 || op.b.GetVal() == 1.0);
}

// OP_NOT         stack: a -> 1 when a's number is 0, else 0
void OpNot()
{
    CellValue& a = EvalStack::Peek(0);
    SetTruth(a, a.GetVal() == 0.0);
}

// OP_PAREN, OP_PLUS  stack: no change
void OpNothing() {}

// OP_CONCAT      stack: a b -> a text: text of a, then text of b (numbers and errors add "")
void OpConcat()
{
    Operands op = PopOperands();
    String text = op.a.GetText();
    if (const String* right = op.b.GetTextPtr())
        text.Append(*right);
    op.a.SetText(text);
}

constexpr std::array<OpcodeHandler, 256> MakeOpcodeTable()
{
    std::array<OpcodeHandler, 256> table{};
    for (OpcodeHandler& handler : table)
        handler = SetTopError;
    table[OP_NUMBER] = PushNumber;
    table[OP_REF] = PushReference;
    table[OP_RANGE] = PushRange;
    table[OP_END] = OpNothing; // never called: RunFormula stops before it
    table[OP_PAREN] = OpNothing;
    table[OP_INTEGER] = PushInteger;
    table[OP_STRING] = PushString;
    table[OP_NEG] = OpNegate;
    table[OP_ADD] = OpAdd;
    table[OP_SUB] = OpSubtract;
    table[OP_MUL] = OpMultiply;
    table[OP_DIV] = OpDivide;
    table[OP_POW] = OpPower;
    table[OP_EQ] = OpEqual;
    table[OP_NE] = OpNotEqual;
    table[OP_LE] = OpLessOrEqual;
    table[OP_GE] = OpGreaterOrEqual;
    table[OP_LT] = OpLess;
    table[OP_GT] = OpGreater;
    table[OP_AND] = OpAnd;
    table[OP_OR] = OpOr;
    table[OP_NOT] = OpNot;
    table[OP_PLUS] = OpNothing;
    table[OP_CONCAT] = OpConcat;

    table[FN_NA] = FnNotAvailable;
    table[FN_ERROR] = FnError;
    table[FN_ABS] = FnAbs;
    table[FN_INT] = FnInt;
    table[FN_SQRT] = FnSqrt;
    table[FN_LOG] = FnLog;
    table[FN_LN] = FnLn;
    table[FN_PI] = FnPi;
    table[FN_SIN] = FnSin;
    table[FN_COS] = FnCos;
    table[FN_TAN] = FnTan;
    table[FN_ATANTWO] = FnAtanTwo;
    table[FN_ATAN] = FnAtan;
    table[FN_ASIN] = FnAsin;
    table[FN_ACOS] = FnAcos;
    table[FN_EXP] = FnExp;
    table[FN_MOD] = FnMod;
    table[FN_CHOOSE] = FnChoose;
    table[FN_ISNA] = FnIsNa;
    table[FN_ISERROR] = FnIsError;
    table[FN_FALSE] = FnFalse;
    table[FN_TRUE] = FnTrue;
    table[FN_RANDOM] = FnRandom;
    table[FN_DATE] = FnDate;
    table[FN_NOW] = FnNow;
    table[FN_PMT] = FnPmt;
    table[FN_PV] = FnPv;
    table[FN_FV] = FnFv;
    table[FN_IF] = FnIf;
    table[FN_DAY] = FnDay;
    table[FN_MONTH] = FnMonth;
    table[FN_YEAR] = FnYear;
    table[FN_ROUND] = FnRound;
    table[FN_TIME] = FnTime;
    table[FN_HOUR] = FnHour;
    table[FN_MINUTE] = FnMinute;
    table[FN_SECOND] = FnSecond;
    table[FN_ISNUMERIC] = FnIsNumeric;
    table[FN_ISTEXT] = FnIsText;
    table[FN_LENGHT] = FnLength;
    table[FN_VALUE] = FnValue;
    table[FN_TEXT] = FnText;
    table[FN_MID] = FnMid;
    table[FN_CHR] = FnChr;
    table[FN_ANSI] = FnAnsi;
    table[FN_FIND] = FnFind;
    table[FN_DATETEXT] = FnDateText;
    table[FN_TIMETEXT] = FnTimeText;
    table[FN_SUM] = FnSum;
    table[FN_AVG] = FnAvg;
    table[FN_COUNT] = FnCount;
    table[FN_MIN] = FnMin;
    table[FN_MAX] = FnMax;
    table[FN_VLOOK] = FnVLook;
    table[FN_NPV] = FnNpv;
    table[FN_VAR] = FnVar;
    table[FN_STD] = FnStd;
    table[FN_IRR] = FnIrr;
    table[FN_HLOOK] = FnHLook;
    table[FN_TABLE] = FnTable;
    table[FN_COLUMNS] = FnColumns;
    table[FN_ROWS] = FnRows;
    table[FN_REPEAT] = FnRepeat;
    table[FN_UPPER] = FnUpper;
    table[FN_LOWER] = FnLower;
    table[FN_LEFT] = FnLeft;
    table[FN_RIGHT] = FnRight;
    table[FN_REPLACE] = FnReplace;
    table[FN_TRIMNAME] = FnTrimName;
    table[FN_TRIM] = FnTrim;
    table[FN_CLEAN] = FnClean;
    table[FN_TEXTEQU] = FnTextEqu;
    table[FN_RATE] = FnRate;
    table[FN_NOP] = FnNop;
    table[FN_CPERIODS] = FnCPeriods;
    table[FN_DEPSL] = FnDepSl;
    table[FN_DEPSY] = FnDepSy;
    table[FN_DEPDEG] = FnDepDeg;
    return table;
}

// The codes that mean nothing: OP_NAME, 25 to 30, the function codes without a named entry
// ("???" and 115) and 122 to 255.
constexpr bool IsMeaninglessCode(uint8_t code)
{
    if (code < FIRST_FUNCTION_CODE)
        return code == OP_NAME || code > OP_CONCAT;
    const FunctionEntry* entry = FunctionTable::FindByCode(code);
    return !entry || entry->IsUnused();
}

// The table above is a list of its own beside the function table: a forgotten line would
// silently turn a function into ERROR, a stray one give a meaningless code a handler. So
// every named function must have a handler and every meaningless code none.
constexpr bool HandlersMatchTheFunctionTable()
{
    const std::array<OpcodeHandler, 256> table = MakeOpcodeTable();
    for (int code = 0; code < 256; ++code)
        if ((table[code] == SetTopError) != IsMeaninglessCode(static_cast<uint8_t>(code)))
            return false;
    return true;
}
static_assert(HandlersMatchTheFunctionTable(),
              "the opcode table disagrees with the function table about which codes have handlers");

} // namespace

const std::array<OpcodeHandler, 256> OpcodeTable = MakeOpcodeTable();

// ---------------------------------------------------------------------------------------------
// The evaluation stack

CellValue& EvalStack::Push()
{
    if (g_eval.count >= STACK_DEPTH) {
        RaiseCodeFault();
        return ScratchSlot();
    }
    return g_eval.slots[g_eval.count++];
}

CellValue& EvalStack::Pop()
{
    if (g_eval.count <= 0) {
        RaiseCodeFault();
        return ScratchSlot();
    }
    return g_eval.slots[--g_eval.count];
}

void EvalStack::Drop(int n)
{
    if (n < 0 || n > g_eval.count) {
        RaiseCodeFault();
        g_eval.count = 0;
        return;
    }
    g_eval.count -= n;
}

CellValue& EvalStack::Peek(int n)
{
    if (n < 0 || n >= g_eval.count) {
        RaiseCodeFault();
        return ScratchSlot();
    }
    return g_eval.slots[g_eval.count - 1 - n];
}

CellValue* EvalStack::TakeArgs(int k)
{
    if (k < 1 || k > g_eval.count) {
        RaiseCodeFault();
        return &ScratchSlot();
    }
    g_eval.count -= k - 1;
    return &g_eval.slots[g_eval.count - 1];
}

int EvalStack::Count()
{
    return g_eval.count;
}

void EvalStack::Clear()
{
    g_eval.count = 0;
}

// ---------------------------------------------------------------------------------------------
// Start and recalculation

bool InitEvaluator()
{
    g_eval.rangeScratch = Rectangle(0, 0, MAX_COLUMNS - 1, MAX_ROWS - 1);
    if (g_eval.slots)
        return true;
    g_eval.slots = new (std::nothrow) CellValue[STACK_DEPTH + SCRATCH_SLOTS];
    return g_eval.slots != nullptr;
}

// Every formula cell in the store's order: by block key, that is bands of 32 rows from the
// top, within a band blocks of 8 columns from the left, each block row by row. A cell that a
// formula computed on demand earlier in the pass is not computed again.
int16_t RecomputeSheet(SheetModel& sheet)
{
    if (!InitEvaluator())
        return 0;
    g_eval.sheet = &sheet;
    g_eval.circular = false;
    // A state left by code outside a recalculation (a chart or a file writer reading an ERROR
    // value) must not turn the first formula into ERROR.
    SetEvalState(ES_RUN);
    errno = 0;
    // Clears CF_COMPUTED of every formula, and a CF_COMPUTING that a file may have carried in,
    // which would otherwise read as a circular reference.
    for (Cell* cell = sheet.FirstFormulaCell(); cell; cell = sheet.NextFormulaCell())
        cell->flags = static_cast<uint8_t>(cell->flags & ~(CF_COMPUTED | CF_COMPUTING));

    for (Cell* cell = sheet.FirstFormulaCell(); cell; cell = sheet.NextFormulaCell()) {
        if (cell->IsComputed())
            continue;
        cell->flags |= CF_COMPUTING;
        if (StartCell(cell))
            RunFormula();
    }

    g_eval.pending.Clear();
    g_eval.count = 0;
    // Texts left in the slots are released now rather than at the next recalculation.
    for (int i = 0; i < STACK_DEPTH + SCRATCH_SLOTS; ++i)
        g_eval.slots[i].SetEmpty();
    g_eval.current = nullptr;
    g_eval.sheet = nullptr;
    g_eval.ip = nullptr;
    SetEvalState(ES_RUN);
    return 0;
}

bool IsCircular()
{
    return g_eval.circular;
}

// The loop of the stack machine. At the top of each turn g_eval.ip points at an opcode inside
// the current cell's code, whose last byte is OP_END, so the loop never leaves the code.
void RunFormula()
{
    if (!g_eval.sheet || !g_eval.current || !g_eval.ip)
        return; // only RecomputeSheet sets up a cell to run
    for (;;) {
        const uint8_t opcode = *g_eval.ip;
        if (opcode == OP_END) {
            if (g_eval.count <= 0 || g_eval.fault) {
                if (!FinishCellWithError())
                    return;
                continue;
            }
            if (!FinishCell(EvalStack::Pop()))
                return;
            continue;
        }
        OpcodeTable[opcode]();
        ++g_eval.ip;
        if (GetEvalState() == ES_RUN && !IsTopNonFinite())
            continue;
        if (!AfterOpcode())
            return;
    }
}

// ---------------------------------------------------------------------------------------------
// Services for the handlers

Cell* GetCurrentCell()
{
    return g_eval.current;
}

SheetModel* GetEvalSheet()
{
    return g_eval.sheet;
}

uint8_t StepToCountByte()
{
    if (!HasOperands(1))
        return 1;
    ++g_eval.ip;
    return *g_eval.ip;
}

void SetCircularFlag()
{
    g_eval.circular = true;
}

void SwitchToCell(Cell* cell)
{
    if (g_eval.fault)
        return; // the cell ends as ERROR; nothing may wait on it
    g_eval.current->flags |= CF_COMPUTING;
    g_eval.pending.Push(g_eval.current);
    g_eval.current = cell;
    g_eval.switched = true;
    SetEvalState(ES_SWITCH_CELL);
}

Rectangle RangeToRect(const CellValue& range)
{
    const uint8_t* refs = range.GetRange();
    if (!refs || !g_eval.current)
        return Rectangle(0, 0, 0, 0);
    const int32_t column = g_eval.current->column;
    const int32_t row = g_eval.current->row;
    return Rectangle(FormulaCode::DecodeColumn(FormulaCode::ReadWord(refs), column),
                     FormulaCode::DecodeRow(FormulaCode::ReadWord(refs + 2), row),
                     FormulaCode::DecodeColumn(FormulaCode::ReadWord(refs + 4), column),
                     FormulaCode::DecodeRow(FormulaCode::ReadWord(refs + 6), row));
}

Rectangle& GetRangeScratch()
{
    return g_eval.rangeScratch;
}

CellVisit VisitCell(Cell* cell)
{
    // A cell without code is a constant, and constants are always up to date, whatever its
    // flags say (a formula replaced by a number may have kept CF_COMPUTED clear).
    if (!cell->HasFormula() || (cell->flags & CF_COMPUTED))
        return CV_USE;
    if (cell->flags & CF_COMPUTING) {
        g_eval.circular = true;
        return CV_COMPUTING;
    }
    SwitchToCell(cell);
    return CV_SWITCHED;
}

// ---------------------------------------------------------------------------------------------
// Operand handlers

// OP_NUMBER      stack: -> the 8-byte number behind the opcode
void PushNumber()
{
    if (!HasOperands(8))
        return;
    EvalStack::Push().SetNumber(FormulaCode::ReadNumber(g_eval.ip + 1));
    g_eval.ip += 8;
}

// OP_REF         stack: -> the value of the cell the 4 bytes name, decoded from the current cell
// No cell: the number 0. A computed cell (or one without code): a copy of its value, so an
// empty cell gives the empty value. A cell being computed: 0, and the circular flag. A formula
// not computed yet: the running formula waits for it.
void PushReference()
{
    if (!HasOperands(4))
        return;
    CellValue& slot = EvalStack::Push();
    const int32_t column =
        FormulaCode::DecodeColumn(FormulaCode::ReadWord(g_eval.ip + 1), g_eval.current->column);
    const int32_t row =
        FormulaCode::DecodeRow(FormulaCode::ReadWord(g_eval.ip + 3), g_eval.current->row);
    g_eval.ip += 4;
    Cell* cell = g_eval.sheet->GetCell(column, row);
    if (!cell) {
        slot.SetNumber(0.0);
        return;
    }
    switch (VisitCell(cell)) {
    case CV_USE:
        slot.Assign(cell->value);
        break;
    case CV_COMPUTING:
        slot.SetNumber(0.0);
        break;
    case CV_SWITCHED:
        break;
    }
}

// OP_RANGE       stack: -> a range value holding a copy of the 8 reference bytes
void PushRange()
{
    if (!HasOperands(8))
        return;
    EvalStack::Push().SetRange(g_eval.ip + 1);
    g_eval.ip += 8;
}

// OP_INTEGER     stack: -> the signed 16-bit integer behind the opcode, as a number
void PushInteger()
{
    if (!HasOperands(2))
        return;
    const int16_t number = static_cast<int16_t>(FormulaCode::ReadWord(g_eval.ip + 1));
    EvalStack::Push().SetNumber(number);
    g_eval.ip += 2;
}

// OP_STRING      stack: -> a text of the bytes up to the NUL
void PushString()
{
    const uint8_t* text = g_eval.ip + 1;
    // The NUL must lie before the final OP_END.
    const void* nul = std::memchr(text, 0, static_cast<size_t>(g_eval.end - 1 - text));
    if (!nul) {
        RaiseCodeFault();
        return;
    }
    const uint16_t length = static_cast<uint16_t>(static_cast<const uint8_t*>(nul) - text);
    EvalStack::Push().SetText(String(reinterpret_cast<const char*>(text), length));
    g_eval.ip += length + 1;
}

// OP_NAME, 25..30, codes without function, 122..255   stack: a -> ERROR
// Nothing is popped, pushed or skipped: an operand byte such an item carries is read as the
// next opcode.
void SetTopError()
{
    EvalStack::Peek(0).SetError();
}
