/*
 * Turns frames into bytes and back and moves them over a stream socket, which may split or join
 * them at any point. Encode writes a length and a body, and OleSendAll pushes them out under one
 * deadline. On the receiving side OleReceive drains the socket into an OleFrameReader, whose Next
 * cuts out complete frames and has Decode read them. One read can bring several frames, so Next is
 * to be called until it returns false.
 */
#include "toolkit/system/oleframe.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// Reads little-endian values within [pos, end); false when they do not fit.
class Cursor
{
public:
    Cursor(const uint8_t* p, size_t size) : m_p(p), m_left(size) {}
    bool U8(uint8_t& v)
    {
        if (m_left < 1)
            return false;
        v = *m_p++;
        --m_left;
        return true;
    }
    bool U16(uint16_t& v)
    {
        uint32_t w;
        if (!Bytes(2, w))
            return false;
        v = uint16_t(w);
        return true;
    }
    bool U32(uint32_t& v) { return Bytes(4, v); }
    bool Text(uint32_t length, std::string& text)
    {
        if (length > m_left)
            return false;
        text.assign(reinterpret_cast<const char*>(m_p), length);
        m_p += length;
        m_left -= length;
        return true;
    }
    size_t Left() const { return m_left; }

private:
    // Checks the size first, so a failed read leaves v and the position as they were. The lowest
    // byte comes first: 2C 01 gives 0x2C | 0x01 << 8 = 300.
    bool Bytes(int n, uint32_t& v)
    {
        if (m_left < size_t(n))
            return false;
        v = 0;
        for (int i = 0; i < n; ++i)
            v |= uint32_t(m_p[i]) << (8 * i);
        m_p += n;
        m_left -= size_t(n);
        return true;
    }
    const uint8_t* m_p;
    size_t m_left;
};

bool Decode(const uint8_t* p, size_t size, OleFrame& frame)
{
    Cursor in(p, size);
    uint8_t count = 0;
    if (!in.U16(frame.type) || !in.U32(frame.seq) || !in.U8(count))
        return false;
    frame.numbers.clear();
    frame.texts.clear();
    for (uint8_t i = 0; i < count; ++i) {
        uint32_t v;
        if (!in.U32(v))
            return false;
        frame.numbers.push_back(int32_t(v));
    }
    if (!in.U8(count))
        return false;
    for (uint8_t i = 0; i < count; ++i) {
        uint32_t length;
        std::string text;
        if (!in.U32(length) || !in.Text(length, text))
            return false;
        frame.texts.push_back(std::move(text));
    }
    // Bytes left over mean that length and content disagree, which is damage just like a field
    // that does not fit.
    return in.Left() == 0;
}

} // namespace

void OleFrame::Encode(std::vector<uint8_t>& out) const
{
    std::vector<uint8_t> body;
    body.push_back(uint8_t(type));
    body.push_back(uint8_t(type >> 8));
    PutU32(body, seq);
    body.push_back(uint8_t(numbers.size()));
    for (int32_t v : numbers)
        PutU32(body, uint32_t(v));
    body.push_back(uint8_t(texts.size()));
    for (const std::string& text : texts) {
        PutU32(body, uint32_t(text.size()));
        body.insert(body.end(), text.begin(), text.end());
    }
    // The length leaves out its own 4 bytes: without numbers and texts the body is 2 + 4 + 1 + 1 =
    // 8 bytes and the frame takes 12.
    PutU32(out, uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
}

void OleFrameReader::Add(const uint8_t* bytes, size_t size)
{
    m_buffer.insert(m_buffer.end(), bytes, bytes + size);
}

bool OleFrameReader::Next(OleFrame& frame)
{
    if (m_damaged || m_buffer.size() - m_start < 4)
        return false;
    const uint8_t* p = m_buffer.data() + m_start;
    const uint32_t length =
        uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    // Tested before waiting for the body, so a nonsense length does not make the buffer grow
    // towards it.
    if (length > OleFrame::MAX_LENGTH) {
        m_damaged = true;
        return false;
    }
    if (m_buffer.size() - m_start - 4 < length)
        return false;
    if (!Decode(p + 4, length, frame)) {
        m_damaged = true;
        return false;
    }
    // A consumed frame is only stepped over; the storage is emptied once nothing unread remains,
    // which saves shifting the rest after each frame.
    m_start += 4 + length;
    if (m_start == m_buffer.size()) {
        m_buffer.clear();
        m_start = 0;
    }
    return true;
}

bool OleSendAll(int fd, const std::vector<uint8_t>& bytes, uint32_t timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_DONTWAIT keeps send from blocking, so that all waiting happens in poll, where the
        // deadline limits it.
        const ssize_t n =
            send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        // The result does not matter: after a timeout or a signal the loop tries send again, and
        // that decides.
        pollfd pfd{fd, POLLOUT, 0};
        (void)poll(&pfd, 1, int(left.count()));
    }
    return true;
}

bool OleReceive(int fd, OleFrameReader& reader, uint32_t waitMs)
{
    pollfd pfd{fd, POLLIN, 0};
    const int ready = poll(&pfd, 1, int(waitMs));
    // Silence and an interrupting signal both leave the connection open.
    if (ready <= 0)
        return ready == 0 || errno == EINTR;
    uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (n > 0) {
            reader.Add(buffer, size_t(n));
            continue;
        }
        // End of stream; bytes of earlier rounds are already in reader, so the caller can still
        // take frames from them.
        if (n == 0)
            return false;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}
