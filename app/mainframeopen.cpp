// File Open: the file dialog and the sheet window that loads the chosen file.
#include "app/mainframe.h"

#include "app/sheetaccess.h"
#include "toolkit/win/filedialog.h"

namespace {

constexpr WinBits OPEN_DIALOG_STYLE = 0x1024; // open a file, standard modal dialog

} // namespace

void MainFrame::OpenDocument()
{
    FileDialog dialog(this, OPEN_DIALOG_STYLE);
    // The filter the user leaves chosen is the file type, and the file type picks the reader.
    dialog.AddFilter(String("Tabrix"), String("*.TB"));
    dialog.AddFilter(String("WK?"), String("*.WK?"));
    dialog.AddFilter(String("CSV"), String("*.CSV"));
    dialog.AddFilter(String("DBF"), String("*.DBF"));
    dialog.SetDefaultExt(String("*.TB"));
    if (!dialog.Execute())
        return;
    // A second window on one file would let each save over the other's changes.
    if (SheetWindow* open = FindSheetOfFile(dialog.GetPath())) {
        ActivateSheet(*open);
        return;
    }
    CreateSheetFromFile(dialog.GetPath(), dialog.GetCurFilter());
}
