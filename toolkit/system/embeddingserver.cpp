/*
 * Links one document to a client over one socket. The watch is tied to DataHdl, which feeds
 * received bytes to the reader and passes each complete frame to Handle; that calls the document
 * and replies through Answer. SendUpdate and SendClosed go the other way, and all outgoing frames
 * pass through Send. A failed send or receive, a damaged stream or a delete request leads to
 * Disconnect, after which the object stays disconnected and sends nothing more.
 */
#include "toolkit/system/embeddingserver.h"

#include "toolkit/system/metafiledevice.h"
#include "toolkit/system/olecli.h"
#include "toolkit/system/oleserverprocess.h"
#include "toolkit/win/loopsource.h"
#include "toolkit/win/mapmode.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

constexpr uint32_t SEND_TIMEOUT_MS = 5000;

} // namespace

int EmbeddingServer::FindSocket(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-Embedding") != 0)
            continue;
        char* end = nullptr;
        const long fd = std::strtol(argv[i + 1], &end, 10);
        // The whole argument must be a number from 0 to 1023: "7" gives 7, while "7x" and "1024"
        // are passed over and the search goes on.
        if (end && *end == 0 && fd >= 0 && fd < 1024)
            return int(fd);
    }
    return -1;
}

EmbeddingServer::EmbeddingServer(int fd, EmbeddingDocument& document)
    : m_fd(fd), m_document(document)
{
    m_watch = std::make_unique<FdWatch>(fd, Link(this, &EmbeddingServer::DataHdl));
}

EmbeddingServer::~EmbeddingServer()
{
    // The watch goes first, so that it never refers to a closed descriptor.
    m_watch.reset();
    if (m_fd >= 0)
        close(m_fd);
}

Size EmbeddingServer::GetSize() const
{
    // Both sides must be positive; bounds with an empty or reversed side fall back to the default
    // size.
    if (m_size.Width() > 0 && m_size.Height() > 0)
        return m_size;
    return m_document.GetDefaultSize();
}

std::vector<uint8_t> EmbeddingServer::MakePicture() const
{
    const Size size = GetSize();
    MetaFileDevice device(MapMode(MAP_100TH_MM), size);
    m_document.DrawPicture(device, size);
    const HMETAFILE mf = device.Close();
    std::vector<uint8_t> bytes;
    // The bytes are copied out, so the handle is still live and has to be deleted here. Without a
    // handle the picture is empty.
    if (mf) {
        (void)GetMetaFileBytes(mf, bytes);
        (void)DeleteMetaFile(mf);
    }
    return bytes;
}

bool EmbeddingServer::SendUpdate(bool saved)
{
    const Size size = GetSize();
    OleFrame frame;
    frame.type = OFT_UPDATE;
    frame.numbers = {saved ? 1 : 0, int32_t(size.Width()), int32_t(size.Height())};
    frame.texts = {OleFrame::FromBytes(m_document.SaveNative()),
                   OleFrame::FromBytes(MakePicture())};
    return Send(frame);
}

bool EmbeddingServer::SendClosed()
{
    OleFrame frame;
    frame.type = OFT_CLOSED;
    return Send(frame);
}

bool EmbeddingServer::Send(const OleFrame& frame)
{
    if (!m_connected)
        return false;
    std::vector<uint8_t> bytes;
    frame.Encode(bytes);
    if (OleSendAll(m_fd, bytes, SEND_TIMEOUT_MS))
        return true;
    // Any failed send ends the connection, so the document's End can run inside SendUpdate or
    // SendClosed.
    Disconnect();
    return false;
}

void EmbeddingServer::Answer(uint32_t seq, int16_t status)
{
    OleFrame frame;
    frame.type = OFT_DONE;
    frame.seq = seq;
    frame.numbers = {status};
    (void)Send(frame);
}

void EmbeddingServer::Disconnect()
{
    if (!m_connected)
        return;
    // Cleared before End is called: a send from there returns false, and End runs only once.
    m_connected = false;
    m_watch.reset();
    m_document.End();
}

long EmbeddingServer::DataHdl(int*)
{
    if (!m_connected)
        return 0;
    const bool open = OleReceive(m_fd, m_reader, 0);
    OleFrame frame;
    // Frames that came before the end of the stream are still handled. The connection is tested
    // each time because Handle may drop it, and frames queued after a delete are then left alone.
    while (m_connected && m_reader.Next(frame))
        Handle(frame);
    if (!open || m_reader.IsDamaged())
        Disconnect();
    return 0;
}

void EmbeddingServer::Handle(const OleFrame& frame)
{
    OleRequest request;
    OleFrameToRequest(frame, request);
    switch (frame.type) {
    case OFT_CREATE:
        // The reply goes out before the window is shown, so the client does not wait for Show.
        Answer(frame.seq, OLE_OK);
        if (request.visible)
            m_document.Show(true);
        break;
    case OFT_SETDATA:
        if (request.format == "Native")
            m_document.LoadNative(request.data);
        Answer(frame.seq, OLE_OK);
        break;
    case OFT_SETBOUNDS:
        // The vertical axis points up, so the height is top minus bottom: left 0, top 0, right
        // 5000, bottom -3000 gives 5000 x 3000.
        m_size = Size(request.bounds.right - request.bounds.left,
                      request.bounds.top - request.bounds.bottom);
        Answer(frame.seq, OLE_OK);
        break;
    case OFT_SETHOSTNAMES:
        m_document.SetHostNames(request.clientName, request.hostObjectName);
        Answer(frame.seq, OLE_OK);
        break;
    case OFT_DOVERB:
        if (request.verb != 0) {
            Answer(frame.seq, OLE_ERROR_VERB);
            break;
        }
        Answer(frame.seq, OLE_OK);
        if (request.show)
            m_document.Show(request.takeFocus);
        break;
    case OFT_DELETE:
        // Answered first, because Send refuses everything once disconnected.
        Answer(frame.seq, OLE_OK);
        Disconnect();
        break;
    default:
        Answer(frame.seq, OLE_ERROR_GENERIC);
        break;
    }
}
