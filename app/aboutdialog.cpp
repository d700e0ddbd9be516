/*
 * Gives the two text lines their fonts and arms a timer whose handler later swaps the picture.
 */
#include "app/aboutdialog.h"

#include "resources/resourceids.h"
#include "toolkit/win/font.h"

AboutDialog::AboutDialog(Window* parent, const ResId& id)
    : ModalDialog(parent, id), m_credits(this, ResId(1)), m_product(this, ResId(2)),
      m_ok(this, ResId(1)), m_picture(this, ResId(1))
{
    Font serif(String("MS Serif"), Size(0, 12));
    serif.ChangeFamily(FAMILY_ROMAN);
    m_credits.ChangeFont(serif);
    serif.ChangeSize(Size(0, 20));
    serif.ChangeWeight(WEIGHT_BOLD);
    m_product.ChangeFont(serif);
    m_timer.ChangeTimeout(PICTURE_CHANGE_MS);
    m_timer.ChangeTimeoutHdl(Link(this, &AboutDialog::TimeoutHdl));
    m_timer.Start();
}

AboutDialog::~AboutDialog()
{
    // m_timer is declared first and so destroyed last; stopping it here keeps the handler from
    // running once m_picture is gone.
    m_timer.Stop();
}

long AboutDialog::TimeoutHdl(Timer*)
{
    m_picture.ChangeBitmap(Bitmap(ResId(BITMAP_ABOUT_SECOND)));
    return 0;
}
