#pragma once
// A picture in a dialog.
#include "toolkit/win/bitmap.h"
#include "toolkit/win/control.h"

/// Shows a bitmap at its own size in the top-left corner.
class FixedBitmap : public Control
{
public:
    explicit FixedBitmap(Window* parent, WinBits style = 0);
    /// The RCK_FIXEDBITMAP entry id of the parent dialog (its bitmapId is shown).
    FixedBitmap(Window* parent, const ResId& id);
    ~FixedBitmap() override;

    void ChangeBitmap(const Bitmap& bitmap);
    const Bitmap& GetBitmap() const { return m_bitmap; }
    void Paint(const Rectangle& rect) override;

private:
    Bitmap m_bitmap;
};
