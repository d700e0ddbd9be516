#pragma once
// A one-line text field.
#include "toolkit/tools/link.h"
#include "toolkit/win/control.h"
#include "toolkit/win/selection.h"

/// A one-line edit. The modify link (and Modify) is called after every change by the user and
/// after ReplaceSelected and DeleteSelected, never after SetText. Its default KeyInput does the
/// normal editing, so a subclass can look at keys first and pass on the rest.
class Edit : public Control
{
public:
    /// WB_BORDER: a frame; WB_LEFT / WB_CENTER / WB_RIGHT: alignment; WB_READONLY.
    explicit Edit(Window* parent, WinBits style = WB_BORDER);
    /// The RCK_EDIT entry id of the parent dialog (its text is the initial text).
    Edit(Window* parent, const ResId& id);
    ~Edit() override;

    void SetText(const String& text) override;
    String GetText() const override;
    void SetMaxTextLen(uint16_t len);
    uint16_t GetMaxTextLen() const;
    void SetReadOnly(bool readOnly = true);

    /// min .. max of the selection; min == max is the caret (max is where the caret is).
    Selection GetSelection() const;
    void ChangeSelection(const Selection& selection);
    String GetSelected() const;
    void ReplaceSelected(const String& text);
    void DeleteSelected();

    virtual void Modify();
    void ChangeModifyHdl(const Link& link) { m_modifyHdl = link; }

private:
    Link m_modifyHdl;
    bool m_replacing = false; // Qt reports our own replacement as an edit too
};
