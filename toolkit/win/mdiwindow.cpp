/*
 * Builds the widgets of an MDI child and passes activation between Qt and the MDIApplication. With
 * an MDI area the canvas sits in a QMdiSubWindow, otherwise it is a top-level window itself. The
 * window registers before its widgets exist.
 */
#include "toolkit/win/mdiwindow.h"

#include "toolkit/win/mdiapplication.h"
#include "toolkit/win/qtbridge.h"
#include "toolkit/win/workwindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

MDIApplication* MdiApp()
{
    return dynamic_cast<MDIApplication*>(GetpApp());
}

} // namespace

MDIWindow::MDIWindow(Window* parent, WinBits style) : SysWin(parent, style, NativeTag())
{
    if (MDIApplication* app = MdiApp())
        app->ImplRegister(this);
    auto* frame = dynamic_cast<WorkWindow*>(parent);
    QMdiArea* area = frame ? QtBridge::GetMDIArea(*frame) : nullptr;
    QWidget* client = QtBridge::CreateCanvas(*this, nullptr);
    client->setFocusPolicy(Qt::StrongFocus);
    QWidget* outer = client;
    if (area) {
        // The next place of a cascade of the children shown, wholly in the client area.
        int shown = 0;
        for (const QMdiSubWindow* other : area->subWindowList())
            shown += !other->isHidden() && !other->isMinimized();
        QMdiSubWindow* sub = area->addSubWindow(client);
        // Closing must not delete the subwindow, because this object goes on using it.
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        sub->hide();
        // With 2 children shown, this one takes index 2 in a cascade of 3.
        sub->setGeometry(QtBridge::CascadeSlot(*area, shown + 1, shown));
        outer = sub;
    } else {
        client->setWindowFlags(Qt::Window);
    }
    QtBridge::AttachWidget(*this, outer, client, true);
}

MDIWindow::~MDIWindow()
{
    if (MDIApplication* app = MdiApp())
        app->ImplUnregister(this);
}

bool MDIWindow::IsMDIActivate() const
{
    // ImplActivated sets the flag around both handlers, so the old window still answers true in
    // its Deactivate although the new one is already recorded as active.
    if (m_activating)
        return true;
    const MDIApplication* app = MdiApp();
    return app && app->GetActiveWindow() == this;
}

void MDIWindow::MDIActivate()
{
    auto* sub = qobject_cast<QMdiSubWindow*>(QtBridge::GetWidget(this));
    // Qt reports the change through subWindowActivated, which leads to ImplActivated; without an
    // MDI area that is called directly.
    if (sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
    else if (MDIApplication* app = MdiApp())
        app->ImplActivated(this);
}

void MDIWindow::Maximize()
{
    if (QWidget* w = QtBridge::GetWidget(this))
        w->showMaximized();
}

void MDIWindow::Minimize()
{
    if (QWidget* w = QtBridge::GetWidget(this))
        w->showMinimized();
}

void MDIWindow::Restore()
{
    if (QWidget* w = QtBridge::GetWidget(this))
        w->showNormal();
}

bool MDIWindow::IsMaximized() const
{
    const QWidget* w = QtBridge::GetWidget(this);
    return w && w->isMaximized();
}
