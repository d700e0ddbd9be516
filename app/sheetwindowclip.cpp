// SheetWindow: text from the clipboard, entered cell by cell as if it had been typed.
#include "app/sheetwindow.h"

namespace {

const char TAB = '\t';
const char CR = '\r';
const char LF = '\n';

} // namespace

void SheetWindow::PasteText(const String& text)
{
    // TAB ends a cell and CR a row. Text of this system ends its lines with LF alone, and a
    // lone LF ends a row as CR does; the LF of CR LF is dropped like every other control
    // character. Pieces beyond the sheet's last column or row have no cell and are dropped.
    const Pair start = m_model.GetCursor();
    Pair pos = start;
    String piece;
    bool afterCr = false;
    for (uint16_t i = 0; i < text.Len(); ++i) {
        const char read = text.GetChar(i);
        const char ch = read == LF && !afterCr ? CR : read;
        afterCr = read == CR; // only a real CR makes the next LF its pair: "a\n\nb" has 3 rows
        if (ch == TAB || ch == CR) {
            if (pos.A() < MAX_COLUMNS && pos.B() < MAX_ROWS)
                CommitEntry(piece, pos);
            piece = String();
            pos = ch == TAB ? Pair(pos.A() + 1, pos.B()) : Pair(start.A(), pos.B() + 1);
        } else if (uint8_t(ch) >= 32) {
            piece.Append(ch);
        }
    }
    if (!piece.IsEmpty() && pos.A() < MAX_COLUMNS && pos.B() < MAX_ROWS)
        CommitEntry(piece, pos);
}
