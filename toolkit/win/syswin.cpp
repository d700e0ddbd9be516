/*
 * Hides a top-level window when it is closed, ends the application if that was its main window,
 * and sets window icons.
 */
#include "toolkit/win/syswin.h"

#include "toolkit/win/application.h"
#include "toolkit/win/bitmap.h"
#include "toolkit/win/qtbridge.h"
#include "toolkit/win/workwindow.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWidget>

SysWin::SysWin(Window* parent, WinBits style, NativeTag tag) : Window(parent, style, tag) {}

SysWin::~SysWin() = default;

bool SysWin::Close()
{
    Hide();
    if (Application* app = GetpApp())
        if (app->GetAppWindow() == this)
            app->Quit();
    return true;
}

void SysWin::ChangeIcon(const ResId& id)
{
    const Bitmap bitmap(id);
    QWidget* w = QtBridge::GetWidget(this);
    // A window without a widget, or an empty bitmap, leaves the present icon alone.
    if (!w || bitmap.IsEmpty())
        return;
    w->setWindowIcon(QIcon(QPixmap::fromImage(QtBridge::ToQImage(bitmap))));
}
