#pragma once
// The application's few calls into sheet windows, kept in one place: the frame and the
// application reach a sheet window only through these, never through its header.
#include <cstdint>

class MDIWindow;
class Rectangle;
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

// What the frame's clipboard commands (Cut, Copy, Paste, Delete) do to the active sheet
/// While an entry is typed in the sheet's edit line: deletes the character at its caret and
/// returns true; false (and nothing happens) when no entry is being typed.
bool DeleteCharInEntry(SheetWindow& sheet);
/// True when a sheet object (chart, embedded object) is selected in the grid.
bool HasSelectedObject(SheetWindow& sheet);
/// Deletes the selected sheet object; true when one was deleted.
bool DeleteSelectedObject(SheetWindow& sheet);
/// Remembers the visible values before a change of the cells, for the repaint afterwards.
void SnapshotSheetValues(SheetWindow& sheet);
/// Repaints the range's visible rows (SheetWindow::InvalidateRange).
void InvalidateSheetRange(SheetWindow& sheet, const Rectangle& cells);
/// Recomputes the sheet when automatic recalculation is on (SheetWindow::Recalculate).
void RecalculateSheet(SheetWindow& sheet, bool repaint);
/// Brings the position box, the edit line and the alignment buttons up to date.
void ShowSheetCellInfo(SheetWindow& sheet);
/// Enters clipboard text from the cursor on (SheetWindow::PasteText).
void PasteSheetText(SheetWindow& sheet, const String& text);
