/*
 * Runs a message box modally and turns the pressed button into one of the RET_ values. The
 * constructors settle kind, style, title and message, from their arguments or from a message box
 * resource, and Execute reads them when the box runs. Execute first offers the whole box to
 * InteractionHook::Modal and builds a QMessageBox only when the hook declines. One button table
 * then serves to show the buttons, set the default and translate the answer.
 */
#include "toolkit/win/messbox.h"

#include "toolkit/win/application.h"
#include "toolkit/win/interactionhook.h"
#include "toolkit/win/qtbridge.h"
#include "toolkit/win/resource.h"
#include "toolkit/win/window.h"
#include "toolkit/win/workwindow.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

String DefaultTitle()
{
    Application* app = GetpApp();
    if (app && app->GetAppWindow())
        return app->GetAppWindow()->GetText();
    return String();
}

} // namespace

MessBox::MessBox(Window* parent, WinBits style, const String& title, const String& message)
    : m_parent(parent), m_style(style), m_title(title), m_message(message)
{
}

// Starts as kind 0, which stays when the resource is missing; a resource that is found supplies
// its own kind.
MessBox::MessBox(Window* parent, const ResId& id) : MessBox(parent, 0, id)
{
    if (const ResMessBox* res = FindResMessBox(id.GetId()))
        m_kind = res->kind;
}

MessBox::MessBox(Window* parent, uint16_t kind, WinBits style, const String& message)
    : m_parent(parent), m_kind(kind), m_style(style), m_title(DefaultTitle()), m_message(message)
{
}

// Without a resource the member defaults remain: WB_OK, an empty message and the title from
// DefaultTitle.
MessBox::MessBox(Window* parent, uint16_t kind, const ResId& id)
    : m_parent(parent), m_kind(kind), m_resId(id.GetId()), m_title(DefaultTitle())
{
    if (const ResMessBox* res = FindResMessBox(id.GetId())) {
        m_style = res->bits;
        m_message = String(res->text);
        if (res->title)
            m_title = String(res->title);
    }
}

MessBox::~MessBox() = default;

int16_t MessBox::Execute()
{
    ModalRun run;
    run.kind = MODAL_MESSBOX;
    run.resId = m_resId;
    run.boxKind = m_kind;
    run.style = m_style;
    run.title = m_title;
    run.text = m_message;
    run.object = this;
    run.parent = m_parent;
    int16_t result = RET_CANCEL;
    // The result counts only when the hook returns true; otherwise Qt shows the box.
    if (InteractionHook::Modal(run, result))
        return result;
    // QMessageBox is a widget and needs a QApplication. Without one the answer is RET_CANCEL,
    // whatever the buttons.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return RET_CANCEL;

    QMessageBox box(QtBridge::GetWidget(m_parent));
    static const QMessageBox::Icon ICONS[] = {QMessageBox::Information, QMessageBox::Warning,
                                              QMessageBox::Critical, QMessageBox::Question};
    // Kinds of 4 and above would index past the table, so they show the information icon.
    box.setIcon(ICONS[m_kind < 4 ? m_kind : 0]);
    box.setWindowTitle(m_titleIsPath ? QtBridge::PathToQString(m_title)
                                     : QtBridge::ToQString(m_title));
    box.setText(QtBridge::ToQString(m_message));
    struct Button
    {
        WinBits def;
        QMessageBox::StandardButton qt;
        int16_t result;
    };
    std::vector<Button> buttons;
    // The first matching style wins; a style with none of these bits gets a lone OK.
    if (m_style & WB_OK_CANCEL)
        buttons = {{WB_DEF_OK, QMessageBox::Ok, RET_OK},
                   {WB_DEF_CANCEL, QMessageBox::Cancel, RET_CANCEL}};
    else if (m_style & WB_YES_NO)
        buttons = {{WB_DEF_YES, QMessageBox::Yes, RET_YES}, {WB_DEF_NO, QMessageBox::No, RET_NO}};
    else if (m_style & WB_YES_NO_CANCEL)
        buttons = {{WB_DEF_YES, QMessageBox::Yes, RET_YES},
                   {WB_DEF_NO, QMessageBox::No, RET_NO},
                   {WB_DEF_CANCEL, QMessageBox::Cancel, RET_CANCEL}};
    else if (m_style & WB_RETRY_CANCEL)
        buttons = {{WB_DEF_RETRY, QMessageBox::Retry, RET_RETRY},
                   {WB_DEF_CANCEL, QMessageBox::Cancel, RET_CANCEL}};
    else
        buttons = {{WB_DEF_OK, QMessageBox::Ok, RET_OK}};
    QMessageBox::StandardButtons all;
    for (const Button& b : buttons)
        all |= b.qt;
    box.setStandardButtons(all);
    // A default bit for a button that is not in the table has no effect.
    for (const Button& b : buttons)
        if (m_style & b.def)
            box.setDefaultButton(b.qt);
    QtBridge::EnterLoop();
    const int chosen = box.exec();
    QtBridge::LeaveLoop();
    for (const Button& b : buttons)
        if (chosen == b.qt)
            return b.result;
    // Reached when exec returned none of the offered buttons: a box with just Yes and No answers
    // RET_NO, the others RET_CANCEL.
    const bool hasCancel = (m_style & (WB_OK_CANCEL | WB_YES_NO_CANCEL | WB_RETRY_CANCEL)) != 0;
    return hasCancel || !(m_style & WB_YES_NO) ? RET_CANCEL : RET_NO;
}
