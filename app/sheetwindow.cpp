// SheetWindow: construction, layout, keys, activation and closing.
#include "app/sheetwindow.h"

#include "app/mainframe.h"
#include "app/sheetapplication.h"
#include "core/cellvalue.h"
#include "resources/commandids.h"
#include "resources/resourceids.h"
#include "toolkit/tools/resid.h"
#include "toolkit/win/application.h"
#include "toolkit/win/mdiapplication.h"
#include "toolkit/win/menu.h"
#include "toolkit/win/messbox.h"
#include "toolkit/win/sound.h"
#include "toolkit/win/toolbox.h"

#include <algorithm>

namespace {

// The largest column width and row height, in tenths of a millimetre.
const int32_t MAX_CELL_WIDTH_10TH_MM = 1500;
// 1500 tenths are 150 mm and 1000 tenths are 100 mm. InitLayout converts both to pixels before the
// model gets them.
const int32_t MAX_CELL_HEIGHT_10TH_MM = 1000;
// Scroll ranges of a new sheet; they grow with the used area.
const int32_t FIRST_COLUMN_RANGE = 50;
const int32_t FIRST_ROW_RANGE = 30;
// Held keys of the cursor group move at most this many extra steps per event.
const uint16_t MAX_REPEAT_STEPS = 2;

// Deactivate takes the check off these buttons in the main frame's tool box.
const uint16_t ALIGN_BUTTONS[] = {CMD_ALIGN_LEFT, CMD_ALIGN_RIGHT,  CMD_ALIGN_CENTER,
                                  CMD_ALIGN_TOP,  CMD_ALIGN_MIDDLE, CMD_ALIGN_BOTTOM};

// Null when there is no application or it is not an MDI one, so callers test the result.
MDIApplication* GetMdiApp()
{
    return dynamic_cast<MDIApplication*>(GetpApp());
}

// Without an application object nothing counts as waiting.
bool IsWaiting()
{
    const Application* app = GetpApp();
    return app && app->IsWait();
}

// The window font: the default font, transparent, at normal weight.
Font MakeWindowFont()
{
    Font font;
    font.ChangeTransparent(true);
    font.ChangeWeight(WEIGHT_NORMAL);
    return font;
}

} // namespace

// ---- Construction

SheetWindow::SheetWindow()
    : MDIWindow(GetMainFrame()), m_path(ResId(STR_NONAME)), m_cellWindow(this),
      m_hScroll(this, WB_HORZ | WB_DRAG), m_vScroll(this, WB_VERT | WB_DRAG),
      m_columnHeader(this, &m_model), m_rowHeader(this, &m_model), m_cornerButton(this, WB_TABSTOP),
      m_editLine(this), m_positionBox(this, WB_BORDER)
{
    // Construct computes the header sizes and sets up the model. Resize lays out the children from
    // those sizes, so this comes before anything is shown.
    Construct();
    ShowChildren();
    Show();
    m_rememberedOrigin = Pair(0, 0);
    UpdateView();
}

// The headers receive the model's address in the initializer list. That works because m_model is
// declared before them and is therefore already constructed.
SheetWindow::SheetWindow(const String& path, const String& fileType)
    : MDIWindow(GetMainFrame()), m_path(path), m_fileType(fileType), m_cellWindow(this),
      m_hScroll(this, WB_HORZ | WB_DRAG), m_vScroll(this, WB_VERT | WB_DRAG),
      m_columnHeader(this, &m_model), m_rowHeader(this, &m_model), m_cornerButton(this, WB_TABSTOP),
      m_editLine(this), m_positionBox(this, WB_BORDER)
{
    Construct();
    m_rememberedOrigin = Pair(0, 0);
    // Loaded while hidden, so that nothing paints a half-read sheet.
    (void)LoadDocument();
    // Needs the used area that loading leaves behind, so it cannot run earlier. The result of the
    // load is not tested: the window opens in either case.
    WidenScrollRanges();
    ShowChildren();
    Show();
    Recalculate(true);
    UpdateView();
}

// InitLayout resets the model, so the pane is given the model and its cursor after that call.
void SheetWindow::Construct()
{
    ChangeMapMode(MapMode(MAP_PIXEL));
    InitLayout();
    ChangeBackgroundBrush(Brush(Color(COL_WHITE)));
    ShowPathInTitle();
    m_cellWindow.SetModel(&m_model);
    m_cellWindow.SetDrawnCursor(m_model.GetCursor());
}

void SheetWindow::ShowChildren()
{
    m_hScroll.Show();
    m_vScroll.Show();
    m_columnHeader.Show();
    m_rowHeader.Show();
    m_editLine.Show();
    m_positionBox.Show();
    m_cellWindow.Show();
}

SheetWindow::~SheetWindow()
{
    Hide();
    MDIApplication* app = GetMdiApp();
    // This window is still counted while its destructor runs, so a count of 1 means that it is the
    // last one.
    if (app && app->GetWindowCount() == 1)
        if (SheetApplication* sheetApp = GetSheetApp())
            sheetApp->SetNoSheetState();
    // The snapshot hangs on a raw pointer, so no member destructor would release it.
    FreeSnapshot();
}

void SheetWindow::InitLayout()
{
    ChangeIcon(ResId(BITMAP_SHEET_ICON));
    if (SheetApplication* app = GetSheetApp())
        app->SetSheetOpenState();

    const Font font = MakeWindowFont();
    ChangeFont(font);
    // Measured after ChangeFont, because the cell and header sizes below all derive from this one
    // character in the window font.
    const Size x = GetTextSize(String("X"));
    const Size maxCell =
        LogicToPixel(Size(MAX_CELL_WIDTH_10TH_MM, MAX_CELL_HEIGHT_10TH_MM), MapMode(MAP_10TH_MM));
    m_model.Reset(x.Width() + 2, x.Height() + 2, Pair(maxCell.Width(), maxCell.Height()), font);
    // With an X of 8 by 14 pixels, the row header becomes 4 * (8 + 2) + 1 = 41 pixels wide and the
    // column header 14 + 4 + 1 = 19 pixels high.
    m_rowHeaderWidth = int16_t(4 * (x.Width() + 2) + 1);
    m_columnHeaderHeight = int16_t(x.Height() + 4 + 1);
    m_editLine.ChangeFont(font);
    m_positionBox.ChangeFont(font);

    // Both bars share one handler for dragging and for the end of a drag. It reads the two thumb
    // positions afresh, so it need not know which bar called.
    m_hScroll.ChangeScrollHdl(Link(this, &SheetWindow::ScrollHdl));
    m_hScroll.ChangeEndScrollHdl(Link(this, &SheetWindow::ScrollHdl));
    m_vScroll.ChangeScrollHdl(Link(this, &SheetWindow::ScrollHdl));
    m_vScroll.ChangeEndScrollHdl(Link(this, &SheetWindow::ScrollHdl));
    m_hScroll.ChangeRange(Range(0, FIRST_COLUMN_RANGE));
    m_vScroll.ChangeRange(Range(0, FIRST_ROW_RANGE));

    m_rememberedCursor = m_model.GetCursor();
    // The button's place depends on the header sizes alone and not on the window's size, which is
    // why Resize leaves it out.
    m_cornerButton.SetPosSizePixel(Point(0, m_columnHeaderHeight),
                                   Size(m_rowHeaderWidth, m_columnHeaderHeight));
    m_cornerButton.ChangeClickHdl(Link(this, &SheetWindow::SelectAllHdl));
    m_cornerButton.Show();

    m_circular = 0;
    m_printer.ChangeStartPrintHdl(Link(this, &SheetWindow::StartPrintHdl));
    m_printer.ChangeEndPrintHdl(Link(this, &SheetWindow::EndPrintHdl));
    FreeSnapshot();

    MDIApplication* app = GetMdiApp();
    // This window is already counted here, so the first sheet to open is the one that gets
    // maximized.
    if (app && app->GetWindowCount() == 1)
        Maximize();
}

// A sheet read from a file may reach beyond the first ranges of the scroll bars.
void SheetWindow::WidenScrollRanges()
{
    const Rectangle& used = m_model.GetUsedArea();
    const int32_t usedWidth = used.IsEmpty() ? 0 : used.Right() - used.Left() + 1;
    const int32_t usedHeight = used.IsEmpty() ? 0 : used.Bottom() - used.Top() + 1;
    // The ranges grow here and do not shrink. With columns 0 to 59 in use the width is 60, the
    // first maximum of 50 is smaller, and the range becomes 0 to 59. A width of 50 leaves it as it
    // is.
    if (m_hScroll.GetRange().Max() < usedWidth)
        m_hScroll.ChangeRange(Range(0, usedWidth - 1));
    if (m_vScroll.GetRange().Max() < usedHeight)
        m_vScroll.ChangeRange(Range(0, usedHeight - 1));
}

// For a window of 640 by 400 with R = 41 and C = 19, the pane starts at (41, 38) and measures 580
// by 343, so it ends above y = 381. The horizontal bar takes y = 382 to 399, which leaves one
// pixel row between them. The vertical bar does the same on the right. The division by 3 drops a
// remainder: 213 and 426 pixels leave the last one uncovered.
void SheetWindow::Resize()
{
    const Size out = GetOutputSizePixel();
    const int32_t w = out.Width();
    const int32_t h = out.Height();
    const int32_t r = m_rowHeaderWidth;
    const int32_t c = m_columnHeaderHeight;
    m_positionBox.SetPosSizePixel(Point(0, 0), Size(w / 3, c));
    m_editLine.SetPosSizePixel(Point(w / 3, 0), Size(2 * (w / 3), c));
    m_columnHeader.SetPosSizePixel(Point(r, c), Size(w - r - c, c));
    m_rowHeader.SetPosSizePixel(Point(0, 2 * c), Size(r, h - 3 * c));
    m_cellWindow.SetPosSizePixel(Point(r, 2 * c), Size(w - r - c, h - 3 * c));
    m_hScroll.SetPosSizePixel(Point(r, h - c + 1), Size(w - r - c, c - 1));
    m_vScroll.SetPosSizePixel(Point(w - c + 1, c), Size(c - 1, h - 2 * c));
    m_hScroll.ChangeLineSize(1);
    m_vScroll.ChangeLineSize(1);
    // The headers paint from the model's visible range; it follows the pane's new size now,
    // not only when the pane paints.
    m_model.UpdateVisibleRange(GetOutputPair());
}

// The size is that of the grid pane, not of the sheet window, since the model's visible range
// concerns the cells alone.
Pair SheetWindow::GetOutputPair() const
{
    const Size size = m_cellWindow.GetOutputSizePixel();
    return Pair(size.Width(), size.Height());
}

// ---- Keys

void SheetWindow::KeyInput(const KeyEvent& event)
{
    if (!IsVisible())
        Window::KeyInput(event);
    // While a long operation runs, keys are swallowed so that they cannot change the model under
    // it. Escape leaves a stop request in the model.
    if (IsWaiting()) {
        if (event.GetKeyCode().GetCode() == KEY_ESCAPE)
            m_model.SetStopRequest(true);
        return;
    }
    if (m_cellWindow.GetSelectedObject())
        return;
    const KeyCode& key = event.GetKeyCode();
    // Keys with these modifiers, and keys that arrive while an entry is open, go to the base class
    // before the mark or the cursor is touched.
    if (key.IsMod1() || key.IsMod2() || m_editLine.IsEditing()) {
        Window::KeyInput(event);
        return;
    }
    const bool cursorGroup = key.GetGroup() == KEYGROUP_CURSOR;
    // The loop below runs steps + 1 times. A held arrow key with a repeat count of 5 is cut to 2
    // and moves three cells, while a key outside the cursor group is handled once.
    const uint16_t steps = cursorGroup ? std::min(event.GetRepeat(), MAX_REPEAT_STEPS) : 0;
    // With Shift the mark is kept, so that the step extends it.
    if (!key.IsShift())
        m_model.ClearMark();
    for (uint16_t i = 0; i <= steps; ++i)
        HandleKey(event);
    // The view is updated once after all steps, because the cursor and mark operations change the
    // model alone.
    UpdateView();
}

void SheetWindow::HandleKey(const KeyEvent& event)
{
    const KeyCode& key = event.GetKeyCode();
    const bool shift = key.IsShift();
    switch (key.GetCode()) {
    case KEY_DOWN:
        shift ? m_model.ExtendMarkDown() : m_model.CursorDown();
        return;
    case KEY_UP:
        shift ? m_model.ExtendMarkUp() : m_model.CursorUp();
        return;
    case KEY_LEFT:
        shift ? m_model.ExtendMarkLeft() : m_model.CursorLeft();
        return;
    case KEY_RIGHT:
        shift ? m_model.ExtendMarkRight() : m_model.CursorRight();
        return;
    case KEY_HOME:
        ScrollPageLeft(shift);
        return;
    case KEY_END:
        ScrollPageRight(shift);
        return;
    case KEY_PAGEUP:
        ScrollPageUp(shift);
        return;
    case KEY_PAGEDOWN:
        ScrollPageDown(shift);
        return;
    case KEY_RETURN:
        m_model.CursorDown();
        return;
    case KEY_ESCAPE:
        RefreshEditLine();
        return;
    // Taken without effect: these keys neither start an entry nor reach the base class.
    case KEY_TAB:
    case KEY_BACKSPACE:
    case KEY_DELETE:
        return;
    case KEY_F2:
        EditCurrentCell();
        return;
    case KEY_F5:
        m_cellWindow.InvalidateForeground();
        return;
    case KEY_F9:
        RecalculateNow();
        return;
    default:
        break;
    }
    // The cast matters where char is signed. Code 0xE4 would be -28 there and fail the test, but
    // as an unsigned value it is 228 and starts an entry.
    if (uint8_t(event.GetCharCode()) >= 32)
        StartEntry(event.GetCharCode());
    else
        Window::KeyInput(event);
}

void SheetWindow::EditCurrentCell()
{
    // The edit line shows the cell's content only while the sheet window had the focus; make
    // sure it is the cursor cell's before the user edits it.
    ShowCellInfo();
    m_editLine.GrabFocus();
    m_editLine.Update();
    m_editLine.SetEditing(true);
    // The cell is remembered because the cursor may wander while the user points at references.
    // Commit and cancel both return to it.
    m_editLine.SetEditedCell(m_model.GetCursor());
    m_model.SetChangeKind(CK_CURSOR);
    m_model.ClearMark();
    m_editLine.ChangeSelection(Selection(m_editLine.GetText().Len()));
}

void SheetWindow::StartEntry(char ch)
{
    m_editLine.SetEditedCell(m_model.GetCursor());
    m_editLine.SetEditing(true);
    // The whole old text is selected, so the typed character replaces it. F2 keeps the text and
    // puts the caret at its end instead.
    m_editLine.ChangeSelection(Selection(0, m_editLine.GetText().Len()));
    m_editLine.ReplaceSelected(String(ch));
    m_editLine.GrabFocus();
    m_model.SetChangeKind(CK_CURSOR);
    m_model.ClearMark();
}

// F9 recalculates also when automatic recalculation is off.
void SheetWindow::RecalculateNow()
{
    // Recalculate does nothing while the setting is off, so it is switched on for this one run and
    // then put back.
    const bool autoRecalc = m_model.IsAutoRecalc();
    m_model.SetAutoRecalc(true);
    // Has to come before the recalculation: the repaint compares the new values with these old
    // ones.
    SnapshotValues();
    Recalculate(true);
    m_model.SetAutoRecalc(autoRecalc);
}

// ---- Activation and closing

void SheetWindow::Activate()
{
    m_columnHeader.Enable();
    m_rowHeader.Enable();
    ShowCellInfo();
    if (!IsMDIActivate())
        return;
    // The menu belongs to the application and not to one sheet, so its checks are set again from
    // this sheet's model.
    SetOptionCheck(CMD_GRID, m_model.HasGridLines());
    SetOptionCheck(CMD_AUTO_RECALC, m_model.IsAutoRecalc());
}

// A missing application, menu bar or options menu is passed over silently.
void SheetWindow::SetOptionCheck(uint16_t id, bool on)
{
    MenuBar* bar = GetpApp() ? GetpApp()->GetAppMenu() : nullptr;
    if (!bar)
        return;
    if (PopupMenu* options = bar->GetPopupMenu(MENU_OPTIONS))
        options->CheckItem(id, on);
}

void SheetWindow::Deactivate()
{
    m_columnHeader.Disable();
    m_rowHeader.Disable();
    if (m_editLine.IsEditing()) {
        // The entry is abandoned; nothing is stored.
        m_editLine.SetEditing(false);
        // Editing must be off by now. While an entry is open, GetFocus hands the keyboard back to
        // the edit line, and the focus would not leave it.
        RefreshEditLine();
        // Pointing may have moved the cursor away from the cell being edited, so it is brought
        // back.
        m_model.SetCursor(m_editLine.GetEditedCell());
        m_model.ClearMark();
        m_model.SetChangeKind(CK_CURSOR);
        InvalidateMark();
        UpdateView();
    }
    if (MainFrame* frame = GetMainFrame())
        for (uint16_t id : ALIGN_BUTTONS)
            frame->GetToolBox().CheckItem(id, false);
}

// The checks run in the order long operation, unsaved changes, printing. A sheet can therefore
// have been saved and still stay open because it is printing.
bool SheetWindow::Close()
{
    // A long operation works on this window's model and lets the loop run meanwhile.
    if (IsWaiting()) {
        Sound::Beep();
        return false;
    }
    if (m_model.IsModified()) {
        WarningBox box(this, ResId(BOX_SAVE_CHANGES));
        box.SetText(m_path);
        const int16_t answer = box.Execute();
        if (answer == RET_CANCEL)
            return false;
        if (answer == RET_YES) {
            SaveDocument();
            // SaveDocument returns nothing, so the modified flag tells whether the save took
            // place. If it is still set, the window stays open and the changes are kept.
            if (m_model.IsModified())
                return false;
        }
    }
    if (m_printer.IsPrinting()) {
        ErrorBox box(this, ResId(BOX_STILL_PRINTING));
        (void)box.Execute();
        return false;
    }
    // No member may be touched after this, and a caller that gets true must not use the window
    // again.
    delete this;
    return true;
}

void SheetWindow::GetFocus()
{
    if (m_editLine.IsEditing() && m_editLine.IsVisible())
        m_editLine.RegainFocus();
}

void SheetWindow::RefreshEditLine()
{
    if (!m_editLine.HasFocus())
        return;
    m_editLine.Hide();
    m_editLine.Show();
    // Hiding the line may already have passed the focus to this window. If not, it is taken here,
    // so that the next keys arrive in KeyInput.
    if (Window::GetFocusWindow() != this)
        GrabFocus();
}
