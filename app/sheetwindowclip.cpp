// SheetWindow: text from the clipboard, entered cell by cell as if it had been typed.
#include "app/sheetwindow.h"

#include "core/cellentry.h"

void SheetWindow::PasteText(const String& text)
{
    SplitPasteText(text, m_model.GetCursor(),
                   [this](const String& piece, const Pair& pos) { CommitEntry(piece, pos); });
}
