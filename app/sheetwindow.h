#pragma once
// The document window of one sheet: the sheet's data and every window that shows and edits
// it, the keyboard, the sheet's commands, entry commit and recalculation, and the view update.
#include "app/cellwindow.h"
#include "app/columnheader.h"
#include "app/editline.h"
#include "app/printprogressdialog.h"
#include "app/rowheader.h"
#include "core/sheetmodel.h"
#include "toolkit/tools/filestamp.h"
#include "toolkit/tools/pair.h"
#include "toolkit/tools/rectangle.h"
#include "toolkit/tools/string.h"
#include "toolkit/win/button.h"
#include "toolkit/win/fixedtext.h"
#include "toolkit/win/mdiwindow.h"
#include "toolkit/win/printer.h"
#include "toolkit/win/scrollbar.h"

#include <cstdint>
#include <memory>

class CellValue;

/// A sheet window: an MDI child of the main frame. It is made on the heap (New, Open, the
/// command line), owns its SheetModel and its child windows, and deletes itself when it closes.
///
/// The children never call it: they send internal command ids through the main frame's
/// dispatcher, which hands them to ExecuteCommand of the active sheet window; the sheet window
/// then reads their state. Layout (W, H the output size, R the row-header width, C the
/// column-header height): position box and edit line across the top, the corner button and the
/// column header below them, the row header and the grid pane below those, the scroll bars
/// along the right and bottom edges.
class SheetWindow : public MDIWindow
{
public:
    /// A new empty sheet, shown at once.
    SheetWindow();
    /// A sheet loaded from path with the filter of fileType; shown when it is loaded.
    SheetWindow(const String& path, const String& fileType);
    ~SheetWindow() override;

    // Window handlers
    void Resize() override;
    void KeyInput(const KeyEvent& event) override;
    void Activate() override;
    void Deactivate() override;
    /// While an entry is open the keyboard stays in the edit line: a click into the grid or a
    /// header, which the window system answers by focusing the sheet window, gives it back.
    void GetFocus() override;
    /// Asks "Save changes?" for a modified sheet and refuses while printing or while a long
    /// operation runs; true when the window closed (it is deleted then).
    bool Close() override;

    // Commands
    /// Carries out a command id of the active sheet; false when the id is not a sheet's.
    bool ExecuteCommand(uint16_t id);

    // Entry commit and recalculation
    /// Stores the entry (a number, a text, or for "=..." a formula) in the cell at pos, then
    /// recalculates with repainting and marks the sheet modified.
    void CommitEntry(const String& entry, const Pair& pos);
    /// Recomputes the sheet when automatic recalculation is on; with repaint, the visible cells
    /// whose value differs from the snapshot (all of them without one) are repainted.
    void Recalculate(bool repaint);
    /// Remembers the values of the visible cells, for the repaint after a recalculation.
    void SnapshotValues();
    /// A visible cell against its snapshot: 0 unchanged, 1 repaint the cell, 2 repaint from
    /// the cell to the right edge (a text may spill). 2 without a snapshot or outside it.
    uint8_t CompareValue(const Pair& pos) const;

    // View
    /// Scrolls as needed to keep the point of interest visible and brings the panes, scroll
    /// bars, position box and edit line into line with the model.
    void UpdateView();
    /// The position box, and when no entry is edited the edit line and the alignment buttons.
    void ShowCellInfo();
    void ScrollPageUp(bool extend);
    void ScrollPageDown(bool extend);
    void ScrollPageLeft(bool extend);
    void ScrollPageRight(bool extend);
    /// The visible part of the mark, or the cursor cell, in the grid pane.
    void InvalidateMark();
    /// The range's visible rows across all visible columns, texts with their full width.
    void InvalidateRange(const Rectangle& cells);
    /// After a recalculation: only the visible cells whose value changed; frees the snapshot.
    void InvalidateChangedCells();
    /// Hides and shows the edit line when it has the focus, so the focus leaves it.
    void RefreshEditLine();

    // Pointing and read-outs
    /// Writes the cursor cell or the mark as a reference into the edit line's selection.
    void InsertReference();
    void ShowColumnWidth();
    void ShowRowHeight();
    long ScrollHdl(ScrollBar* bar);
    long SelectAllHdl(Button* button);

    // Printing
    long StartPrintHdl(Printer* printer);
    long EndPrintHdl(Printer* printer);

    // Commands that other parts of the program carry out (each beeps until it is there)
    bool LoadDocument();
    void SaveDocument();
    void SaveDocumentAs();
    bool MayReplaceFile();
    /// The title: the document's path as it reads, or the new sheet's name.
    void ShowPathInTitle();
    void PrintSheet();
    void PrinterSetup();
    void ShowPreview();
    void InsertRowsColumns();
    void RemoveRowsColumns();
    void FillSeries();
    void FillRight();
    void FillDown();
    void CreateChart();
    /// An embedded object at the mark's top-left cell (A1 without a mark), its server class
    /// chosen in the insert-object dialog.
    void CreateObject();
    void CmdFormatFont();
    void CmdFormatFixed();
    void CmdFormatDate();
    void CmdFormatTime();
    void CmdFormatFrame();
    void CmdFormatColors();
    void CmdFormatAlignment();
    void CmdFormatColumnWidth();
    void CmdFormatRowHeight();
    void CmdFormatCurrency();
    void CmdFormatPercent();
    void SetVerticalAlignment(uint8_t align);

    // ---- Clipboard text (app/sheetwindowclip.cpp)
    /// Enters text from the clipboard from the cursor on, each piece as an entry: TAB moves
    /// one column right, CR or a lone LF to the next row at the cursor's column.
    void PasteText(const String& text);
    // ---- end of clipboard text

    // What other windows and tests read
    SheetModel& GetModel() { return m_model; }
    const SheetModel& GetModel() const { return m_model; }
    CellWindow& GetCellWindow() { return m_cellWindow; }
    EditLine& GetEditLine() { return m_editLine; }
    ColumnHeader& GetColumnHeader() { return m_columnHeader; }
    RowHeader& GetRowHeader() { return m_rowHeader; }
    ScrollBar& GetHScrollBar() { return m_hScroll; }
    ScrollBar& GetVScrollBar() { return m_vScroll; }
    FixedText& GetPositionBox() { return m_positionBox; }
    PushButton& GetCornerButton() { return m_cornerButton; }
    Printer& GetPrinter() { return m_printer; }
    const String& GetPath() const { return m_path; }
    void SetPath(const String& path) { m_path = path; }
    const String& GetFileType() const { return m_fileType; }
    void SetFileType(const String& fileType) { m_fileType = fileType; }
    /// The last recalculation met a circular reference.
    bool IsCircular() const { return m_circular != 0; }
    int16_t GetRowHeaderWidth() const { return m_rowHeaderWidth; }
    int16_t GetColumnHeaderHeight() const { return m_columnHeaderHeight; }
    bool HasSnapshot() const { return m_snapshot != nullptr; }

private:
    void ChangeLines(bool insert); // the edit menu's insert and remove
    void FillMark(bool across);    // Fill right and Fill below
    /// A new chart or object at cell (column, row): the used area, the modified flag, the list.
    void AddNewObject(class SheetObject* object, int32_t column, int32_t row);
    void Construct();
    void InitLayout();
    void ShowChildren();
    void WidenScrollRanges();
    // Keys
    void HandleKey(const KeyEvent& event);
    void EditCurrentCell();
    void StartEntry(char ch);
    void RecalculateNow();
    // Commands
    bool ExecuteInternal(uint16_t id);
    bool ExecuteMenuCommand(uint16_t id);
    void SetHorizontalAlignment(uint8_t align);
    void StartFormula(const String& text, uint16_t caret);
    void BeginEditing();
    void CommitFromEditLine();
    void CancelEntry();
    void SelectionChanged();
    void PointStep(uint16_t id);
    void ShowProgress();
    void ShowWaitText();
    void EndSizeDrag();
    void ShowSizeReadOut(uint16_t labelId, int32_t pixels, bool column);
    void SetOptionCheck(uint16_t id, bool on);
    // Entry
    void FreeSnapshot();
    // View
    void ScrollToTarget();
    Rectangle TrimmedRange(const Rectangle& visible) const;
    void ScrollPanes();
    String GetCellInfoText() const;
    String GetEditText(const Cell& cell) const;
    void CheckAlignmentButtons(const Cell* cell);
    void PageMove(bool vertical, bool forward, bool extend);
    Pair GetOutputPair() const;
    Rectangle GetTextCellRect(int32_t column, int32_t row);

    int16_t m_rowHeaderWidth = 0;
    int16_t m_columnHeaderHeight = 0;
    String m_path;
    String m_fileType;
    FileStamp m_fileStamp; // the file as this window last read or wrote it
    Printer m_printer;
    SheetModel m_model;
    std::unique_ptr<PrintProgressDialog> m_printProgress; // made when the window first prints
    CellWindow m_cellWindow;
    Pair m_rememberedCursor;
    Pair m_rememberedOrigin;
    // The values of the visible range when the snapshot was taken, row by row, and that range:
    // a comparison outside it (the view moved meanwhile) never reads past the array.
    CellValue* m_snapshot = nullptr;
    Rectangle m_snapshotRange;
    uint8_t m_circular = 0;
    ScrollBar m_hScroll;
    ScrollBar m_vScroll;
    ColumnHeader m_columnHeader;
    RowHeader m_rowHeader;
    PushButton m_cornerButton;
    EditLine m_editLine;
    FixedText m_positionBox;

    // ---- Printing and print preview (sheetwindowprint.cpp) -----------------------------------
    // Pages run from A1 to the bottom-right corner of the used area, whole columns and rows
    // each, numbered along a row of pages first, then down; everything on a page is in tenths
    // of a millimetre.
public:
    /// The number of pages for a printable area in tenths of a millimetre: 1 at least (an
    /// empty sheet prints its footer), at most 65535; 0 only when memory ran out.
    uint16_t CountPages(const Size& printable);
    /// Draws page n (from 1) of the layout for the device's output size: backgrounds, texts,
    /// frames, the sheet's objects and the page-number footer, no grid and no headers. The device's
    /// state comes back as it was. False, and nothing drawn, when the layout has no page n.
    bool PrintPage(OutputDevice& device, uint16_t page);
    /// The cell whose text shows at pos: pos itself, or a text cell further left in its row
    /// whose text runs into it.
    Pair FindTextStart(const Pair& pos);
    /// The preview dialog's paint link: draws the preview's current page; 1 when it did.
    long PreviewPageHdl(class Preview* preview);

private:
    /// PrintPage for a given printable area.
    bool DrawPage(OutputDevice& device, uint16_t page, const Size& printable);
    /// Print sizes of the used area's lines, packed for the printable area.
    void LayOutPages(class PageLayout& layout, const Size& printable);
    /// The height the footer takes from every page, tenths of a millimetre.
    int32_t GetFooterHeight();
    /// Records the pages and copies the print dialog asks for; 0, or an error box to show.
    uint16_t PrintPages(class PrintDialog& dialog);

    // The printable area the open preview's pages were counted for: the preview draws them
    // with that same layout, so its page count and its pages always agree. (0, 0) otherwise.
    Size m_previewPageSize;
    // ---- end of printing and print preview ---------------------------------------------------
};
