#pragma once
// The server side of embedding: what a server program links to serve one object to the
// embedding library of the program that holds it.
#include "toolkit/system/oleframe.h"
#include "toolkit/tools/link.h"
#include "toolkit/tools/pair.h"

#include <cstdint>
#include <memory>
#include <vector>

class FdWatch;
class OutputDevice;

/// What a server program supplies for the one object it serves.
class EmbeddingDocument
{
public:
    virtual ~EmbeddingDocument() = default;
    /// The object's own bytes from the client (its native data).
    virtual void LoadNative(const std::vector<uint8_t>& bytes) = 0;
    virtual std::vector<uint8_t> SaveNative() const = 0;
    /// Draws the object's picture on device, whose output area is size (hundredths of a
    /// millimetre, map mode set).
    virtual void DrawPicture(OutputDevice& device, const Size& sizeHmm) const = 0;
    /// The size to draw at before the client has given one (hundredths of a millimetre).
    virtual Size GetDefaultSize() const = 0;
    /// Shows the object's window for editing (focus: bring it to the front).
    virtual void Show(bool focus) = 0;
    /// The client's names, for the window's title.
    virtual void SetHostNames(const std::string& client, const std::string& object) {}
    /// The client let the object go or went away: the program ends.
    virtual void End() = 0;
};

/// Serves one object over the socket the client started the program with: answers each
/// request (create, set data, bounds, host names, verb 0, delete) and sends the document's
/// changes.
class EmbeddingServer
{
public:
    /// The socket number after "-Embedding" in the arguments; -1 when the program was not
    /// started as a server.
    static int FindSocket(int argc, char** argv);

    EmbeddingServer(int fd, EmbeddingDocument& document);
    ~EmbeddingServer();
    EmbeddingServer(const EmbeddingServer&) = delete;
    EmbeddingServer& operator=(const EmbeddingServer&) = delete;

    /// Sends the object's native data, picture and size (saved: the user saved it, as closing
    /// the window does). False when the client is gone.
    bool SendUpdate(bool saved);
    /// Tells the client the window is closed; the object stays the client's.
    bool SendClosed();
    bool IsConnected() const { return m_connected; }
    /// The size the client gave (hundredths of a millimetre), or the document's default.
    Size GetSize() const;
    /// The picture as metafile bytes at the current size.
    std::vector<uint8_t> MakePicture() const;

    long DataHdl(int* fd);

private:
    void Handle(const OleFrame& frame);
    bool Send(const OleFrame& frame);
    void Answer(uint32_t seq, int16_t status);
    void Disconnect();

    int m_fd;
    EmbeddingDocument& m_document;
    OleFrameReader m_reader;
    std::unique_ptr<FdWatch> m_watch;
    Size m_size;
    bool m_connected = true;
};
