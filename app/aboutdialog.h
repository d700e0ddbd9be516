#pragma once
// The about box: product line, credits, a picture that changes once after ten seconds.
#include "toolkit/win/button.h"
#include "toolkit/win/fixedbitmap.h"
#include "toolkit/win/fixedtext.h"
#include "toolkit/win/modaldialog.h"
#include "toolkit/win/timer.h"

/// Built from dialog resource DLG_ABOUT by Help About, run modally and destroyed by its caller.
class AboutDialog : public ModalDialog
{
public:
    static constexpr uint32_t PICTURE_CHANGE_MS = 10000;

    AboutDialog(Window* parent, const ResId& id);
    ~AboutDialog() override;

    /// The timer's handler: shows the second picture.
    long TimeoutHdl(Timer* timer);

    const Timer& GetTimer() const { return m_timer; }
    const FixedBitmap& GetPicture() const { return m_picture; }
    const FixedText& GetProductText() const { return m_product; }

private:
    Timer m_timer;
    FixedText m_credits;
    FixedText m_product;
    OKButton m_ok;
    FixedBitmap m_picture;
};
