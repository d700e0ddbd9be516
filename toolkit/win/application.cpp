/*
 * Connects the toolkit's timers, idle handlers and accelerator keys to Qt's event loop, and holds
 * the application-wide settings. Execute runs one QEventLoop between EnterLoop and LeaveLoop;
 * g_loopDepth counts the running loops, and the driver fires timers and idle handlers only while
 * it is above zero. The driver is made on demand once a QApplication exists, and a change of the
 * timer queue makes it compute its next wake-up again. Font and wait state are stored even without
 * a QApplication; only their effect on the screen needs one.
 */
#include "toolkit/win/application.h"

#include "toolkit/tools/international.h"
#include "toolkit/win/keyevent.h"
#include "toolkit/win/messbox.h"
#include "toolkit/win/outputdevice.h"
#include "toolkit/win/qtbridge.h"
#include "toolkit/win/timer.h"
#include "toolkit/win/workwindow.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

Application* g_app = nullptr;
int g_loopDepth = 0;
// The native-delivery depths that the running loops interrupted, innermost last.
std::vector<int> g_savedNativeDepths;

struct IdleEntry
{
    Link link;
    uint16_t priority;
};

// Drives timers and idle handlers from Qt's event loop, and catches accelerator keys before
// the focused widget sees them.
class LoopDriver : public QObject
{
public:
    LoopDriver()
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { OnTimer(); });
        m_idle.setSingleShot(true);
        QObject::connect(&m_idle, &QTimer::timeout, [this] { OnIdle(); });
        if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
            QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, this,
                             [this] { OnAboutToBlock(); });
        // Started here because elapsed() is only defined on a started timer, and OnAboutToBlock
        // may come before the first idle run.
        m_sinceIdle.start();
        qApp->installEventFilter(this);
    }

    void Rearm()
    {
        const int64_t ms = Timer::GetMsUntilNextDue();
        if (ms < 0) {
            m_timer.stop();
            return;
        }
        // The cap keeps the delay within int; 1 << 30 ms is about 12 days. After an early wake-up
        // OnTimer arms the timer again for the rest.
        m_timer.start(int(std::min<int64_t>(ms, 1 << 30)));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnTimer()
    {
        if (g_loopDepth > 0)
            Timer::FireDueTimers();
        Rearm();
    }
    void OnAboutToBlock()
    {
        if (g_loopDepth == 0 || m_idle.isActive() || !g_app)
            return;
        // Idle runs start at least 100 ms apart: 30 ms after the last one the wait is 70, after
        // 250 ms it is 0.
        const qint64 wait = std::max<qint64>(0, 100 - m_sinceIdle.elapsed());
        m_idle.start(int(wait));
    }
    void OnIdle()
    {
        // Restarted before the handlers run, so the 100 ms count from the start of a run, not from
        // its end.
        m_sinceIdle.restart();
        if (g_loopDepth > 0 && g_app)
            g_app->RunIdleHandlers();
    }

    QTimer m_timer;
    QTimer m_idle;
    QElapsedTimer m_sinceIdle;
};

// Owned by qApp. The QPointer turns null when the driver is deleted, so a later EnsureLoopDriver
// can make a new one.
QPointer<LoopDriver> g_driver;

void OnTimerQueueChanged()
{
    // A new driver arms itself, so only an existing one needs Rearm here.
    if (g_driver)
        g_driver->Rearm();
    else if (qApp)
        QtBridge::EnsureLoopDriver();
}

bool LoopDriver::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !g_app || !watched->isWidgetType())
        return false;
    MenuBar* bar = g_app->GetAppMenu();
    WorkWindow* frame = g_app->GetAppWindow();
    QWidget* frameWidget = QtBridge::GetWidget(frame);
    auto* widget = static_cast<QWidget*>(watched);
    // Accelerators work only for keys sent to a widget of the application window, and not while a
    // modal dialog is open. Returning false lets the key go on to the widget; a true from
    // DispatchAccelerator swallows it.
    if (!bar || !frameWidget || QApplication::activeModalWidget() ||
        widget->window() != frameWidget)
        return false;
    KeyEvent key;
    if (!QtBridge::ToKeyEvent(*static_cast<QKeyEvent*>(event), key))
        return false;
    return QtBridge::DispatchAccelerator(bar, key);
}

} // namespace

void QtBridge::EnterLoop()
{
    ++g_loopDepth;
    // The loop starts with native depth 0 and the interrupted depth is saved: with depth 1 on
    // entry, 1 is pushed and LeaveLoop sets it back. Each EnterLoop therefore needs its LeaveLoop,
    // in nested order.
    g_savedNativeDepths.push_back(ExchangeNativeDepth(0));
    EnsureLoopDriver();
}

void QtBridge::LeaveLoop()
{
    --g_loopDepth;
    if (!g_savedNativeDepths.empty()) {
        (void)ExchangeNativeDepth(g_savedNativeDepths.back());
        g_savedNativeDepths.pop_back();
    }
}

int QtBridge::GetLoopDepth()
{
    return g_loopDepth;
}

void QtBridge::EnsureLoopDriver()
{
    if (g_driver || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    auto* driver = new LoopDriver;
    driver->setParent(qApp);
    g_driver = driver;
    // Timers queued before the driver existed are picked up here.
    driver->Rearm();
}

// The window, menu and help pointers are borrowed: nothing here deletes them, so their owners must
// keep them alive while they are set.
struct Application::Impl
{
    WorkWindow* appWindow = nullptr;
    Font appFont;
    MenuBar* appMenu = nullptr;
    Help* help = nullptr;
    uint16_t helpMode = 0;
    International international;
    std::vector<IdleEntry> idle;
    std::vector<std::string> words;
    bool wait = false;
    // Points at the local loop of Execute and is null outside it; Quit and IsInExecute rely on
    // that.
    QEventLoop* loop = nullptr;
};

Application* GetpApp()
{
    return g_app;
}

Application::Application() : m_impl(std::make_unique<Impl>())
{
    g_app = this;
    Timer::SetQueueChangedHook(&OnTimerQueueChanged);
}

Application::~Application()
{
    // If another object has registered itself since, its entry must stay.
    if (g_app == this)
        g_app = nullptr;
}

void Application::Main(int, char*[]) {}

void Application::Exception(uint16_t code)
{
    Abort(String("Toolkit exception ") + String(int32_t(code)));
}

// ---- Loop ---------------------------------------------------------------------------------

void Application::Execute()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || m_impl->loop)
        return;
    QEventLoop loop;
    m_impl->loop = &loop;
    // Must come before exec: at depth 0 the driver's OnTimer fires nothing.
    QtBridge::EnterLoop();
    Timer::FireDueTimers();
    loop.exec();
    QtBridge::LeaveLoop();
    m_impl->loop = nullptr;
}

void Application::Quit()
{
    if (m_impl->loop)
        m_impl->loop->quit();
}

bool Application::IsInExecute() const
{
    return m_impl->loop != nullptr;
}

void Application::Reschedule()
{
    if (QCoreApplication::instance()) {
        QtBridge::EnsureLoopDriver();
        // Called from a button's click, the events in between still go to the handlers.
        const int nativeDepth = QtBridge::ExchangeNativeDepth(0);
        // Handles the pending events without waiting for new ones; sendPostedEvents then delivers
        // what is still posted.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
        (void)QtBridge::ExchangeNativeDepth(nativeDepth);
    }
    // Fires even without Qt or a running loop, unlike the driver's OnTimer.
    Timer::FireDueTimers();
}

void Application::Wait(bool wait)
{
    // Qt keeps override cursors on a stack, so a repeated Wait(true) must not push a second one
    // that a single Wait(false) would leave behind.
    if (wait == m_impl->wait)
        return;
    m_impl->wait = wait;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (wait)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QApplication::restoreOverrideCursor();
}

bool Application::IsWait() const
{
    return m_impl->wait;
}

void Application::Abort(const String& text)
{
    // stderr comes first so that the text is out even if the box cannot be shown. The flush is
    // needed because _Exit need not write buffered output; it also runs no destructors or atexit
    // handlers.
    std::fprintf(stderr, "%s\n", text.GetStr());
    std::fflush(stderr);
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        ErrorBox box(nullptr, WB_OK, text);
        (void)box.Execute();
    }
    std::_Exit(1);
}

// ---- Application-wide objects -------------------------------------------------------------

WorkWindow* Application::GetAppWindow() const
{
    return m_impl->appWindow;
}

void Application::SetAppWindow(WorkWindow* window)
{
    m_impl->appWindow = window;
}

void Application::ChangeAppFont(const Font& font)
{
    m_impl->appFont = font;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    const QFont q = QtBridge::ToScreenQFont(font);
    QApplication::setFont(q);
    // Dialog units as the desktop computed them: a quarter of the average width of the 52
    // letters (rounded) and an eighth of the font's height.
    const QFontMetrics fm(q);
    const int letters = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // letters / 26 is about twice the average width, so adding 1 and halving rounds it: 338 gives
    // 13, then 7. The whole width and height are passed here, not the quarter and the eighth.
    OutputDevice::SetAppFontMetric((letters / 26 + 1) / 2, fm.height());
}

const Font& Application::GetAppFont() const
{
    return m_impl->appFont;
}

MenuBar* Application::ChangeAppMenu(MenuBar* menu)
{
    MenuBar* old = m_impl->appMenu;
    m_impl->appMenu = menu;
    // The driver's event filter is what finds the accelerator keys, so a menu needs it even while
    // no application window is set and the bar is only stored.
    QtBridge::EnsureLoopDriver();
    if (m_impl->appWindow)
        m_impl->appWindow->ShowMenuBar(menu);
    return old;
}

MenuBar* Application::GetAppMenu() const
{
    return m_impl->appMenu;
}

Help* Application::ChangeHelp(Help* help)
{
    Help* old = m_impl->help;
    m_impl->help = help;
    return old;
}

Help* Application::GetHelp() const
{
    return m_impl->help;
}

void Application::EnableHelp(uint16_t mode)
{
    m_impl->helpMode = mode;
}

uint16_t Application::GetHelpMode() const
{
    return m_impl->helpMode;
}

void Application::EnableSVLook()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setStyle(QtBridge::CreateStyle());
}

const International& Application::GetAppInternational() const
{
    return m_impl->international;
}

void Application::ChangeAppInternational(const International& international)
{
    m_impl->international = international;
}

// ---- Idle handlers ------------------------------------------------------------------------

bool Application::InsertIdleHdl(const Link& link, uint16_t priority)
{
    if (!link.IsSet())
        return false;
    auto& idle = m_impl->idle;
    // The new entry goes before the first one with a higher number, so equal priorities keep the
    // order they were added: 3 into 1, 3, 5 lands between 3 and 5.
    const auto at = std::find_if(idle.begin(), idle.end(),
                                 [&](const IdleEntry& e) { return e.priority > priority; });
    idle.insert(at, IdleEntry{link, priority});
    QtBridge::EnsureLoopDriver();
    return true;
}

void Application::RemoveIdleHdl(const Link& link)
{
    auto& idle = m_impl->idle;
    // Removes every entry with this link, whatever its priority; InsertIdleHdl accepts duplicates.
    idle.erase(std::remove_if(idle.begin(), idle.end(),
                              [&](const IdleEntry& e) { return e.link == link; }),
               idle.end());
}

uint32_t Application::RunIdleHandlers()
{
    // A handler may add or remove handlers: call a copy.
    const std::vector<IdleEntry> copy = m_impl->idle;
    // A handler removed during the run is still called if its turn is yet to come, and one added
    // waits for the next run.
    for (const IdleEntry& e : copy)
        e.link.Call(this);
    return uint32_t(copy.size());
}

// ---- Command line -------------------------------------------------------------------------

void Application::SetCommandLine(int argc, char* argv[])
{
    m_impl->words.clear();
    // The words are copied, so argv need not outlive the call. A null entry ends the list early.
    for (int i = 0; i < argc && argv && argv[i]; ++i)
        m_impl->words.emplace_back(argv[i]);
}

uint16_t Application::GetCommandLineParamCount() const
{
    return uint16_t(m_impl->words.size());
}

String Application::GetCommandLineParam(uint16_t index) const
{
    return index < m_impl->words.size() ? String(m_impl->words[index].c_str()) : String();
}
