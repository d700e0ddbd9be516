#pragma once
// Entries typed into the entry line or pasted as text: how one becomes a cell's content, and
// how clipboard text splits into entries.
#include "core/cell.h"
#include "toolkit/tools/pair.h"
#include "toolkit/tools/string.h"

#include <cstdint>

class FormulaCompiler;
class International;

/// What StoreEntry did.
enum EntryResult : uint8_t
{
    ENTRY_STORED = 0,   // the cell holds the entry (or kept its content: see StoreEntry)
    ENTRY_SYNTAX_ERROR, // a formula that did not compile: kept as text with a leading quote
    ENTRY_NO_MEMORY     // no memory for the code: kept as text with a leading quote
};

/// Stores a non-empty entry in cell, which lies at pos. "=..." is compiled by compiler
/// (nullptr counts as a syntax error) and waits, pending, for the next recalculation. Anything
/// else is a constant: blanks, signs and separators alone change nothing; digits among them
/// (international's separators) store the number they read as, unless it overflows; a leading
/// quote is dropped from a text. The caller recalculates and shows the failures.
EntryResult StoreEntry(Cell& cell, const String& entry, const Pair& pos, FormulaCompiler* compiler,
                       const International& international);

/// Splits clipboard text into entries from start on and hands each, with its cell, to
/// enter(const String&, const Pair&). TAB ends a cell and CR a row; a lone LF ends a row as CR
/// does, and the LF of CR LF is dropped like every other control character. Pieces beyond the
/// sheet's last column or row have no cell and are dropped; an empty last piece is none.
template <typename Enter> void SplitPasteText(const String& text, const Pair& start, Enter&& enter)
{
    constexpr char TAB = '\t';
    constexpr char CR = '\r';
    constexpr char LF = '\n';
    Pair pos = start;
    String piece;
    bool afterCr = false;
    for (uint16_t i = 0; i < text.Len(); ++i) {
        const char read = text.GetChar(i);
        const char ch = read == LF && !afterCr ? CR : read;
        afterCr = read == CR; // only a real CR makes the next LF its pair: "a\n\nb" has 3 rows
        if (ch == TAB || ch == CR) {
            if (pos.A() < MAX_COLUMNS && pos.B() < MAX_ROWS)
                enter(piece, pos);
            piece = String();
            pos = ch == TAB ? Pair(pos.A() + 1, pos.B()) : Pair(start.A(), pos.B() + 1);
        } else if (uint8_t(ch) >= 32) {
            piece.Append(ch);
        }
    }
    if (!piece.IsEmpty() && pos.A() < MAX_COLUMNS && pos.B() < MAX_ROWS)
        enter(piece, pos);
}
