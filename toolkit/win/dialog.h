#pragma once
// The base of dialogs built from the program's dialog resources.
#include "toolkit/win/syswin.h"

#include <cstdint>
#include <memory>

struct ResControl;

/// A dialog window. Built from a dialog resource it has the resource's title and size (dialog
/// units of the application font); the program then builds the items it works with, each from
/// its resource entry (e.g. CheckBox(this, ResId(2))). Items the program does not build (texts,
/// group boxes, buttons) are made when the dialog is first shown. Radio buttons form groups:
/// each group starts at an entry with WB_GROUP (or at a radio button after other items).
class Dialog : public SysWin
{
public:
    ~Dialog() override;

    /// The dialog's resource number (0 when it has none).
    uint16_t GetResId() const;
    /// Makes the items of the resource that the program has not built, puts every item in the
    /// resource's order for Tab and, unless an item has it already, gives the focus to the
    /// first item that takes it.
    void CreateUnboundItems();

    /// Centres the dialog on its parent window, on the screen, unless the program placed it.
    void ImplCentreOnParent();

    // Used by the items
    void ImplBind(const ResControl* entry, Window* item);
    bool IsBound(const ResControl* entry) const;
    /// The index of the radio group the entry belongs to (-1 for no radio button).
    int GetRadioGroup(const ResControl* entry) const;

protected:
    Dialog(Window* parent, const ResId& id, bool modal);
    Dialog(Window* parent, WinBits style, bool modal);

private:
    friend class QtBridge;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
