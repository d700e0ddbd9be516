#include "toolkit/win/help.h"

#include "toolkit/win/interactionhook.h"
#include "toolkit/win/qtbridge.h"

#include <QApplication>
#include <QPointer>
#include <QTextBrowser>

#include <map>

struct Help::Impl
{
    struct Topic
    {
        String title;
        String text;
    };
    std::map<uint32_t, Topic> topics;
    QPointer<QTextBrowser> window;
};

Help::Help() : m_impl(std::make_unique<Impl>()) {}

Help::~Help()
{
    delete m_impl->window.data();
}

void Help::AddTopic(uint32_t id, const String& title, const String& text)
{
    m_impl->topics[id] = Impl::Topic{title, text};
}

String Help::GetTitle(uint32_t id) const
{
    if (id == HELP_HELPONHELP)
        return String("Using Help");
    const auto it = m_impl->topics.find(id);
    return it != m_impl->topics.end() && id != HELP_INDEX ? it->second.title : String("Contents");
}

String Help::GetText(uint32_t id) const
{
    if (id == HELP_HELPONHELP)
        return String("Choose a topic from the contents to read it. The contents list every "
                      "topic of the program's help.");
    const auto it = m_impl->topics.find(id);
    if (it != m_impl->topics.end() && id != HELP_INDEX)
        return it->second.text;
    String contents;
    for (const auto& [number, topic] : m_impl->topics) {
        (void)number;
        contents += topic.title;
        contents += '\n';
    }
    return contents;
}

bool Help::Start(uint32_t id)
{
    if (InteractionHook::Help(id) || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return true;
    if (!m_impl->window) {
        m_impl->window = new QTextBrowser;
        m_impl->window->setAttribute(Qt::WA_DeleteOnClose, false);
        m_impl->window->resize(480, 360);
    }
    m_impl->window->setWindowTitle(QtBridge::ToQString(GetTitle(id)));
    m_impl->window->setPlainText(QtBridge::ToQString(GetText(id)));
    m_impl->window->show();
    m_impl->window->raise();
    return true;
}
