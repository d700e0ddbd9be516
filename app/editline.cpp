/*
 * Turns keys typed into the entry field into commands for the sheet window. KeyInput asks
 * IsAtOperator afresh for each key and passes it to the point mode handler or the ordinary one. In
 * point mode the reference being pointed at is the selected text, so that the next one can replace
 * it, and HandlePointChar ends the pointing when another character is typed. The flags for
 * reference, range and absolute are shared with the sheet window, which reads and sets them
 * through the accessors.
 */
#include "app/editline.h"

#include "core/sheethost.h"
#include "resources/commandids.h"
#include "toolkit/tools/link.h"
#include "toolkit/tools/string.h"
#include "toolkit/win/application.h"
#include "toolkit/win/keyevent.h"

namespace {

// The characters after which a cell reference may follow in a formula.
const char OPERATORS[] = "=+-*/(&^; ";

} // namespace

EditLine::EditLine(Window* parent) : Edit(parent, WB_BORDER | WB_LEFT)
{
    ChangeModifyHdl(Link(this, &EditLine::ModifyHdl));
}

EditLine::~EditLine() = default;

void EditLine::Send(uint16_t id)
{
    GetSheetHost().SendCommand(id);
}

bool EditLine::IsOperatorChar(char ch)
{
    // The loop ends at the terminating zero, so a zero character never counts as an operator.
    for (const char* p = OPERATORS; *p; ++p)
        if (*p == ch)
            return true;
    return false;
}

// ---- Handlers

void EditLine::GetFocus()
{
    m_editing = 1;
    const Size size = GetOutputSizePixel();
    ShowFocus(Rectangle(Point(0, 0), Point(size.Width() - 1, size.Height() - 1)));
    // RegainFocus sets m_regaining, because a second begin command would start the open entry
    // over.
    if (!m_regaining)
        Send(CMD_EDIT_BEGIN);
    Control::GetFocus();
}

void EditLine::LoseFocus()
{
    HideFocus();
    Control::LoseFocus();
}

void EditLine::RegainFocus()
{
    // The flag must be set around GrabFocus, as GetFocus reads it while the focus changes.
    m_regaining = true;
    GrabFocus();
    m_regaining = false;
}

void EditLine::SetText(const String& text)
{
    m_changed = 0;
    Edit::SetText(text);
}

long EditLine::ModifyHdl(Edit*)
{
    // Set before the command goes out, so that its receiver already finds IsChanged true.
    m_changed = 1;
    Send(CMD_EDIT_MODIFIED);
    return 0;
}

void EditLine::KeyInput(const KeyEvent& event)
{
    // While a long operation runs only Escape counts, and the sheet window takes it (it asks
    // the operation to stop).
    const Application* app = GetpApp();
    if (app && app->IsWait()) {
        if (event.GetKeyCode().GetCode() == KEY_ESCAPE && GetParent())
            GetParent()->KeyInput(event);
        return;
    }
    if (IsAtOperator())
        KeyInPointMode(event);
    else
        KeyOutsidePointMode(event);
}

void EditLine::KeyInPointMode(const KeyEvent& event)
{
    const KeyCode& key = event.GetKeyCode();
    const bool selected = !GetSelection().IsEmpty();
    switch (key.GetCode()) {
    case KEY_UP:
    case KEY_DOWN:
        // An existing reference after the caret is selected first, so the pointed one replaces it
        // instead of being put in front of it.
        if (!selected)
            SelectReference();
        Send(key.GetCode() == KEY_UP ? CMD_POINT_UP : CMD_POINT_DOWN);
        return;
    case KEY_LEFT:
    case KEY_RIGHT:
        // Without a selection, left and right stay ordinary caret keys; Tab below points in either
        // case.
        if (!selected) {
            Edit::KeyInput(event);
            return;
        }
        Send(key.GetCode() == KEY_LEFT ? CMD_POINT_LEFT : CMD_POINT_RIGHT);
        return;
    case KEY_TAB:
        if (!selected)
            SelectReference();
        Send(key.IsShift() ? CMD_POINT_LEFT : CMD_POINT_RIGHT);
        return;
    case KEY_RETURN:
        m_range = 0;
        Send(CMD_EDIT_COMMIT);
        return;
    case KEY_ESCAPE:
        m_range = 0;
        Send(CMD_EDIT_CANCEL);
        return;
    case KEY_F4:
        m_absolute = m_absolute ? 0 : 1;
        // With nothing selected just the flag changes, as there is no reference to convert yet.
        if (selected)
            Send(CMD_EDIT_ABSOLUTE);
        return;
    default:
        // HandlePointChar returns false even after it has ended the pointing, so the character is
        // still typed here.
        if (!HandlePointChar(event.GetCharCode()))
            Edit::KeyInput(event);
        return;
    }
}

void EditLine::KeyOutsidePointMode(const KeyEvent& event)
{
    switch (event.GetKeyCode().GetCode()) {
    case KEY_RETURN:
        Send(CMD_EDIT_COMMIT);
        return;
    case KEY_UP:
        // The entry is committed first and the move follows as a second command.
        Send(CMD_EDIT_COMMIT);
        Send(CMD_EDIT_UP);
        return;
    case KEY_DOWN:
        Send(CMD_EDIT_COMMIT);
        Send(CMD_EDIT_DOWN);
        return;
    case KEY_ESCAPE:
        m_range = 0;
        Send(CMD_EDIT_CANCEL);
        return;
    case KEY_TAB:
        // A one-line field has no use for Tab; passed on, it would move the focus out of
        // the entry while the entry stays open.
        return;
    default:
        Edit::KeyInput(event);
        return;
    }
}

// ---- Pointing

bool EditLine::IsAtOperator() const
{
    Selection selection = GetSelection();
    // A selection may have been made backwards; Justify puts its smaller end into Min.
    selection.Justify();
    const String text = GetText();
    const uint16_t start = selection.Min();
    // With "=A1" and A1 selected, start is 1 and the character before it is "=", so point mode
    // lasts while the reference is selected. The check for start < 1 also keeps start - 1 from
    // going below zero.
    if (start < 1 || start > text.Len() || text.GetChar(0) != '=')
        return false;
    return IsOperatorChar(text.GetChar(start - 1));
}

void EditLine::SelectReference()
{
    Selection selection = GetSelection();
    if (!selection.IsEmpty())
        return;
    const String text = GetText();
    const uint16_t start = selection.Min();
    if (start < 1 || start > text.Len() || !IsOperatorChar(text.GetChar(start - 1)))
        return;
    uint16_t end = start;
    // In "=A1+B2" with the caret at 1 the loop stops at the "+", and the selection is 1 to 3,
    // which is "A1".
    while (end < text.Len() && !IsOperatorChar(text.GetChar(end)) && text.GetChar(end) != ')')
        ++end;
    ChangeSelection(Selection(start, end));
}

bool EditLine::HandlePointChar(char ch)
{
    if (!m_referenceSelected)
        return false;
    if (ch == '.' || ch == ':') {
        m_range = 1;
        return true;
    }
    Selection selection = GetSelection();
    selection.Justify();
    // The caret moves behind the reference, otherwise the character would overwrite it: "+" after
    // a selected A1 in "=A1" makes "=A1+".
    ChangeSelection(Selection(selection.Max()));
    m_referenceSelected = 0;
    m_range = 0;
    Send(CMD_POINT_END);
    return false;
}

void EditLine::DeleteChar()
{
    Selection selection = GetSelection();
    if (selection.IsEmpty()) {
        // At the end of the text there is nothing to delete; elsewhere the next character is
        // selected, so one call serves both cases.
        if (selection.Max() >= GetText().Len())
            return;
        ChangeSelection(Selection(selection.Max(), uint16_t(selection.Max() + 1)));
    }
    DeleteSelected();
}
