#pragma once
// The program's help: a window of our own with the program's topics.
#include "toolkit/tools/string.h"

#include <cstdint>
#include <memory>

constexpr uint32_t HELP_INDEX = 0xFFFFFFFF;      // the contents page
constexpr uint32_t HELP_HELPONHELP = 0xFFFFFFFE; // how to use the help

/// Help topics by number, shown in a help window. Start with HELP_INDEX shows the contents
/// (every topic's title as a link, in number order, and the keywords of the index as links to
/// their topics), HELP_HELPONHELP a page on using the help, any other number its topic (the
/// contents when the topic is unknown). A click on a link, or Return on a link reached with Tab,
/// opens its topic; Back (the button, Backspace or Alt+Left) returns to the page before.
/// Every Start goes to the interaction hook first; no window opens when the hook takes it
/// (tests).
class Help
{
public:
    Help();
    virtual ~Help();
    Help(const Help&) = delete;
    Help& operator=(const Help&) = delete;

    void AddTopic(uint32_t id, const String& title, const String& text);
    /// A keyword of the index for a topic added before; a keyword may lead to several topics.
    void AddKeyword(uint32_t id, const String& keyword);
    virtual bool Start(uint32_t id);
    /// The title and text Start(id) shows.
    String GetTitle(uint32_t id) const;
    String GetText(uint32_t id) const;
    /// A topic's keywords in the order added, separated by "; " ("" when it has none).
    String GetKeywords(uint32_t id) const;
    /// The page the help window shows (a topic, HELP_INDEX or HELP_HELPONHELP); 0 while no
    /// help window is open.
    uint32_t GetShownPage() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
