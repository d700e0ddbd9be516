#pragma once
// The one-line field above the grid in which an entry is typed or edited.
#include "toolkit/tools/pair.h"
#include "toolkit/win/edit.h"

#include <cstdint>

/// The edit line of a sheet window (owned by it). It decides from its text and caret whether
/// the user is pointing at a cell inside a formula (point mode) and turns keys into the
/// internal command ids, which it sends to the main frame's dispatcher; the sheet window
/// answers them and never lets the edit line touch the sheet.
class EditLine : public Edit
{
public:
    explicit EditLine(Window* parent);
    ~EditLine() override;

    // Handlers
    void KeyInput(const KeyEvent& event) override;
    /// Editing begins: the flag, the focus mark, CMD_EDIT_BEGIN.
    void GetFocus() override;
    void LoseFocus() override;
    /// Takes the focus back while an entry is open (a click into the grid gave it to the sheet
    /// window): the entry goes on, for the same cell, without starting over.
    void RegainFocus();
    /// Sets the text shown; the entry counts as unchanged afterwards (see IsChanged).
    void SetText(const String& text) override;
    /// After every change of the text by the user or by the sheet window's pointing.
    long ModifyHdl(Edit* edit);

    // Pointing
    /// True when a reference may follow the caret: the text starts with "=" and the character
    /// before the selection is an operator.
    bool IsAtOperator() const;
    /// With an empty selection right after an operator, selects the reference text that follows
    /// (up to the next operator or ")"), so that the next pointed reference replaces it.
    void SelectReference();
    /// A typed character in point mode; true when it is used up ("." and ":" after a pointed
    /// reference start a range and are not typed).
    bool HandlePointChar(char ch);
    /// Deletes the selection, or the one character after the caret when nothing is selected.
    void DeleteChar();

    // State read and written by the sheet window
    bool IsEditing() const { return m_editing != 0; }
    void SetEditing(bool on) { m_editing = on ? 1 : 0; }
    bool IsReferenceSelected() const { return m_referenceSelected != 0; }
    void SetReferenceSelected(bool on) { m_referenceSelected = on ? 1 : 0; }
    bool IsAbsolute() const { return m_absolute != 0; }
    void SetAbsolute(bool on) { m_absolute = on ? 1 : 0; }
    bool IsRange() const { return m_range != 0; }
    void SetRange(bool on) { m_range = on ? 1 : 0; }
    const Pair& GetEditedCell() const { return m_editedCell; }
    void SetEditedCell(const Pair& cell) { m_editedCell = cell; }
    /// True once the text was changed (typed, replaced, pointed) since it was last set with
    /// SetText: an entry that was only looked at is not stored again.
    bool IsChanged() const { return m_changed != 0; }
    void SetChanged(bool on) { m_changed = on ? 1 : 0; }

private:
    static bool IsOperatorChar(char ch);
    void KeyInPointMode(const KeyEvent& event);
    void KeyOutsidePointMode(const KeyEvent& event);
    void Send(uint16_t id);

    uint8_t m_editing = 0;
    uint8_t m_referenceSelected = 0;
    uint8_t m_absolute = 0;
    uint8_t m_range = 0;
    Pair m_editedCell;
    uint8_t m_changed = 0;
    bool m_regaining = false;
};
