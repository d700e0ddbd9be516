#include "toolkit/win/mdiapplication.h"

#include "toolkit/win/mdiwindow.h"
#include "toolkit/win/qtbridge.h"
#include "toolkit/win/workwindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

#include <algorithm>

namespace {

QMdiArea* AreaOf(MDIApplication& app)
{
    auto* frame = app.GetAppWindow();
    return frame ? QtBridge::GetMDIArea(*frame) : nullptr;
}

// The visible, not minimised children in creation order, with the client area's size.
std::vector<QMdiSubWindow*> Arrangeable(MDIApplication& app)
{
    std::vector<QMdiSubWindow*> subs;
    for (uint16_t i = 0; i < app.GetWindowCount(); ++i)
        if (auto* sub = qobject_cast<QMdiSubWindow*>(QtBridge::GetWidget(app.GetWindow(i))))
            if (!sub->isHidden() && !sub->isMinimized())
                subs.push_back(sub);
    return subs;
}

// Windows cascade a title bar apart.
int CascadeStep(const QMdiArea& area)
{
    return std::max(8, area.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &area));
}

void ArrangeInLine(MDIApplication& app, bool horizontal)
{
    QMdiArea* area = AreaOf(app);
    const std::vector<QMdiSubWindow*> subs = Arrangeable(app);
    if (!area || subs.empty())
        return;
    const QSize size = area->viewport()->size();
    const int n = int(subs.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* sub = subs[size_t(i)];
        sub->showNormal();
        if (horizontal) {
            const int h = size.height() / n;
            sub->setGeometry(0, i * h, size.width(), i == n - 1 ? size.height() - i * h : h);
        } else {
            const int w = size.width() / n;
            sub->setGeometry(i * w, 0, i == n - 1 ? size.width() - i * w : w, size.height());
        }
    }
}

} // namespace

MDIApplication::MDIApplication() = default;
MDIApplication::~MDIApplication() = default;

MDIWindow* MDIApplication::GetActiveWindow() const
{
    return m_active;
}

uint16_t MDIApplication::GetWindowCount() const
{
    return uint16_t(std::min<size_t>(m_windows.size(), 0xFFFF));
}

MDIWindow* MDIApplication::GetWindow(uint16_t index) const
{
    return index < m_windows.size() ? m_windows[index] : nullptr;
}

PopupMenu* MDIApplication::ChangeMDIMenu(PopupMenu* menu)
{
    PopupMenu* old = m_mdiMenu;
    m_mdiMenu = menu;
    return old;
}

PopupMenu* MDIApplication::GetMDIMenu() const
{
    return m_mdiMenu;
}

// Window index of count cascaded ones: each a step further right and down than the one
// before, all of one size that leaves room for the steps but keeps at least two thirds of the
// client area; when the steps run out they start again at the top left.
QRect QtBridge::CascadeSlot(const QMdiArea& area, int count, int index)
{
    const QSize room = area.viewport()->size();
    const int step = CascadeStep(area);
    const int steps = std::max(0, count - 1);
    const int width = std::max(room.width() - steps * step, room.width() * 2 / 3);
    const int height = std::max(room.height() - steps * step, room.height() * 2 / 3);
    const int cycle =
        std::max(1, std::min(room.width() - width, room.height() - height) / step + 1);
    const int offset = (index % cycle) * step;
    return QRect(offset, offset, width, height);
}

void MDIApplication::Cascade()
{
    QMdiArea* area = AreaOf(*this);
    std::vector<QMdiSubWindow*> subs = Arrangeable(*this);
    if (!area || subs.empty())
        return;
    // The active window comes last, in front of the others.
    QMdiSubWindow* active = area->activeSubWindow();
    const auto it = std::find(subs.begin(), subs.end(), active);
    if (it != subs.end())
        std::rotate(it, it + 1, subs.end());
    const int count = int(subs.size());
    for (int i = 0; i < count; ++i) {
        subs[size_t(i)]->showNormal();
        subs[size_t(i)]->setGeometry(QtBridge::CascadeSlot(*area, count, i));
        subs[size_t(i)]->raise();
    }
}

void MDIApplication::Tile()
{
    if (QMdiArea* area = AreaOf(*this))
        area->tileSubWindows();
}

void MDIApplication::Horizontal()
{
    ArrangeInLine(*this, true);
}

void MDIApplication::Vertical()
{
    ArrangeInLine(*this, false);
}

void MDIApplication::Arrange()
{
    QMdiArea* area = AreaOf(*this);
    if (!area)
        return;
    // Minimised children in a row along the bottom of the client area.
    int x = 0;
    const int bottom = area->viewport()->height();
    for (MDIWindow* w : m_windows)
        if (auto* sub = qobject_cast<QMdiSubWindow*>(QtBridge::GetWidget(w)))
            if (sub->isMinimized()) {
                sub->move(x, bottom - sub->height());
                x += sub->width();
            }
}

bool MDIApplication::CloseAll()
{
    const std::vector<MDIWindow*> copy = m_windows;
    for (MDIWindow* w : copy) {
        // A Close may delete other windows too.
        if (std::find(m_windows.begin(), m_windows.end(), w) == m_windows.end())
            continue;
        if (!w->Close())
            return false;
    }
    return true;
}

void MDIApplication::ImplRegister(MDIWindow* window)
{
    m_windows.push_back(window);
    if (QMdiArea* area = AreaOf(*this)) {
        if (!area->property("tkconnected").toBool()) {
            area->setProperty("tkconnected", true);
            QObject::connect(area, &QMdiArea::subWindowActivated, area, [this](QMdiSubWindow* sub) {
                if (!sub)
                    return; // the application lost the activation; the child stays active
                if (auto* w = dynamic_cast<MDIWindow*>(QtBridge::GetWindow(sub->widget())))
                    ImplActivated(w);
            });
        }
    }
}

void MDIApplication::ImplUnregister(MDIWindow* window)
{
    m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), window), m_windows.end());
    if (m_active == window)
        m_active = nullptr;
}

void MDIApplication::ImplActivated(MDIWindow* window)
{
    if (window == m_active ||
        std::find(m_windows.begin(), m_windows.end(), window) == m_windows.end())
        return;
    MDIWindow* old = m_active;
    m_active = window;
    if (old) {
        old->m_activating = true;
        old->Deactivate();
        old->m_activating = false;
    }
    // Deactivate may have activated or deleted others.
    if (m_active != window)
        return;
    window->m_activating = true;
    window->Activate();
    window->m_activating = false;
    if (m_active == window && !window->IsChild(Window::GetFocusWindow()))
        window->GrabFocus();
}
