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
