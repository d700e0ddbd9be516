/*
 * Runs a dialog in a nested Qt event loop and returns the number it was ended with. Execute first
 * offers the run to the interaction hook and enters the loop only if the hook does not answer;
 * EndDialog leaves the result in m_result and closes the Qt dialog. A nested Execute on the same
 * object returns 0.
 */
#include "toolkit/win/modaldialog.h"

#include "toolkit/win/interactionhook.h"
#include "toolkit/win/qtbridge.h"

#include <QApplication>
#include <QDialog>

ModalDialog::ModalDialog(Window* parent, const ResId& id) : Dialog(parent, id, true) {}

ModalDialog::ModalDialog(Window* parent, WinBits style) : Dialog(parent, style, true) {}

ModalDialog::~ModalDialog() = default;

int16_t ModalDialog::Execute()
{
    if (m_inExecute)
        return 0;
    // Clearing the result here keeps a value from an earlier run from being returned for this one.
    m_result = 0;
    ModalRun run;
    run.kind = MODAL_DIALOG;
    run.resId = GetResId();
    run.title = GetText();
    run.object = this;
    run.parent = GetParent();
    int16_t answer = 0;
    m_inExecute = true;
    ImplCentreOnParent();
    if (InteractionHook::Modal(run, answer)) {
        m_inExecute = false;
        return answer;
    }
    QDialog* d = QtBridge::GetDialog(*this);
    if (!d || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        m_inExecute = false;
        return 0;
    }
    CreateUnboundItems();
    QtBridge::EnterLoop();
    const int code = d->exec();
    QtBridge::LeaveLoop();
    m_inExecute = false;
    // Buttons made for unbound items end the Qt dialog directly with their code.
    return m_result != 0 ? m_result : int16_t(code);
}

void ModalDialog::EndDialog(int16_t result)
{
    m_result = result;
    if (QDialog* d = QtBridge::GetDialog(*this))
        if (d->isVisible())
            d->done(result);
}

bool ModalDialog::Close()
{
    EndDialog(0);
    return true;
}
