#include "app/sheetaccess.h"

#include "app/sheetwindow.h"

SheetWindow* CreateNewSheet()
{
    return new SheetWindow();
}

SheetWindow* CreateSheetFromFile(const String& path, const String& fileType)
{
    return new SheetWindow(path, fileType);
}

SheetWindow* AsSheetWindow(MDIWindow* window)
{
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
