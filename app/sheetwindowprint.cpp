// SheetWindow: Print, Change Printer, File Preview, and the one page drawing both of them use.
// Page geometry comes from the sheet's pixel sizes converted on the sheet window, so a page
// looks the same on every printer and in the preview.
#include "app/sheetwindow.h"

#include "app/pagelayout.h"
#include "app/previewdialog.h"
#include "objects/sheetobject.h"
#include "resources/commandids.h"
#include "resources/resourceids.h"
#include "toolkit/tools/memory.h"
#include "toolkit/tools/resid.h"
#include "toolkit/win/application.h"
#include "toolkit/win/menu.h"
#include "toolkit/win/messbox.h"
#include "toolkit/win/preview.h"
#include "toolkit/win/printdialog.h"
#include "toolkit/win/printersetupdialog.h"
#include "toolkit/win/region.h"
#include "toolkit/win/system.h"
#include "toolkit/win/workwindow.h"

#include <algorithm>

namespace {

// The footer's height is measured on this text, whatever the page number.
const char FOOTER_SAMPLE[] = "Seite:XX";
// The printer records every page of a job before it prints any.
const uint16_t PRINT_QUEUE_PAGES = 0xFFFF;

const MapMode TENTH_MM(MAP_10TH_MM);

void ShowError(Window* parent, uint16_t id)
{
    ErrorBox box(parent, ResId(id));
    (void)box.Execute();
}

// What one page drawing works with: positions are pixel offsets from the page's top-left cell,
// converted to tenths of a millimetre on the sheet window.
struct PageDrawing
{
    SheetWindow& window;
    SheetModel& model;
    OutputDevice& device;
    Rectangle cells;

    Point ToPage(int32_t x, int32_t y) const { return window.PixelToLogic(Point(x, y), TENTH_MM); }
    Pair Offset(int32_t column, int32_t row) const
    {
        return model.GetDistance(Pair(column, row), Pair(cells.Left(), cells.Top()));
    }
    // A cell covers its width and height plus the grid line after it.
    Rectangle CellRect(int32_t column, int32_t row) const
    {
        const Pair pos = Offset(column, row);
        return Rectangle(ToPage(pos.A(), pos.B()), ToPage(pos.A() + model.GetColumnWidth(column),
                                                          pos.B() + model.GetRowHeight(row)));
    }
    // The cell's rectangle widened to the right edge of column lastColumn.
    Rectangle TextRect(int32_t column, int32_t row, int32_t lastColumn) const
    {
        const Pair pos = Offset(column, row);
        const Pair end = Offset(lastColumn, row);
        return Rectangle(
            ToPage(pos.A(), pos.B()),
            ToPage(end.A() + model.GetColumnWidth(lastColumn), pos.B() + model.GetRowHeight(row)));
    }
    Font PageFont(const Font& pixelFont) const
    {
        Font font(pixelFont);
        font.ChangeSize(window.PixelToLogic(pixelFont.GetSize(), TENTH_MM));
        return font;
    }
};

// Every position of the page gets the background of the record that governs it, white too, so
// the page shows what the sheet says rather than what the paper happens to be.
void DrawBackgrounds(PageDrawing& page)
{
    page.device.ChangePen(Pen(PEN_NULL));
    int lastColor = -1;
    for (int32_t column = page.cells.Left(); column <= page.cells.Right(); ++column) {
        for (int32_t row = page.cells.Top(); row <= page.cells.Bottom(); ++row) {
            const int color = page.model.GetEffectiveCell(column, row)->GetBackground();
            if (color != lastColor) {
                page.device.ChangeFillInBrush(Brush(Color(ColorName(color))));
                lastColor = color;
            }
            page.device.DrawRect(page.CellRect(column, row));
        }
    }
}

// A text runs right over the following cells of the page that show nothing.
int32_t FindTextEnd(PageDrawing& page, const Cell& cell, int32_t column, int32_t row)
{
    if (cell.IsNumberOrEmpty())
        return column;
    int32_t last = column;
    for (int32_t next = column + 1; next <= page.cells.Right(); ++next) {
        const Cell* neighbour = page.model.GetCell(next, row);
        if (neighbour && !neighbour->GetDisplayText().IsEmpty())
            break;
        last = next;
    }
    return last;
}

// Fill alignment: the text and copies of itself, enough to run past the cell (the clip cuts
// the rest); never longer than a String holds.
void RepeatText(String& text, int32_t freeWidth, int32_t textWidth)
{
    const int32_t copies = freeWidth / textWidth + 1;
    const String single = text;
    for (int32_t i = 0; i < copies && text.Len() <= STRING_LEN - 1 - single.Len(); ++i)
        text.Append(single);
}

int32_t HorizontalOffset(uint8_t align, bool isNumber, int32_t freeWidth)
{
    switch (align) {
    case HA_STANDARD:
        return isNumber ? freeWidth : 0;
    case HA_RIGHT:
        return freeWidth;
    case HA_CENTER:
        return freeWidth / 2;
    default:
        return 0; // left, fill, and values no command sets
    }
}

int32_t VerticalOffset(uint8_t align, int32_t freeHeight)
{
    switch (align) {
    case VA_BOTTOM:
        return freeHeight;
    case VA_CENTER:
        return freeHeight / 2;
    default:
        return 0;
    }
}

// Unlike the screen, a page never shows number signs: a number too wide is drawn aligned as
// it is and cut at its own cell.
void DrawCellText(PageDrawing& page, const Cell& cell, const Rectangle& cellRect)
{
    String text = cell.GetDisplayText();
    if (text.IsEmpty())
        return;
    const Font* font = page.model.GetFontAt(cell.font);
    page.device.ChangeFont(page.PageFont(font ? *font : page.model.GetDefaultFont()));
    const Size size = page.device.GetTextSize(text);
    const int32_t width = size.Width() + 1;
    const int32_t height = size.Height() + 1;
    const int32_t freeWidth = cellRect.GetWidth() - width;
    const int32_t freeHeight = cellRect.GetHeight() - height;
    const bool isNumber = cell.value.IsNumber();
    if (cell.horzAlign == HA_FILL && !isNumber && freeWidth / width + 1 > 0)
        RepeatText(text, freeWidth, width);
    const int32_t x = HorizontalOffset(cell.horzAlign, isNumber, freeWidth);
    const int32_t y = VerticalOffset(cell.vertAlign, freeHeight);
    page.device.DrawText(Point(cellRect.Left() + x, cellRect.Top() + y), text);
}

void DrawTextsAndFrames(PageDrawing& page)
{
    for (int32_t row = page.cells.Top(); row <= page.cells.Bottom(); ++row) {
        // A text standing left of the page may run onto it: start from its cell.
        const int32_t start = page.window.FindTextStart(Pair(page.cells.Left(), row)).A();
        for (int32_t column = start; column <= page.cells.Right(); ++column) {
            const Cell* cell = page.model.GetCell(column, row);
            if (!cell)
                continue;
            const Rectangle cellRect = page.CellRect(column, row);
            page.device.ChangeClipRegion(
                Region(page.TextRect(column, row, FindTextEnd(page, *cell, column, row))));
            DrawCellText(page, *cell, cellRect);
            cell->PaintFrame(page.device, cellRect);
        }
    }
    page.device.ChangeClipRegion();
}

// Objects come last, over everything, in the order of the pane's list: each at its anchor
// cell plus its offset, at its window's size, drawn by itself into that place of the page. The
// page's cells cut what lies beyond them, so a part of an object that the next page shows is
// not printed twice. As on the screen, an object hides the cells under it: its place is white
// before it draws.
void DrawObjects(PageDrawing& page, const CellWindow& pane)
{
    const Pair end = page.Offset(page.cells.Right(), page.cells.Bottom());
    const Rectangle cellsArea(page.ToPage(0, 0),
                              page.ToPage(end.A() + page.model.GetColumnWidth(page.cells.Right()),
                                          end.B() + page.model.GetRowHeight(page.cells.Bottom())));
    page.device.Push();
    page.device.IntersectClipRegion(cellsArea);
    for (uint32_t i = 0; i < pane.GetObjectCount(); ++i) {
        SheetObject& object = *pane.GetObject(i);
        const Rectangle& anchor = object.GetAnchor();
        if (!anchor.IsOver(page.cells))
            continue;
        const Pair cell = page.Offset(anchor.Left(), anchor.Top());
        const Point offset = object.GetPixelOffset();
        const Rectangle place(page.ToPage(cell.A() + offset.X(), cell.B() + offset.Y()),
                              page.window.PixelToLogic(object.GetSizePixel(), TENTH_MM));
        if (!place.IsEmpty()) {
            page.device.ChangeFillInBrush(Brush(Color(COL_WHITE)));
            page.device.ChangePen(Pen(PEN_NULL));
            page.device.DrawRect(place);
        }
        page.device.ChangePen(Pen());
        object.Draw(page.device, place);
    }
    page.device.Pop();
}

} // namespace

// ---- Page layout and drawing

int32_t SheetWindow::GetFooterHeight()
{
    const Application* app = GetpApp();
    const Font old = ChangeFont(app ? app->GetAppFont() : GetFont());
    const int32_t heightPx = GetTextSize(String(FOOTER_SAMPLE)).Height();
    ChangeFont(old);
    return PixelToLogic(Size(0, heightPx), TENTH_MM).Height();
}

void SheetWindow::LayOutPages(PageLayout& layout, const Size& printable)
{
    const Rectangle& used = m_model.GetUsedArea();
    int32_t lastColumn = used.IsEmpty() ? -1 : used.Right();
    int32_t lastRow = used.IsEmpty() ? -1 : used.Bottom();
    // The pages reach the far cells of the objects' anchors too, so that an object beyond the
    // used area prints whole, on every page it covers.
    for (uint32_t i = 0; i < m_cellWindow.GetObjectCount(); ++i) {
        const Point farCell = m_cellWindow.GetObject(i)->GetAnchor().BottomRight();
        lastColumn = std::max(lastColumn, farCell.X());
        lastRow = std::max(lastRow, farCell.Y());
    }
    for (int32_t column = 0; column <= lastColumn && column < MAX_COLUMNS; ++column) {
        const int32_t widthPx = m_model.GetColumnWidth(column) + 1;
        layout.SetColumnWidth(column, PixelToLogic(Size(widthPx, 0), TENTH_MM).Width());
    }
    for (int32_t row = 0; row <= lastRow && row < MAX_ROWS; ++row) {
        const int32_t heightPx = m_model.GetRowHeight(row) + 1;
        layout.SetRowHeight(row, PixelToLogic(Size(0, heightPx), TENTH_MM).Height());
    }
    layout.Compute(printable.Width(), printable.Height() - GetFooterHeight(), lastColumn, lastRow);
}

uint16_t SheetWindow::CountPages(const Size& printable)
{
    PageLayout* layout = TryNew<PageLayout>();
    if (!layout)
        return 0;
    LayOutPages(*layout, printable);
    const uint16_t count = layout->GetPageCount();
    delete layout;
    return count;
}

Pair SheetWindow::FindTextStart(const Pair& pos)
{
    const int32_t row = pos.B();
    for (int32_t column = std::min(pos.A(), MAX_COLUMNS - 1); column >= 0; --column) {
        const Cell* cell = m_model.GetCell(column, row);
        if (!cell || cell->value.IsEmpty())
            continue;
        return cell->value.IsNumber() ? pos : Pair(column, row);
    }
    return pos;
}

bool SheetWindow::PrintPage(OutputDevice& device, uint16_t page)
{
    return DrawPage(device, page, device.PixelToLogic(device.GetOutputSizePixel(), TENTH_MM));
}

bool SheetWindow::DrawPage(OutputDevice& device, uint16_t page, const Size& printable)
{
    PageLayout* layout = TryNew<PageLayout>();
    if (!layout) {
        ShowError(this, BOX_OUT_OF_MEMORY);
        return false;
    }
    LayOutPages(*layout, printable);
    Rectangle cells;
    const bool isPage = layout->GetPageCells(page, cells);
    delete layout;
    if (!isPage)
        return false;

    // Commands and keys wait while a page is drawn.
    Application* app = GetpApp();
    if (app)
        app->Wait(true);
    device.Push();
    device.ChangeMapMode(TENTH_MM);
    Font footerFont = app ? app->GetAppFont() : GetFont();
    footerFont.ChangeSize(PixelToLogic(footerFont.GetSize(), TENTH_MM));
    device.ChangeFont(footerFont);
    device.DrawText(Point(0, printable.Height() - GetFooterHeight()),
                    String(ResId(STR_PAGE)) + String(int32_t(page)));
    if (!cells.IsEmpty()) {
        PageDrawing drawing{*this, m_model, device, cells};
        DrawBackgrounds(drawing);
        DrawTextsAndFrames(drawing);
        DrawObjects(drawing, m_cellWindow);
    }
    device.Pop();
    if (app)
        app->Wait(false);
    return true;
}

long SheetWindow::PreviewPageHdl(Preview* preview)
{
    if (!preview)
        return 0;
    const bool drawn = m_previewPageSize.Width() > 0 && m_previewPageSize.Height() > 0
                           ? DrawPage(*preview, preview->GetCurPage(), m_previewPageSize)
                           : PrintPage(*preview, preview->GetCurPage());
    return drawn ? 1 : 0;
}

// ---- The printer's handlers

namespace {

void EnablePrintItems(bool enable)
{
    const Application* app = GetpApp();
    MenuBar* bar = app ? app->GetAppMenu() : nullptr;
    PopupMenu* file = bar ? bar->GetPopupMenu(MENU_FILE) : nullptr;
    if (!file)
        return;
    file->EnableItem(CMD_PRINT, enable);
    file->EnableItem(CMD_PRINTER_SETUP, enable);
}

} // namespace

long SheetWindow::StartPrintHdl(Printer*)
{
    EnablePrintItems(false);
    if (m_printProgress)
        m_printProgress->Show();
    return 0;
}

long SheetWindow::EndPrintHdl(Printer*)
{
    EnablePrintItems(true);
    if (m_printProgress)
        m_printProgress->Hide();
    return 0;
}

// ---- Commands

// The dialog's range as far as the layout (perhaps for other paper now) has pages. Copies of a
// page follow one another, unless the user asked for collated copies: then the whole range
// is printed once per copy. Returns 0, or the error box to show when the printer took no
// further page (it records at most 0xFFFF) or memory ran out.
uint16_t SheetWindow::PrintPages(PrintDialog& dialog)
{
    const uint32_t count = CountPages(m_printer.GetOutputSize());
    if (count == 0)
        return BOX_OUT_OF_MEMORY;
    const uint32_t first = std::max<uint32_t>(1, dialog.GetFirstPage());
    const uint32_t last = std::min<uint32_t>(dialog.GetLastPage(), count);
    const uint32_t copies = std::max<uint32_t>(1, dialog.GetCopyCount());
    const bool collate = dialog.IsCollateChecked();
    const uint32_t rounds = collate ? copies : 1;
    const uint32_t copiesPerPage = collate ? 1 : copies;
    for (uint32_t round = 0; round < rounds; ++round) {
        for (uint32_t page = first; page <= last; ++page) {
            for (uint32_t copy = 0; copy < copiesPerPage; ++copy) {
                if (!m_printer.StartPage())
                    return BOX_CANNOT_PRINT;
                m_printProgress->SetPage(uint16_t(page));
                (void)PrintPage(m_printer, uint16_t(page));
                if (!m_printer.EndPage())
                    return BOX_CANNOT_PRINT;
            }
        }
    }
    return 0;
}

// The printer's map mode is the caller's again on every way out.
void SheetWindow::PrintSheet()
{
    const MapMode oldMapMode = m_printer.ChangeMapMode(TENTH_MM);
    const uint16_t count = CountPages(m_printer.GetOutputSize());
    if (count == 0) {
        m_printer.ChangeMapMode(oldMapMode);
        ShowError(this, BOX_OUT_OF_MEMORY);
        return;
    }
    PrinterSetupDialog* setup = TryNew<PrinterSetupDialog>(this, WB_STDMODAL);
    PrintDialog* dialog = setup ? TryNew<PrintDialog>(this, WB_STDMODAL) : nullptr;
    if (!dialog) {
        delete setup;
        m_printer.ChangeMapMode(oldMapMode);
        return;
    }
    dialog->ChangePrinter(&m_printer);
    dialog->ChangeSetupDialog(setup);
    dialog->ChangeCopyCount(1);
    dialog->ChangeMinPage(1);
    dialog->ChangeMaxPage(count);
    dialog->ChangeFirstPage(1);
    dialog->ChangeLastPage(count);
    dialog->EnablePageFields(true);
    dialog->EnableSelection(false);

    uint16_t errorBox = 0;
    if (dialog->Execute()) {
        m_printer.SetPageQueueSize(PRINT_QUEUE_PAGES);
        if (!m_printProgress)
            m_printProgress.reset(TryNew<PrintProgressDialog>(this, &m_printer));
        if (!m_printProgress) {
            errorBox = BOX_OUT_OF_MEMORY;
        } else if (!m_printer.StartJob(m_path)) {
            errorBox = BOX_CANNOT_PRINT;
        } else if ((errorBox = PrintPages(*dialog)) != 0) {
            (void)m_printer.AbortJob();
        } else {
            m_printer.ChangeMapMode(oldMapMode);
            if (!m_printer.EndJob())
                errorBox = BOX_CANNOT_END_JOB;
        }
    }
    m_printer.ChangeMapMode(oldMapMode);
    delete dialog;
    delete setup;
    if (errorBox)
        ShowError(this, errorBox);
}

void SheetWindow::PrinterSetup()
{
    PrinterSetupDialog* setup = TryNew<PrinterSetupDialog>(this, WB_STDMODAL);
    if (!setup)
        return;
    setup->ChangePrinter(&m_printer);
    (void)setup->Execute();
    delete setup;
}

// The preview imitates the printer from a copy of its job setup and counts the pages for the
// printer's printable area; its pages are drawn for that same area (m_previewPageSize).
void SheetWindow::ShowPreview()
{
    const uint32_t setupSize = m_printer.GetJobSetupSize();
    void* setupBlock = TryAlloc(setupSize);
    if (!setupBlock) {
        ShowError(this, BOX_OUT_OF_MEMORY);
        return;
    }
    const MapMode oldMapMode = m_printer.ChangeMapMode(TENTH_MM);
    const bool copied = m_printer.GetJobSetup(setupBlock);
    const Size printable = m_printer.GetOutputSize();
    const uint16_t count = copied ? CountPages(printable) : 0;
    const Application* app = GetpApp();
    Window* parent = app && app->GetAppWindow() ? static_cast<Window*>(app->GetAppWindow()) : this;
    PreviewDialog* dialog =
        count
            ? TryNew<PreviewDialog>(parent, static_cast<const void*>(setupBlock), setupSize, count)
            : nullptr;
    if (!dialog) {
        TryFree(setupBlock);
        m_printer.ChangeMapMode(oldMapMode);
        ShowError(this, BOX_OUT_OF_MEMORY);
        return;
    }
    dialog->SetPosSizePixel(Point(0, 0), System::GetScreenSizePixel());
    dialog->SetPaintLink(Link(this, &SheetWindow::PreviewPageHdl));
    m_previewPageSize = printable;
    (void)dialog->Execute();
    m_previewPageSize = Size();
    delete dialog;
    TryFree(setupBlock);
    m_printer.ChangeMapMode(oldMapMode);
}
