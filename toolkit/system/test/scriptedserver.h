#pragma once
// An embedding server inside the test process: it records every request of the embedding
// library and answers as the test scripts it, through the same message queue as a server
// program, so waits, nested dispatches and dropped notifications run for real.
#include "toolkit/system/olecli.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

/// How the server answers one request.
struct ScriptedAnswer
{
    OLESTATUS sync = OLE_WAIT_FOR_RELEASE;         // what the call returns
    OLESTATUS async = OLE_OK;                      // the release's status, when sync is 1
    bool silent = false;                           // never answer (the library's timeout ends it)
    std::function<void(const OleRequest&)> before; // runs before the answer is posted
};

struct ScriptedCall
{
    uint32_t objectId = 0;
    OleRequest request;
};

/// Registered under its class name in the registration database and in the library while it
/// lives (its program entry names nothing that runs).
class ScriptedServer : public OleServerClass
{
public:
    explicit ScriptedServer(const std::string& className = "TestSrv",
                            const std::string& description = "Test Server");
    ~ScriptedServer() override;
    /// Takes the class out of the registration database and the library (the object then
    /// has no server); Register puts it back.
    void Unregister();
    void Register();

    // Script
    /// The answer to the next request of a type (first in, first out); unscripted requests
    /// get the default answer.
    void Script(OleRequestType type, const ScriptedAnswer& answer);
    void SetDefault(const ScriptedAnswer& answer) { m_default = answer; }
    /// Launches fail (no session) while set.
    void FailLaunch(bool fail) { m_failLaunch = fail; }

    // What happened
    const std::vector<ScriptedCall>& GetCalls() const { return m_calls; }
    std::vector<OleRequestType> GetCallTypes() const;
    void ClearCalls() { m_calls.clear(); }
    uint32_t GetLaunchCount() const { return m_launches; }
    /// The object of the last launch (0: none yet).
    uint32_t GetLastObjectId() const { return m_lastObject; }

    // Notifications, for the last launched object unless one is named
    void SendChanged(const std::vector<uint8_t>& native, const std::vector<uint8_t>& wmf,
                     int32_t widthHmm, int32_t heightHmm, uint32_t objectId = 0);
    void SendSaved(const std::vector<uint8_t>& native, const std::vector<uint8_t>& wmf,
                   int32_t widthHmm, int32_t heightHmm, uint32_t objectId = 0);
    void SendClosed(uint32_t objectId = 0);

    /// Metafile bytes of a drawing whose frame (widthHmm x heightHmm) is filled red.
    static std::vector<uint8_t> RedPicture(int32_t widthHmm = 2000, int32_t heightHmm = 1000);

    OleServerSession* Launch(uint32_t objectId) override;
    OLESTATUS Answer(uint32_t objectId, const OleRequest& request);

private:
    std::string m_className;
    std::string m_description;
    std::map<OleRequestType, std::deque<ScriptedAnswer>> m_script;
    ScriptedAnswer m_default;
    std::vector<ScriptedCall> m_calls;
    uint32_t m_launches = 0;
    uint32_t m_lastObject = 0;
    bool m_failLaunch = false;
};
