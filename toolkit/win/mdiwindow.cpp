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
        QMdiSubWindow* sub = area->addSubWindow(client);
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        sub->resize(400, 300);
        sub->hide();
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
    if (m_activating)
        return true;
    const MDIApplication* app = MdiApp();
    return app && app->GetActiveWindow() == this;
}

void MDIWindow::MDIActivate()
{
    auto* sub = qobject_cast<QMdiSubWindow*>(QtBridge::GetWidget(this));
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
