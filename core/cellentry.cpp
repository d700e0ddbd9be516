#include "core/cellentry.h"

#include "core/formulacompiler.h"
#include "toolkit/tools/international.h"
#include "toolkit/tools/numconv.h"

#include <cmath>

namespace {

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

EntryResult StoreFormula(Cell& cell, const String& entry, const Pair& pos,
                         FormulaCompiler* compiler)
{
    const int16_t result = compiler ? compiler->Compile(entry.Copy(1), pos) : int16_t(CE_CLOSE);
    if (result != CE_NONE) {
        // Kept as text with a leading quote, so the entry is not lost and can be corrected.
        cell.SetText(String('"') + entry);
        cell.ReleaseCode();
        return ENTRY_SYNTAX_ERROR;
    }
    if (!cell.ReplaceCode(compiler->GetCode(), compiler->GetCodeLength())) {
        cell.SetText(String('"') + entry); // as after a syntax error: text, no code
        return ENTRY_NO_MEMORY;
    }
    // The formula waits for the recalculation and shows nothing until then.
    cell.value.SetPending();
    cell.flags = uint8_t(cell.flags & ~CF_COMPUTED);
    return ENTRY_STORED;
}

void StoreConstant(Cell& cell, const String& entry, const International& international)
{
    const char decimalSep = international.GetNumDecimalSep();
    const char thousandSep = international.GetNumThousandSep();
    bool anyDigit = false;
    const bool numeric = HasOnlyDigitsBesideSeparators(entry, decimalSep, thousandSep, anyDigit);
    if (numeric && !anyDigit)
        return; // blanks, signs and separators alone store nothing
    cell.ReleaseCode();
    double number = 0.0;
    if (numeric && ReadEntryNumber(entry, decimalSep, thousandSep, number)) {
        cell.SetNumber(number);
        return;
    }
    if (entry.GetChar(0) == '"')
        cell.SetText(entry.Copy(1));
    else
        cell.SetText(entry);
}

} // namespace

EntryResult StoreEntry(Cell& cell, const String& entry, const Pair& pos, FormulaCompiler* compiler,
                       const International& international)
{
    if (entry.GetChar(0) == '=')
        return StoreFormula(cell, entry, pos, compiler);
    StoreConstant(cell, entry, international);
    return ENTRY_STORED;
}
