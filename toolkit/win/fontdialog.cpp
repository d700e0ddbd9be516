#include "toolkit/win/fontdialog.h"

#include "toolkit/win/interactionhook.h"
#include "toolkit/win/qtbridge.h"

#include <QApplication>
#include <QFontDialog>
#include <QFontInfo>

#include <cmath>

namespace {

FontWeight FromQtWeight(int w)
{
    if (w <= 150)
        return WEIGHT_THIN;
    if (w <= 250)
        return WEIGHT_ULTRALIGHT;
    if (w <= 325)
        return WEIGHT_LIGHT;
    if (w <= 375)
        return WEIGHT_SEMILIGHT;
    if (w <= 450)
        return WEIGHT_NORMAL;
    if (w <= 550)
        return WEIGHT_MEDIUM;
    if (w <= 650)
        return WEIGHT_SEMIBOLD;
    if (w <= 750)
        return WEIGHT_BOLD;
    if (w <= 850)
        return WEIGHT_ULTRABOLD;
    return WEIGHT_BLACK;
}

} // namespace

FontDialog::FontDialog(Window* parent, WinBits) : m_parent(parent) {}

FontDialog::~FontDialog() = default;

int16_t FontDialog::Execute()
{
    ModalRun run;
    run.kind = MODAL_FONTDIALOG;
    run.object = this;
    run.parent = m_parent;
    int16_t result = 0;
    if (InteractionHook::Modal(run, result))
        return result;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return 0;
    QFont initial = QtBridge::ToQFont(m_font, 16, 0);
    // An unsized font is drawn 12 points high.
    const int32_t tenths = m_font.GetSize().Height();
    initial.setPointSizeF(tenths > 0 ? tenths / 10.0 : 12.0);
    // The dialog selects its style by name, and a name the face lacks ("Normal") selects the
    // face's first style: name the style this weight and slant resolve to.
    initial.setStyleName(QFontInfo(initial).styleName());
    bool ok = false;
    QtBridge::EnterLoop();
    const QFont chosen = QFontDialog::getFont(&ok, initial, QtBridge::GetWidget(m_parent));
    QtBridge::LeaveLoop();
    if (!ok)
        return 0;
    // Keep the program's face name when the user kept the face it maps to.
    if (chosen.family() != QtBridge::MapFaceName(m_font))
        m_font.ChangeName(QtBridge::FromQString(chosen.family()));
    // The dialog shows and returns whole points: a size it was opened with and handed back as
    // shown (10.5 shown as 11) is the caller's own, and stays as it was.
    const int32_t opened = m_font.GetSize().Height();
    const int32_t chosenTenths = int32_t(std::lround(chosen.pointSizeF() * 10));
    if (chosenTenths != int32_t(std::lround(opened / 10.0)) * 10 || opened <= 0)
        m_font.ChangeSize(Size(0, chosenTenths));
    else
        m_font.ChangeSize(Size(0, opened));
    m_font.ChangeWeight(FromQtWeight(chosen.weight()));
    m_font.ChangeItalic(chosen.italic());
    m_font.ChangeUnderline(chosen.underline() ? UNDERLINE_SINGLE : UNDERLINE_NONE);
    m_font.ChangeStrikeout(chosen.strikeOut() ? STRIKEOUT_SINGLE : STRIKEOUT_NONE);
    return 1;
}
