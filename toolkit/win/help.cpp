/*
 * Keeps help topics and index keywords and shows them as generated HTML in one window with a way
 * back. Start asks the interaction hook first, builds the window when there is none, and hands the
 * page number to Show, which notes the page being left and fills the browser. A link carries its
 * topic number in its URL, and a click brings that number back to Show; Back takes its number from
 * the history instead. Pages are generated at each display, so a topic changed later appears the
 * next time its page is shown.
 */
#include "toolkit/win/help.h"

#include "toolkit/win/interactionhook.h"
#include "toolkit/win/qtbridge.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace {

const char* const HELP_ON_HELP_TEXT =
    "The contents list every topic of the program's help, and below them the keywords of the "
    "index.\n\n"
    "To open a topic or a keyword's topic, click it, or move to it with Tab and press "
    "Return.\n"
    "Back (or Backspace) returns to the page shown before; Contents shows the list of topics "
    "again.";

QString Escaped(const String& text)
{
    return QtBridge::ToQString(text).toHtmlEscaped();
}

// The label is inserted as it is, so callers escape it first. Link(12, ...) points to topic:12,
// whose scheme and path the click handler in Build reads back.
QString Link(uint32_t id, const QString& label)
{
    return QStringLiteral("<a href=\"topic:%1\">%2</a>").arg(id).arg(label);
}

// Backspace and Alt+Left, wherever the help window's focus is, go back a page.
class BackKeys : public QObject
{
public:
    explicit BackKeys(QObject* parent, std::function<void()> back)
        : QObject(parent), m_back(std::move(back))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Modifiers are compared exactly, so Ctrl+Backspace or Alt+Shift+Left still reaches the
        // widget. A handled key returns true, which keeps the browser's own Alt+Left handling from
        // running as well.
        const bool alt = key->modifiers() == Qt::AltModifier;
        if ((key->key() == Qt::Key_Backspace && key->modifiers() == Qt::NoModifier) ||
            (key->key() == Qt::Key_Left && alt) || key->key() == Qt::Key_Back) {
            m_back();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_back;
};

} // namespace

struct Help::Impl
{
    struct Topic
    {
        String title;
        String text;
    };
    std::map<uint32_t, Topic> topics;
    std::vector<std::pair<String, uint32_t>> keywords; // keyword, topic
    // A QPointer turns null when its widget is destroyed; Start then builds a new window and the
    // destructor has nothing to delete.
    QPointer<QWidget> window;
    QPointer<QTextBrowser> browser;
    QPointer<QPushButton> back;
    // 0 stands for no page yet, and Show does not put it on the history.
    uint32_t shown = 0;
    std::vector<uint32_t> history; // the pages shown before, the last one last

    // The two special numbers do not count as topics even if AddTopic was given them, so their
    // built-in pages stay in place.
    bool IsTopic(uint32_t id) const
    {
        return id != HELP_INDEX && id != HELP_HELPONHELP && topics.count(id) != 0;
    }
    QString ContentsHtml() const;
    QString PageHtml(uint32_t id, const Help& help) const;
    void Build(Help& help);
    void Show(uint32_t id, bool remember, const Help& help);
    void Back(const Help& help);
};

// The topics as links, then the index: each keyword leads to its topic, or names the titles
// of its topics as links when there are several.
QString Help::Impl::ContentsHtml() const
{
    QString html = QStringLiteral("<h2>Contents</h2><p>");
    for (const auto& [id, topic] : topics)
        html += Link(id, Escaped(topic.title)) + QStringLiteral("<br>");
    html += QStringLiteral("</p>");
    if (keywords.empty())
        return html;
    std::vector<std::pair<String, uint32_t>> sorted = keywords;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return QtBridge::ToQString(a.first).compare(QtBridge::ToQString(b.first),
                                                    Qt::CaseInsensitive) < 0;
    });
    html += QStringLiteral("<h3>Keywords</h3><p>");
    // Each round handles the run from i to end that shares one keyword. Sorted as Font, Font,
    // Print, the first run is 0 to 2 and lists two topic titles; the second is 2 to 3 and links
    // the keyword itself.
    for (size_t i = 0; i < sorted.size();) {
        size_t end = i;
        while (end < sorted.size() && sorted[end].first == sorted[i].first)
            ++end;
        if (end - i == 1) {
            html += Link(sorted[i].second, Escaped(sorted[i].first));
        } else {
            html += Escaped(sorted[i].first) + QStringLiteral(": ");
            for (size_t k = i; k < end; ++k) {
                // The result needs no check: AddKeyword accepts only known topics, and topics are
                // not removed.
                const auto it = topics.find(sorted[k].second);
                html += (k > i ? QStringLiteral(", ") : QString()) +
                        Link(sorted[k].second, Escaped(it->second.title));
            }
        }
        html += QStringLiteral("<br>");
        i = end;
    }
    return html + QStringLiteral("</p>");
}

QString Help::Impl::PageHtml(uint32_t id, const Help& help) const
{
    if (id != HELP_HELPONHELP && !IsTopic(id))
        return ContentsHtml();
    // One arg call fills in both strings, so a %2 inside a title is not replaced by the text. The
    // pre style keeps the line breaks and spacing of the plain text.
    QString html = QStringLiteral("<h2>%1</h2><p style=\"white-space: pre\">%2</p>")
                       .arg(Escaped(help.GetTitle(id)), Escaped(help.GetText(id)));
    const String keywords = help.GetKeywords(id);
    if (!keywords.IsEmpty())
        html += QStringLiteral("<p><i>Keywords: %1</i></p>").arg(Escaped(keywords));
    return html;
}

// The handlers refer to this Impl and to help without owning them. That holds because the Help
// destructor deletes the window, and its connections with it, while both still exist.
void Help::Impl::Build(Help& help)
{
    window = new QWidget;
    window->resize(700, 480); // the document's lines are at most 80 characters
    auto* contents = new QPushButton(QStringLiteral("&Contents"), window);
    back = new QPushButton(QStringLiteral("&Back"), window);
    browser = new QTextBrowser(window);
    browser->setObjectName(QStringLiteral("HelpText"));
    // Otherwise the browser would try to load topic:12 as a document itself; now it only reports
    // the click.
    browser->setOpenLinks(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(window);
    layout->addLayout(buttons);
    layout->addWidget(browser);
    QObject::connect(browser, &QTextBrowser::anchorClicked, window, [this, &help](const QUrl& url) {
        bool ok = false;
        const uint32_t id = url.path().toUInt(&ok);
        if (url.scheme() == QStringLiteral("topic") && ok)
            Show(id, true, help);
    });
    QObject::connect(contents, &QPushButton::clicked, window,
                     [this, &help] { Show(HELP_INDEX, true, help); });
    QObject::connect(back, &QPushButton::clicked, window, [this, &help] { Back(help); });
    auto* keys = new BackKeys(window, [this, &help] { Back(help); });
    for (QWidget* w : {static_cast<QWidget*>(browser), static_cast<QWidget*>(contents),
                       static_cast<QWidget*>(back)})
        w->installEventFilter(keys);
}

void Help::Impl::Show(uint32_t id, bool remember, const Help& help)
{
    // Unknown numbers become HELP_INDEX before the history is touched, so asking for one from the
    // contents page adds no entry.
    if (!IsTopic(id) && id != HELP_HELPONHELP)
        id = HELP_INDEX;
    // Going from topic 3 to 5 stores 3, while showing 5 again stores nothing.
    if (remember && shown != 0 && shown != id)
        history.push_back(shown);
    shown = id;
    window->setWindowTitle(QtBridge::ToQString(help.GetTitle(id)));
    browser->setHtml(PageHtml(id, help));
    back->setEnabled(!history.empty());
    window->show();
    window->raise();
    window->activateWindow();
    browser->setFocus();
}

void Help::Impl::Back(const Help& help)
{
    if (history.empty())
        return;
    const uint32_t id = history.back();
    history.pop_back();
    // With remember set, the page being left would go onto the history and Back would swing
    // between two pages.
    Show(id, false, help);
}

Help::Help() : m_impl(std::make_unique<Impl>()) {}

Help::~Help()
{
    delete m_impl->window.data();
}

void Help::AddTopic(uint32_t id, const String& title, const String& text)
{
    // Adding a number again replaces its title and text; its keywords stay.
    m_impl->topics[id] = Impl::Topic{title, text};
}

void Help::AddKeyword(uint32_t id, const String& keyword)
{
    if (!keyword.IsEmpty() && m_impl->IsTopic(id))
        m_impl->keywords.emplace_back(keyword, id);
}

String Help::GetTitle(uint32_t id) const
{
    if (id == HELP_HELPONHELP)
        return String("Using Help");
    return m_impl->IsTopic(id) ? m_impl->topics.at(id).title : String("Contents");
}

String Help::GetText(uint32_t id) const
{
    if (id == HELP_HELPONHELP)
        return String(HELP_ON_HELP_TEXT);
    if (m_impl->IsTopic(id))
        return m_impl->topics.at(id).text;
    String contents;
    for (const auto& [number, topic] : m_impl->topics) {
        (void)number;
        contents += topic.title;
        contents += '\n';
    }
    return contents;
}

String Help::GetKeywords(uint32_t id) const
{
    String all;
    for (const auto& [keyword, topic] : m_impl->keywords) {
        if (topic != id)
            continue;
        if (!all.IsEmpty())
            all += "; ";
        all += keyword;
    }
    return all;
}

uint32_t Help::GetShownPage() const
{
    // Closing the window merely hides it, so visibility has to be tested as well as existence.
    return m_impl->window && m_impl->window->isVisible() ? m_impl->shown : 0;
}

bool Help::Start(uint32_t id)
{
    // Widgets need a QApplication; without one the request counts as handled and no window is
    // made.
    if (InteractionHook::Help(id) || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return true;
    if (!m_impl->window)
        m_impl->Build(*this);
    if (!m_impl->window->isVisible()) {
        // A help window opened anew starts its way back here.
        m_impl->history.clear();
        // Keeps Show from storing the page that was open before the window was closed.
        m_impl->shown = 0;
    }
    m_impl->Show(id, true, *this);
    return true;
}
