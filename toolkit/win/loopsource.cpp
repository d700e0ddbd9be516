/*
 * Hands links to Qt's event loop, as a queued call or through a socket notifier, so that they run
 * from the loop and not inside the caller.
 */
#include "toolkit/win/loopsource.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QSocketNotifier>

bool PostUserEvent(const Link& link, void* arg)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    // The link is copied into the call, but arg is only a pointer: its target has to live until
    // the loop gets there.
    return QMetaObject::invokeMethod(
        app, [link, arg] { (void)link.Call(arg); }, Qt::QueuedConnection);
}

struct FdWatch::Impl
{
    int fd = -1;
    Link link;
    QPointer<QSocketNotifier> notifier;
};

FdWatch::FdWatch(int fd, const Link& link) : m_impl(std::make_unique<Impl>())
{
    m_impl->fd = fd;
    m_impl->link = link;
    if (!QCoreApplication::instance() || fd < 0)
        return;
    m_impl->notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read);
    // The Impl keeps its address, and the destructor deletes the notifier before the Impl goes.
    Impl* impl = m_impl.get();
    QObject::connect(m_impl->notifier.data(), &QSocketNotifier::activated,
                     [impl] { (void)impl->link.Call(&impl->fd); });
}

FdWatch::~FdWatch()
{
    delete m_impl->notifier.data();
}

void FdWatch::SetEnabled(bool enabled)
{
    if (m_impl->notifier)
        m_impl->notifier->setEnabled(enabled);
}
