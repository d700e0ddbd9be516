#pragma once
// The frames in which the embedding library and a server program talk over their socket.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// Frame types: requests of the library, answers and notifications of the server.
enum OleFrameType : uint16_t
{
    OFT_CREATE = 1, // texts: class, document, object name; numbers: visible
    OFT_SETDATA = 2,
    OFT_SETBOUNDS = 3,
    OFT_SETHOSTNAMES = 4,
    OFT_DOVERB = 5,
    OFT_DELETE = 6,
    OFT_DONE = 100,   // numbers: status (seq: the request's)
    OFT_UPDATE = 101, // numbers: saved, width, height; texts: native bytes, metafile bytes
    OFT_CLOSED = 102
};

/// One frame: u32 length of what follows, u16 type, u32 sequence number, u8 count of numbers,
/// that many i32, u8 count of texts, each a u32 length and its bytes; all little-endian.
struct OleFrame
{
    static constexpr uint32_t MAX_LENGTH = 64u << 20; // a longer frame is damage
    uint16_t type = 0;
    uint32_t seq = 0;
    std::vector<int32_t> numbers;
    std::vector<std::string> texts;

    int32_t Number(size_t i) const { return i < numbers.size() ? numbers[i] : 0; }
    std::string Text(size_t i) const { return i < texts.size() ? texts[i] : std::string(); }
    std::vector<uint8_t> Bytes(size_t i) const
    {
        const std::string text = Text(i);
        return std::vector<uint8_t>(text.begin(), text.end());
    }
    static std::string FromBytes(const std::vector<uint8_t>& bytes)
    {
        return std::string(bytes.begin(), bytes.end());
    }

    /// Appends the frame's bytes.
    void Encode(std::vector<uint8_t>& out) const;
};

/// Collects bytes as they arrive and cuts them into frames.
class OleFrameReader
{
public:
    void Add(const uint8_t* bytes, size_t size);
    /// The next complete frame; false when none is complete yet or the data is damaged (see
    /// IsDamaged).
    bool Next(OleFrame& frame);
    /// A frame was too long or did not fit its length: the connection is useless.
    bool IsDamaged() const { return m_damaged; }

private:
    std::vector<uint8_t> m_buffer;
    size_t m_start = 0;
    bool m_damaged = false;
};

/// Writes the whole buffer to a socket, waiting while it is full (at most timeoutMs in all);
/// false when the other side is gone or the time ran out. Never raises SIGPIPE.
bool OleSendAll(int fd, const std::vector<uint8_t>& bytes, uint32_t timeoutMs);
/// Reads what is there (waiting at most waitMs for the first byte) into the reader; false when
/// the other side closed the socket or it failed.
bool OleReceive(int fd, OleFrameReader& reader, uint32_t waitMs);
