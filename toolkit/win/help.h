#pragma once
// The program's help: a window of our own with the program's topics.
#include "toolkit/tools/string.h"

#include <cstdint>
#include <memory>

constexpr uint32_t HELP_INDEX = 0xFFFFFFFF;      // the contents page
constexpr uint32_t HELP_HELPONHELP = 0xFFFFFFFE; // how to use the help

/// Help topics by number, shown in a help window. Start with HELP_INDEX shows the contents
/// (every topic's title, in number order), HELP_HELPONHELP a page on using the help, any other
/// number its topic (the contents when the topic is unknown). Every Start goes to the
/// interaction hook first; no window opens when the hook takes it (tests).
class Help
{
public:
    Help();
    virtual ~Help();
    Help(const Help&) = delete;
    Help& operator=(const Help&) = delete;

    void AddTopic(uint32_t id, const String& title, const String& text);
    virtual bool Start(uint32_t id);
    /// The title and text Start(id) shows.
    String GetTitle(uint32_t id) const;
    String GetText(uint32_t id) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
