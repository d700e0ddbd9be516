/*
 * Forwards calls to sheet windows, so that callers can handle SheetWindow as a type they know only
 * by name. Most functions pass straight through to one method; the search by file walks the
 * application's window list, and deleting a character first checks that an entry is being edited.
 */
#include "app/sheetaccess.h"

#include "app/sheetapplication.h"
#include "app/sheetwindow.h"
#include "resources/resourceids.h"
#include "toolkit/tools/filestamp.h"
#include "toolkit/tools/resid.h"

SheetWindow* CreateNewSheet()
{
    return new SheetWindow();
}

SheetWindow* CreateSheetFromFile(const String& path, const String& fileType)
{
    return new SheetWindow(path, fileType);
}

SheetWindow* FindSheetOfFile(const String& path)
{
    SheetApplication* app = GetSheetApp();
    if (!app)
        return nullptr;
    // The stamp of the wanted file is taken once, before the loop.
    const FileStamp file = FileStamp::OfPath(path);
    const String noName{ResId(STR_NONAME)};
    for (uint16_t i = 0; i < app->GetWindowCount(); ++i) {
        SheetWindow* sheet = AsSheetWindow(app->GetWindow(i));
        const String& held = sheet->GetPath();
        // A sheet still carrying the no-name text is ruled out first, so that text is never looked
        // up as a path. Equal paths then match without a second stamp; the stamps catch one file
        // reached by two paths.
        if (held != noName && (held == path || file.IsSameFile(FileStamp::OfPath(held))))
            return sheet;
    }
    return nullptr;
}

void ActivateSheet(SheetWindow& sheet)
{
    sheet.MDIActivate();
    sheet.ToTop();
}

SheetWindow* AsSheetWindow(MDIWindow* window)
{
    // The cast is unchecked: null stays null, but a child of another class would be undefined
    // behaviour.
    return static_cast<SheetWindow*>(window);
}

bool ExecuteSheetCommand(SheetWindow& sheet, uint16_t id)
{
    return sheet.ExecuteCommand(id);
}

SheetModel& GetSheetModel(SheetWindow& sheet)
{
    return sheet.GetModel();
}

bool IsSheetCircular(const SheetWindow& sheet)
{
    return sheet.IsCircular();
}

bool CloseSheet(SheetWindow& sheet)
{
    return sheet.Close();
}

bool DeleteCharInEntry(SheetWindow& sheet)
{
    if (!sheet.GetEditLine().IsEditing())
        return false;
    sheet.GetEditLine().DeleteChar();
    return true;
}

bool HasSelectedObject(SheetWindow& sheet)
{
    return sheet.GetCellWindow().GetSelectedObject() != nullptr;
}

bool DeleteSelectedObject(SheetWindow& sheet)
{
    return sheet.GetCellWindow().DeleteSelectedObject();
}

void SnapshotSheetValues(SheetWindow& sheet)
{
    sheet.SnapshotValues();
}

void InvalidateSheetRange(SheetWindow& sheet, const Rectangle& cells)
{
    sheet.InvalidateRange(cells);
}

void RecalculateSheet(SheetWindow& sheet, bool repaint)
{
    sheet.Recalculate(repaint);
}

void ShowSheetCellInfo(SheetWindow& sheet)
{
    sheet.ShowCellInfo();
}

void PasteSheetText(SheetWindow& sheet, const String& text)
{
    sheet.PasteText(text);
}
