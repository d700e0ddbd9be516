/*
 * Plays the part of an embedding server from a queue of prepared answers per request type. Launch
 * hands the library a session that passes each request to Answer, which records it, picks the
 * scripted or default answer and, when the call is to wait, reports its completion through
 * OleServerEvents. Sessions hold a reference to the server, so it must outlive them. The Send
 * methods raise notifications without a request.
 */
#include "toolkit/system/test/scriptedserver.h"

#include "toolkit/system/metafiledevice.h"
#include "toolkit/system/regdb.h"
#include "toolkit/win/brush.h"
#include "toolkit/win/mapmode.h"
#include "toolkit/win/pen.h"

namespace {

class ScriptedSession : public OleServerSession
{
public:
    ScriptedSession(ScriptedServer& server, uint32_t objectId)
        : m_server(server), m_objectId(objectId)
    {
    }
    OLESTATUS Request(const OleRequest& request) override
    {
        return m_server.Answer(m_objectId, request);
    }

private:
    ScriptedServer& m_server;
    uint32_t m_objectId;
};

} // namespace

ScriptedServer::ScriptedServer(const std::string& className, const std::string& description)
    : m_className(className), m_description(description)
{
    Register();
}

ScriptedServer::~ScriptedServer()
{
    // Takes this object's pointer out of the library before the object is gone.
    Unregister();
}

void ScriptedServer::Register()
{
    (void)RegSetValue(HKEY_CLASSES_ROOT, m_className.c_str(), REG_SZ, m_description.c_str(),
                      uint32_t(m_description.size()));
    // RegSetValue creates the keys between the class and this one as needed.
    const std::string server = m_className + "\\protocol\\StdFileEditing\\server";
    (void)RegSetValue(HKEY_CLASSES_ROOT, server.c_str(), REG_SZ, "scripted-test-server", 20);
    OleClientLibrary::RegisterServerClass(m_className.c_str(), this);
}

void ScriptedServer::Unregister()
{
    OleClientLibrary::RegisterServerClass(m_className.c_str(), nullptr);
    (void)RegDeleteKey(HKEY_CLASSES_ROOT, m_className.c_str());
}

void ScriptedServer::Script(OleRequestType type, const ScriptedAnswer& answer)
{
    m_script[type].push_back(answer);
}

std::vector<OleRequestType> ScriptedServer::GetCallTypes() const
{
    std::vector<OleRequestType> types;
    for (const ScriptedCall& call : m_calls)
        types.push_back(call.request.type);
    return types;
}

OleServerSession* ScriptedServer::Launch(uint32_t objectId)
{
    if (m_failLaunch)
        return nullptr;
    // Failed launches are not counted and leave the last object id as it was.
    ++m_launches;
    m_lastObject = objectId;
    return new ScriptedSession(*this, objectId);
}

OLESTATUS ScriptedServer::Answer(uint32_t objectId, const OleRequest& request)
{
    // Recorded before the answer is chosen, so silent and refused requests show up in the calls
    // too.
    m_calls.push_back(ScriptedCall{objectId, request});
    ScriptedAnswer answer = m_default;
    std::deque<ScriptedAnswer>& queue = m_script[request.type];
    if (!queue.empty()) {
        // The answer is copied and taken off the queue before its callback runs, so the callback
        // may script further answers of the same type.
        answer = queue.front();
        queue.pop_front();
    }
    if (answer.before)
        answer.before(request);
    // A call that returns another status is finished at once and gets no completion.
    if (answer.sync == OLE_WAIT_FOR_RELEASE && !answer.silent)
        OleServerEvents::Done(objectId, request.seq, answer.async);
    return answer.sync;
}

void ScriptedServer::SendChanged(const std::vector<uint8_t>& native,
                                 const std::vector<uint8_t>& wmf, int32_t widthHmm,
                                 int32_t heightHmm, uint32_t objectId)
{
    OleServerEvents::Update(objectId ? objectId : m_lastObject, false, native, wmf, widthHmm,
                            heightHmm);
}

void ScriptedServer::SendSaved(const std::vector<uint8_t>& native, const std::vector<uint8_t>& wmf,
                               int32_t widthHmm, int32_t heightHmm, uint32_t objectId)
{
    OleServerEvents::Update(objectId ? objectId : m_lastObject, true, native, wmf, widthHmm,
                            heightHmm);
}

void ScriptedServer::SendClosed(uint32_t objectId)
{
    OleServerEvents::Closed(objectId ? objectId : m_lastObject);
}

std::vector<uint8_t> ScriptedServer::RedPicture(int32_t widthHmm, int32_t heightHmm)
{
    const Size size(widthHmm, heightHmm);
    MetaFileDevice device(MapMode(MAP_100TH_MM), size);
    device.ChangePen(Pen(PEN_NULL));
    device.ChangeFillInBrush(Brush(Color(COL_LIGHTRED)));
    device.DrawRect(Rectangle(Point(0, 0), size));
    std::vector<uint8_t> bytes;
    const HMETAFILE mf = device.Close();
    // Without a handle the result stays empty.
    if (mf) {
        (void)GetMetaFileBytes(mf, bytes);
        (void)DeleteMetaFile(mf);
    }
    return bytes;
}
