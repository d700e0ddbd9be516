#pragma once
// Work that the message loop picks up for services below the windows: a call posted to run
// soon, and a file descriptor watched for input.
#include "toolkit/tools/link.h"

#include <memory>

/// Calls link with arg once from the message loop, after the events posted before it, also from
/// the nested loops of modal dialogs and message boxes. False (and nothing is called) when no
/// Qt application exists.
bool PostUserEvent(const Link& link, void* arg = nullptr);

/// Calls its link (with the descriptor as an int*) from the message loop whenever the file
/// descriptor has input or was closed by the other side. Watching stops with the object, which
/// does not close the descriptor. Without a Qt application it watches nothing.
class FdWatch
{
public:
    FdWatch(int fd, const Link& link);
    ~FdWatch();
    FdWatch(const FdWatch&) = delete;
    FdWatch& operator=(const FdWatch&) = delete;
    /// Suspends or resumes the watch (a reader that polls the descriptor itself).
    void SetEnabled(bool enabled);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
