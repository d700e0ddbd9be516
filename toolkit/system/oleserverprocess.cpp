/*
 * Starts a server program with one end of a socket pair as its fd 3 and wraps the other end in a
 * session. Request encodes a request and sends it without waiting for the answer; Poll, called
 * directly or by the message loop through ReadableHdl, reads frames and passes them on as
 * OleServerEvents under the object's id. A failed send, a closed socket or damaged data ends the
 * session through Lost. Processes that outlive their session are kept in a shared list and reaped
 * later. The two conversion functions at the end must agree on the order of the fields.
 */
#include "toolkit/system/oleserverprocess.h"

#include "toolkit/system/oleframe.h"
#include "toolkit/win/loopsource.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The fd number a server finds its socket at.
constexpr int SERVER_FD = 3;

std::vector<pid_t>& Unreaped()
{
    static std::vector<pid_t> pids;
    return pids;
}

// Called at each start and at the end of each session, so exited servers do not pile up as
// zombies. A pid is kept only while waitpid returns 0 (still running); after an erase the next pid
// moves to index i, so i stays.
void ReapExited()
{
    std::vector<pid_t>& pids = Unreaped();
    for (size_t i = 0; i < pids.size();) {
        int status = 0;
        const pid_t r = waitpid(pids[i], &status, WNOHANG);
        if (r == 0) {
            ++i;
            continue;
        }
        pids.erase(pids.begin() + long(i));
    }
}

std::string ExecutableDirectory()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return std::string();
    std::string exe(path, size_t(n));
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

class ProcessSession : public OleServerSession
{
public:
    // Outside the waits, the message loop reads what the server sends.
    ProcessSession(int fd, pid_t pid, uint32_t objectId)
        : m_fd(fd), m_pid(pid), m_id(objectId),
          m_watch(fd, Link(this, &ProcessSession::ReadableHdl))
    {
    }
    ~ProcessSession() override
    {
        // Before the close: the system may give the same fd number to something else, which the
        // loop must not watch for this session.
        m_watch.SetEnabled(false);
        close(m_fd);
        int status = 0;
        // The server may need a moment to notice the closed socket; its pid is noted instead of
        // blocking here.
        if (waitpid(m_pid, &status, WNOHANG) == 0)
            Unreaped().push_back(m_pid);
        ReapExited();
    }

    OLESTATUS Request(const OleRequest& request) override
    {
        if (!m_alive)
            return OLE_ERROR_NO_ANSWER;
        OleFrame frame;
        OleRequestToFrame(request, frame);
        std::vector<uint8_t> bytes;
        frame.Encode(bytes);
        if (!OleSendAll(m_fd, bytes, OleClientLibrary::GetReplyTimeout())) {
            Lost();
            return OLE_ERROR_NO_ANSWER;
        }
        // Only the sending is finished. The outcome comes later as an OFT_DONE frame with the same
        // sequence number.
        return OLE_WAIT_FOR_RELEASE;
    }

    void Poll(uint32_t waitMs) override
    {
        if (!m_alive)
            return;
        bool open = OleReceive(m_fd, m_reader, waitMs);
        OleFrame frame;
        // Frames that arrived before the socket closed are delivered before Lost runs, so a
        // server's last answer still counts.
        while (m_reader.Next(frame))
            Deliver(frame);
        if (m_reader.IsDamaged())
            open = false;
        if (!open)
            Lost();
    }

    long ReadableHdl(int*)
    {
        // No waiting, since this runs inside the message loop.
        Poll(0);
        return 0;
    }

    bool IsAlive() const override { return m_alive; }
    int GetProcessId() const override { return int(m_pid); }

private:
    // The server is gone: its object is closed (the library ends a pending wait itself).
    void Lost()
    {
        // Cleared before the event, so a Request or Poll made from its handler returns at once.
        // The watch goes off because a closed socket stays readable and would call the handler
        // again and again.
        m_alive = false;
        m_watch.SetEnabled(false);
        OleServerEvents::Closed(m_id);
    }

    void Deliver(const OleFrame& frame)
    {
        switch (frame.type) {
        case OFT_DONE:
            OleServerEvents::Done(m_id, frame.seq, OLESTATUS(frame.Number(0)));
            break;
        case OFT_UPDATE:
            OleServerEvents::Update(m_id, frame.Number(0) != 0, frame.Bytes(0), frame.Bytes(1),
                                    frame.Number(1), frame.Number(2));
            break;
        case OFT_CLOSED:
            // The object is closed but the connection is not: m_alive stays true, and Lost may
            // report Closed once more when the socket ends.
            OleServerEvents::Closed(m_id);
            break;
        default:
            break;
        }
    }

    int m_fd;
    pid_t m_pid;
    uint32_t m_id;
    bool m_alive = true;
    OleFrameReader m_reader;
    // Declared last, so it is built after the members its handler uses and destroyed before them.
    FdWatch m_watch;
};

} // namespace

// With the executable at /opt/app/bin/main, "srv" becomes /opt/app/bin/srv. An empty result means
// there is nothing to start.
std::string OleResolveServerProgram(const std::string& program)
{
    if (program.empty() || program[0] == '/')
        return program;
    const std::string dir = ExecutableDirectory();
    return dir.empty() ? std::string() : dir + "/" + program;
}

OleServerSession* OleStartServerProcess(const std::string& program, uint32_t objectId)
{
    ReapExited();
    const std::string path = OleResolveServerProgram(program);
    if (path.empty() || access(path.c_str(), X_OK) != 0)
        return nullptr;
    int fds[2];
    // Close-on-exec on both ends keeps them out of other programs started from here; a stray copy
    // of an end would hide its closing from the other side.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return nullptr;
    int childFd = fds[1];
    if (childFd == SERVER_FD) {
        // dup2 onto itself would keep the close-on-exec flag.
        childFd = fcntl(fds[1], F_DUPFD_CLOEXEC, SERVER_FD + 1);
        close(fds[1]);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Runs in the child and makes a copy without close-on-exec. If fds[0] is itself 3, only the
    // child's copy of it is replaced.
    posix_spawn_file_actions_adddup2(&actions, childFd, SERVER_FD);
    std::string argv0 = path;
    std::string embedding = "-Embedding";
    std::string fdText = std::to_string(SERVER_FD);
    char* argv[] = {argv0.data(), embedding.data(), fdText.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The server must hold the only copy of its end, or its exit would not show here as end of
    // stream.
    close(childFd);
    if (rc != 0) {
        close(fds[0]);
        return nullptr;
    }
    return new ProcessSession(fds[0], pid, objectId);
}

// A request travels as the frame of the same number.
static_assert(uint16_t(ORQ_CREATE) == OFT_CREATE && uint16_t(ORQ_SETDATA) == OFT_SETDATA &&
              uint16_t(ORQ_SETBOUNDS) == OFT_SETBOUNDS &&
              uint16_t(ORQ_SETHOSTNAMES) == OFT_SETHOSTNAMES &&
              uint16_t(ORQ_DOVERB) == OFT_DOVERB && uint16_t(ORQ_DELETE) == OFT_DELETE);

void OleRequestToFrame(const OleRequest& r, OleFrame& frame)
{
    // Starts from an empty frame, so fields of an earlier use are not sent along.
    frame = OleFrame();
    frame.type = uint16_t(r.type);
    frame.seq = r.seq;
    switch (r.type) {
    case ORQ_CREATE:
        frame.texts = {r.className, r.document, r.objectName};
        frame.numbers = {r.visible ? 1 : 0};
        break;
    case ORQ_SETDATA:
        frame.texts = {r.format, OleFrame::FromBytes(r.data)};
        break;
    case ORQ_SETBOUNDS:
        frame.numbers = {r.bounds.left, r.bounds.top, r.bounds.right, r.bounds.bottom};
        break;
    case ORQ_SETHOSTNAMES:
        frame.texts = {r.clientName, r.hostObjectName};
        break;
    case ORQ_DOVERB:
        frame.numbers = {r.verb, r.show ? 1 : 0, r.takeFocus ? 1 : 0};
        break;
    case ORQ_DELETE:
        break;
    }
}

// Missing numbers read as 0 and missing texts as empty, so a short frame still gives a complete
// request. A type without a case sets only type and seq.
void OleFrameToRequest(const OleFrame& frame, OleRequest& r)
{
    r = OleRequest();
    r.type = OleRequestType(frame.type);
    r.seq = frame.seq;
    switch (frame.type) {
    case OFT_CREATE:
        r.className = frame.Text(0);
        r.document = frame.Text(1);
        r.objectName = frame.Text(2);
        r.visible = frame.Number(0) != 0;
        break;
    case OFT_SETDATA:
        r.format = frame.Text(0);
        r.data = frame.Bytes(1);
        break;
    case OFT_SETBOUNDS:
        // Coordinates travel as 32 bits and are cut to 16: -5 stays -5, but 70000 would become
        // 70000 - 65536 = 4464.
        r.bounds.left = int16_t(frame.Number(0));
        r.bounds.top = int16_t(frame.Number(1));
        r.bounds.right = int16_t(frame.Number(2));
        r.bounds.bottom = int16_t(frame.Number(3));
        break;
    case OFT_SETHOSTNAMES:
        r.clientName = frame.Text(0);
        r.hostObjectName = frame.Text(1);
        break;
    case OFT_DOVERB:
        r.verb = uint16_t(frame.Number(0));
        r.show = frame.Number(1) != 0;
        r.takeFocus = frame.Number(2) != 0;
        break;
    default:
        break;
    }
}
