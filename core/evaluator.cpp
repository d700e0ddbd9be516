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

// Sets and clears CF_COMPUTED and CF_COMPUTING as the running recalculation: a cell it meets
// for the first time starts with both clear.
void SetPassFlags(Cell& cell, uint8_t set, uint8_t clear)
{
    uint8_t flags = cell.flags;
    if (cell.pass != evaluator_detail::g_pass) {
        flags = static_cast<uint8_t>(flags & ~(CF_COMPUTED | CF_COMPUTING));
        cell.pass = evaluator_detail::g_pass;
    }
    cell.flags = static_cast<uint8_t>((flags | set) & ~clear);
}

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
    SetPassFlags(cell, CF_COMPUTED, CF_COMPUTING);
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
        SetPassFlags(*next, CF_COMPUTED, CF_COMPUTING);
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
        SetPassFlags(*waiting, 0, CF_COMPUTING);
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

// The items most formulas are made of, done here at once when their operands are numbers and
// so is their result: a reference to a missing cell, a constant or a computed formula holding
// a number; an integer or a number; the four arithmetic operators; a parenthesis. The result
// is what their handlers give (there is nothing to report: no state word, no fault, a finite
// top); everything else is left to the handler, and nothing has changed when this returns
// false.
inline bool RunCommonItem(uint8_t opcode)
{
    const uint8_t* ip = g_eval.ip;
    const ptrdiff_t left = g_eval.end - ip; // the item and OP_END must fit
    const int count = g_eval.count;
    switch (opcode) {
    case OP_REF: {
        if (left <= 5 || count >= STACK_DEPTH)
            return false;
        const Cell& current = *g_eval.current;
        const Cell* cell = g_eval.sheet->GetCell(
            FormulaCode::DecodeColumn(FormulaCode::ReadWord(ip + 1), current.column),
            FormulaCode::DecodeRow(FormulaCode::ReadWord(ip + 3), current.row));
        double number = 0.0;
        if (cell) {
            if (!cell->value.IsNumber() || (cell->HasFormula() && !IsComputedInPass(*cell)))
                return false;
            number = cell->value.GetVal();
            if (!std::isfinite(number))
                return false;
        }
        g_eval.slots[count].SetNumber(number);
        g_eval.count = count + 1;
        g_eval.ip = ip + 5;
        return true;
    }
    case OP_INTEGER:
        if (left <= 3 || count >= STACK_DEPTH)
            return false;
        g_eval.slots[count].SetNumber(static_cast<int16_t>(FormulaCode::ReadWord(ip + 1)));
        g_eval.count = count + 1;
        g_eval.ip = ip + 3;
        return true;
    case OP_NUMBER: {
        if (left <= 9 || count >= STACK_DEPTH)
            return false;
        const double number = FormulaCode::ReadNumber(ip + 1);
        if (!std::isfinite(number))
            return false;
        g_eval.slots[count].SetNumber(number);
        g_eval.count = count + 1;
        g_eval.ip = ip + 9;
        return true;
    }
    case OP_ADD:
    case OP_SUB:
    case OP_MUL:
    case OP_DIV: {
        if (count < 2)
            return false;
        CellValue& a = g_eval.slots[count - 2];
        const CellValue& b = g_eval.slots[count - 1];
        if (!a.IsNumber() || !b.IsNumber())
            return false;
        const double x = a.GetVal();
        const double y = b.GetVal();
        if (opcode == OP_DIV && y == 0.0)
            return false;
        const double r = opcode == OP_ADD   ? x + y
                         : opcode == OP_SUB ? x - y
                         : opcode == OP_MUL ? x * y
                                            : x / y;
        if (!std::isfinite(r))
            return false;
        a.SetNumber(r);
        g_eval.count = count - 1;
        g_eval.ip = ip + 1;
        return true;
    }
    case OP_PAREN:
    case OP_PLUS:
        g_eval.ip = ip + 1;
        return true;
    default:
        return false;
    }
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
    op.a.Concat(op.b);
}

// The handler of every code that means something, and which codes have one. The marks are kept
// beside the handlers because comparing functions' addresses is no constant expression in every
// build (the sanitizers make them opaque).
struct OpcodeTableBuilder
{
    std::array<OpcodeHandler, 256> handlers{};
    std::array<bool, 256> named{};

    constexpr void Set(uint8_t code, OpcodeHandler handler)
    {
        handlers[code] = handler;
        named[code] = true;
    }
};

constexpr OpcodeTableBuilder MakeNamedHandlers()
{
    OpcodeTableBuilder table;
    table.Set(OP_NUMBER, PushNumber);
    table.Set(OP_REF, PushReference);
    table.Set(OP_RANGE, PushRange);
    table.Set(OP_END, OpNothing); // never called: RunFormula stops before it
    table.Set(OP_PAREN, OpNothing);
    table.Set(OP_INTEGER, PushInteger);
    table.Set(OP_STRING, PushString);
    table.Set(OP_NEG, OpNegate);
    table.Set(OP_ADD, OpAdd);
    table.Set(OP_SUB, OpSubtract);
    table.Set(OP_MUL, OpMultiply);
    table.Set(OP_DIV, OpDivide);
    table.Set(OP_POW, OpPower);
    table.Set(OP_EQ, OpEqual);
    table.Set(OP_NE, OpNotEqual);
    table.Set(OP_LE, OpLessOrEqual);
    table.Set(OP_GE, OpGreaterOrEqual);
    table.Set(OP_LT, OpLess);
    table.Set(OP_GT, OpGreater);
    table.Set(OP_AND, OpAnd);
    table.Set(OP_OR, OpOr);
    table.Set(OP_NOT, OpNot);
    table.Set(OP_PLUS, OpNothing);
    table.Set(OP_CONCAT, OpConcat);
    table.Set(FN_NA, FnNotAvailable);
    table.Set(FN_ERROR, FnError);
    table.Set(FN_ABS, FnAbs);
    table.Set(FN_INT, FnInt);
    table.Set(FN_SQRT, FnSqrt);
    table.Set(FN_LOG, FnLog);
    table.Set(FN_LN, FnLn);
    table.Set(FN_PI, FnPi);
    table.Set(FN_SIN, FnSin);
    table.Set(FN_COS, FnCos);
    table.Set(FN_TAN, FnTan);
    table.Set(FN_ATANTWO, FnAtanTwo);
    table.Set(FN_ATAN, FnAtan);
    table.Set(FN_ASIN, FnAsin);
    table.Set(FN_ACOS, FnAcos);
    table.Set(FN_EXP, FnExp);
    table.Set(FN_MOD, FnMod);
    table.Set(FN_CHOOSE, FnChoose);
    table.Set(FN_ISNA, FnIsNa);
    table.Set(FN_ISERROR, FnIsError);
    table.Set(FN_FALSE, FnFalse);
    table.Set(FN_TRUE, FnTrue);
    table.Set(FN_RANDOM, FnRandom);
    table.Set(FN_DATE, FnDate);
    table.Set(FN_NOW, FnNow);
    table.Set(FN_PMT, FnPmt);
    table.Set(FN_PV, FnPv);
    table.Set(FN_FV, FnFv);
    table.Set(FN_IF, FnIf);
    table.Set(FN_DAY, FnDay);
    table.Set(FN_MONTH, FnMonth);
    table.Set(FN_YEAR, FnYear);
    table.Set(FN_ROUND, FnRound);
    table.Set(FN_TIME, FnTime);
    table.Set(FN_HOUR, FnHour);
    table.Set(FN_MINUTE, FnMinute);
    table.Set(FN_SECOND, FnSecond);
    table.Set(FN_ISNUMERIC, FnIsNumeric);
    table.Set(FN_ISTEXT, FnIsText);
    table.Set(FN_LENGHT, FnLength);
    table.Set(FN_VALUE, FnValue);
    table.Set(FN_TEXT, FnText);
    table.Set(FN_MID, FnMid);
    table.Set(FN_CHR, FnChr);
    table.Set(FN_ANSI, FnAnsi);
    table.Set(FN_FIND, FnFind);
    table.Set(FN_DATETEXT, FnDateText);
    table.Set(FN_TIMETEXT, FnTimeText);
    table.Set(FN_SUM, FnSum);
    table.Set(FN_AVG, FnAvg);
    table.Set(FN_COUNT, FnCount);
    table.Set(FN_MIN, FnMin);
    table.Set(FN_MAX, FnMax);
    table.Set(FN_VLOOK, FnVLook);
    table.Set(FN_NPV, FnNpv);
    table.Set(FN_VAR, FnVar);
    table.Set(FN_STD, FnStd);
    table.Set(FN_IRR, FnIrr);
    table.Set(FN_HLOOK, FnHLook);
    table.Set(FN_TABLE, FnTable);
    table.Set(FN_COLUMNS, FnColumns);
    table.Set(FN_ROWS, FnRows);
    table.Set(FN_REPEAT, FnRepeat);
    table.Set(FN_UPPER, FnUpper);
    table.Set(FN_LOWER, FnLower);
    table.Set(FN_LEFT, FnLeft);
    table.Set(FN_RIGHT, FnRight);
    table.Set(FN_REPLACE, FnReplace);
    table.Set(FN_TRIMNAME, FnTrimName);
    table.Set(FN_TRIM, FnTrim);
    table.Set(FN_CLEAN, FnClean);
    table.Set(FN_TEXTEQU, FnTextEqu);
    table.Set(FN_RATE, FnRate);
    table.Set(FN_NOP, FnNop);
    table.Set(FN_CPERIODS, FnCPeriods);
    table.Set(FN_DEPSL, FnDepSl);
    table.Set(FN_DEPSY, FnDepSy);
    table.Set(FN_DEPDEG, FnDepDeg);
    return table;
}

// The codes that mean nothing: OP_NAME, 25 to 30, the function codes without a named entry
// ("???" and 115) and 122 to 255.
constexpr bool IsMeaninglessCode(uint8_t code)
{
    if (code < FIRST_FUNCTION_CODE)
        return code == OP_NAME || code > OP_CONCAT;
    // By index, not by pointer: pointer tests are no constant expressions under the sanitizers.
    const uint8_t index = formula_detail::FUNCTION_INDEX[code];
    return index == 0 || FunctionTable::GetEntry(index - 1).IsUnused();
}

// The handlers are a list of their own beside the function table: a forgotten line would
// silently turn a function into ERROR, a stray one give a meaningless code a handler. So
// every named function must have a handler and every meaningless code none.
constexpr bool HandlersMatchTheFunctionTable()
{
    const OpcodeTableBuilder table = MakeNamedHandlers();
    for (int code = 0; code < 256; ++code)
        if (table.named[code] == IsMeaninglessCode(static_cast<uint8_t>(code)))
            return false;
    return true;
}
static_assert(HandlersMatchTheFunctionTable(),
              "the opcode table disagrees with the function table about which codes have handlers");

// Every code without meaning sets ERROR.
std::array<OpcodeHandler, 256> MakeOpcodeTable()
{
    const OpcodeTableBuilder named = MakeNamedHandlers();
    std::array<OpcodeHandler, 256> table = named.handlers;
    for (int code = 0; code < 256; ++code)
        if (!named.named[code])
            table[code] = SetTopError;
    return table;
}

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

namespace {

// Calls visit for every formula cell of the sheet in the store's order: from the sheet's list
// of formula cells, or by walking the store when the list could not be had.
template <class Visit> void ForEachFormula(SheetModel& sheet, Visit visit)
{
    Cell* const* formulas = nullptr;
    uint32_t count = 0;
    if (!sheet.GetFormulaCells(formulas, count)) {
        for (Cell* cell = sheet.FirstFormulaCell(); cell; cell = sheet.NextFormulaCell())
            visit(cell);
        return;
    }
    const uint32_t ahead = 16; // cells scattered over the blocks: ask for them early
    for (uint32_t i = 0; i < count; ++i) {
        if (i + ahead < count)
            __builtin_prefetch(formulas[i + ahead]);
        Cell* cell = formulas[i];
        if (cell->IsPresent() && cell->HasFormula())
            visit(cell);
    }
}

} // namespace

// Every formula cell in the store's order: by block key, that is bands of 32 rows from the
// top, within a band blocks of 8 columns from the left, each block row by row. A cell that a
// formula computed on demand earlier in the pass is not computed again.
int16_t RecomputeSheet(SheetModel& sheet, const Link& pulse)
{
    if (g_eval.sheet || !InitEvaluator())
        return 0; // one recalculation at a time: the evaluator's state is the program's
    g_eval.sheet = &sheet;
    g_eval.circular = false;
    // A state left by code outside a recalculation (a chart or a file writer reading an ERROR
    // value) must not turn the first formula into ERROR.
    SetEvalState(ES_RUN);
    errno = 0;
    // Every formula starts neither computed nor computing, whatever its flags say (a
    // CF_COMPUTING a file carried in would read as a circular reference): the pass number
    // makes the flags of an earlier pass count as clear, without a walk that clears them. Once
    // in four billion passes the numbers start again, from cells that hold none.
    evaluator_detail::g_pass = sheet.NextRecalcPass();
    if (evaluator_detail::g_pass == 0) {
        ForEachFormula(sheet, [](Cell* cell) { cell->pass = 0; });
        evaluator_detail::g_pass = sheet.NextRecalcPass();
    }
    uint32_t sincePulse = 0;
    ForEachFormula(sheet, [&](Cell* cell) {
        if (++sincePulse == RECALC_PULSE_CELLS) {
            sincePulse = 0;
            pulse.Call(nullptr); // nothing runs or waits here
        }
        if (IsComputedInPass(*cell))
            return;
        SetPassFlags(*cell, CF_COMPUTING, 0);
        if (StartCell(cell))
            RunFormula();
    });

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
        if (GetEvalState() == ES_RUN && RunCommonItem(opcode))
            continue;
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
    SetPassFlags(*g_eval.current, CF_COMPUTING, 0);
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

// VisitCell has decided the easy cases: a cell without code is a constant, and constants are
// always up to date, whatever its flags say (a formula replaced by a number may have kept
// CF_COMPUTED clear); a computed formula is up to date too.
CellVisit VisitFormulaCell(Cell* cell)
{
    if (GetPassFlags(*cell) & CF_COMPUTING) {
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
