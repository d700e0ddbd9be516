#pragma once
// The application's few calls into sheet windows, kept in one place.
#include <cstdint>

class MDIWindow;
class SheetModel;
class SheetWindow;
class String;

/// A new empty sheet window (it shows itself); nullptr when it could not be made.
SheetWindow* CreateNewSheet();
/// A sheet window that loads path with the filter of fileType ("Tabrix", "WK?", "CSV", "DBF").
SheetWindow* CreateSheetFromFile(const String& path, const String& fileType);
/// The sheet window that holds the file at path, whatever name it was opened by (a link, a
/// second path), or nullptr. A new sheet holds no file.
SheetWindow* FindSheetOfFile(const String& path);
/// Makes the sheet window the active one, in front.
void ActivateSheet(SheetWindow& sheet);
/// The MDI child as a sheet window (every MDI child of the program is one), or nullptr.
SheetWindow* AsSheetWindow(MDIWindow* window);
/// The sheet window's handler of a command id; true when it handled it.
bool ExecuteSheetCommand(SheetWindow& sheet, uint16_t id);
/// The sheet's data.
SheetModel& GetSheetModel(SheetWindow& sheet);
/// True when the sheet's last recalculation met a circular reference.
bool IsSheetCircular(const SheetWindow& sheet);
/// The sheet window's own close (it may ask, refuse, or delete itself).
bool CloseSheet(SheetWindow& sheet);
