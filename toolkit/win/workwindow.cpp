/*
 * Builds a frame on a QMainWindow whose central widget is the canvas that holds the frame's output
 * and children. A parentless frame registers as the application window if there is none yet, and
 * its destructor withdraws that. The MDI area is made on first request inside the canvas, and
 * ChildGeometryChanged fits it to the space GetMDIClientRect finds between the edge bars.
 */
#include "toolkit/win/workwindow.h"

#include "toolkit/win/application.h"
#include "toolkit/win/menu.h"
#include "toolkit/win/qtbridge.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QPointer>

struct WorkWindow::Impl
{
    QMainWindow* main = nullptr;
    QWidget* client = nullptr;
    // Becomes null by itself if Qt deletes the area; GetMDIArea then makes a new one.
    QPointer<QMdiArea> mdi;
    MenuBar* menuBar = nullptr;
};

WorkWindow::WorkWindow(Window* parent, WinBits style)
    : SysWin(parent, style, NativeTag()), m_impl(std::make_unique<Impl>())
{
    auto* main = new QMainWindow(parent ? QtBridge::GetWidget(parent) : nullptr);
    if (parent)
        main->setWindowFlags(Qt::Window);
    main->setContextMenuPolicy(Qt::NoContextMenu);
    QWidget* client = QtBridge::CreateCanvas(*this, main);
    main->setCentralWidget(client);
    main->resize(640, 480);
    // Must be set before ShowMenuBar runs below, which reaches the menu line through it.
    m_impl->main = main;
    m_impl->client = client;
    QtBridge::AttachWidget(*this, main, client, true);
    if (Application* app = GetpApp())
        if (!parent && !app->GetAppWindow()) {
            app->SetAppWindow(this);
            if (app->GetAppMenu())
                ShowMenuBar(app->GetAppMenu());
        }
}

WorkWindow::~WorkWindow()
{
    if (Application* app = GetpApp())
        if (app->GetAppWindow() == this)
            app->SetAppWindow(nullptr);
}

void WorkWindow::Maximize()
{
    m_impl->main->showMaximized();
    QtBridge::ChildGeometryChanged(*this);
}

void WorkWindow::Minimize()
{
    m_impl->main->showMinimized();
}

void WorkWindow::Restore()
{
    m_impl->main->showNormal();
}

bool WorkWindow::IsMaximized() const
{
    return m_impl->main->isMaximized();
}

bool WorkWindow::IsMinimized() const
{
    return m_impl->main->isMinimized();
}

void WorkWindow::ShowMenuBar(MenuBar* bar)
{
    m_impl->menuBar = bar;
    QtBridge::FillMenuBar(m_impl->main->menuBar(), bar);
    m_impl->main->menuBar()->setVisible(bar != nullptr);
}

// With a 640x480 output area, a full-width child at y 0 of height 28 and another at y 460 of
// height 20 leave top 28, bottom 460 and a height of 432. Children narrower than half the area are
// ignored.
Rectangle WorkWindow::GetMDIClientRect() const
{
    const Size out = GetOutputSizePixel();
    int32_t top = 0;
    int32_t bottom = out.Height();
    for (uint16_t i = 0; i < GetChildCount(); ++i) {
        const Window* child = GetChild(i);
        const QWidget* w = QtBridge::GetWidget(child);
        if (!w || w->parentWidget() != m_impl->client || w->isHidden() ||
            w->width() < out.Width() / 2)
            continue;
        if (w->y() <= 0)
            top = std::max(top, w->y() + w->height());
        else if (w->y() + w->height() >= out.Height())
            bottom = std::min(bottom, int32_t(w->y()));
    }
    // Bars that meet or overlap give height 0, not a negative one.
    return Rectangle(Point(0, top), Size(out.Width(), std::max(0, bottom - top)));
}

void QtBridge::ChildGeometryChanged(Window& parent)
{
    auto* frame = dynamic_cast<WorkWindow*>(&parent);
    if (!frame || !frame->m_impl->mdi)
        return;
    const Rectangle r = frame->GetMDIClientRect();
    frame->m_impl->mdi->setGeometry(r.Left(), r.Top(), r.GetWidth(), r.GetHeight());
}

QMdiArea* QtBridge::GetMDIArea(WorkWindow& frame)
{
    if (!frame.m_impl->mdi) {
        auto* area = new QMdiArea(frame.m_impl->client);
        area->setBackground(QBrush(QColor(128, 128, 128)));
        // Stored before ChildGeometryChanged, which returns early while this pointer is null.
        frame.m_impl->mdi = area;
        area->show();
        ChildGeometryChanged(frame);
    }
    return frame.m_impl->mdi;
}
