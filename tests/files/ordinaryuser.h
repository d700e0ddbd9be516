#pragma once
// File access with the rights of an ordinary user, also when the tests run as root (whose
// rights would write into any folder and any file).
#include <sys/fsuid.h>
#include <unistd.h>

namespace filetest {

/// Until the end of the scope this thread reaches files as the user "nobody" when it runs as
/// root; otherwise nothing changes. Only the file system identity changes (setfsuid), so the
/// files a test prepares must be reachable by such a user.
class OrdinaryUser
{
public:
    OrdinaryUser()
    {
        if (geteuid() != 0)
            return;
        (void)setfsgid(NOBODY);
        (void)setfsuid(NOBODY);
        m_changed = true;
    }
    ~OrdinaryUser()
    {
        if (!m_changed)
            return;
        (void)setfsuid(0);
        (void)setfsgid(0);
    }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

private:
    static constexpr unsigned NOBODY = 65534;
    bool m_changed = false;
};

} // namespace filetest
