#pragma once
// The object-linking client library: the calls through which the program embeds objects of
// other programs (servers) and keeps them up to date. Objects are created, activated, fed and
// asked for their data here; the servers run as programs of their own (see oleserverprocess.h)
// or, in tests, inside the process (OleServerClass). Answers that take time arrive through the
// message queue: a call that returns OLE_WAIT_FOR_RELEASE ends with the release notification,
// delivered from a dispatched message, never from inside the call.
#include "toolkit/system/globalmemory.h"
#include "toolkit/system/metafile.h"

#include <cstdint>
#include <string>
#include <vector>

/// The status of a call.
using OLESTATUS = int16_t;
constexpr OLESTATUS OLE_OK = 0;
constexpr OLESTATUS OLE_WAIT_FOR_RELEASE = 1;    // goes on; the release notification ends it
constexpr OLESTATUS OLE_BUSY = 2;                // another operation of the object is pending
constexpr OLESTATUS OLE_ERROR_GENERIC = 3;       // the server refused or a block was bad
constexpr OLESTATUS OLE_ERROR_CLASS = 4;         // the class is not registered
constexpr OLESTATUS OLE_ERROR_NO_ANSWER = 5;     // the server died or stayed silent
constexpr OLESTATUS OLE_ERROR_BLANK = 6;         // no data of that format yet
constexpr OLESTATUS OLE_ERROR_LAUNCH = 35;       // the server program could not be started
constexpr OLESTATUS OLE_ERROR_VERB = 40;         // the server does not know the verb
constexpr OLESTATUS OLE_WARN_DELETE_DATA = 1000; // done; the caller owns and frees the data

/// The notifications a client receives through its callback.
enum OleNotification : int16_t
{
    OLE_CHANGED = 0,
    OLE_SAVED = 1,
    OLE_CLOSED = 2,
    OLE_RENAMED = 3,
    OLE_QUERY_PAINT = 4,
    OLE_RELEASE = 5,
    OLE_QUERY_RETRY = 6
};

constexpr uint16_t CF_METAFILEPICT = 3;
constexpr int16_t MM_ANISOTROPIC = 8;
constexpr uint16_t OLE_RENDER_DRAW = 1;

/// The block that carries a picture: 8 bytes, as the format has it.
struct METAFILEPICT
{
    int16_t mm = 0;
    int16_t xExt = 0;
    int16_t yExt = 0;
    HMETAFILE hMF = 0;
};
static_assert(sizeof(METAFILEPICT) == 8);

struct OLERECT
{
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;
};

struct OLEOBJECT; // the library's record of one object
struct OLECLIENT;
/// The client's callback table: one entry. The library calls it with each notification; its
/// result matters for OLE_QUERY_PAINT and OLE_QUERY_RETRY only (not 0: go on).
struct OLECLIENTVTBL
{
    int (*CallBack)(OLECLIENT* client, int16_t notification, OLEOBJECT* object);
};
/// What the client hands to the library for an object; it may be the start of a larger
/// record of the client's, and must outlive the object.
struct OLECLIENT
{
    OLECLIENTVTBL* lpvtbl = nullptr;
};
/// A client document: non-zero while registered.
using LHCLIENTDOC = uint32_t;

/// Registers a client document for a class (className) and a document name; OLE_OK and *doc
/// set, or a failure.
OLESTATUS OleRegisterClientDoc(const char* className, const char* docName, int32_t reserved,
                               LHCLIENTDOC* doc);
/// Revokes the document; the records of its deleted objects go with it.
OLESTATUS OleRevokeClientDoc(LHCLIENTDOC doc);
/// A new object of the class, opened in its server for the user to edit. The object pointer
/// is set whenever the object exists, also with OLE_WAIT_FOR_RELEASE; an unknown class or a
/// server that cannot start give a failure and no object. Only the protocol "StdFileEditing"
/// is known.
OLESTATUS OleCreate(const char* protocol, OLECLIENT* client, const char* className, LHCLIENTDOC doc,
                    const char* objectName, OLEOBJECT** object, uint16_t render, uint16_t format);
/// An object of the class that is not shown, to be given its data; a server program starts
/// only when the object is activated.
OLESTATUS OleCreateInvisible(const char* protocol, OLECLIENT* client, const char* className,
                             LHCLIENTDOC doc, const char* objectName, OLEOBJECT** object,
                             uint16_t render, uint16_t format, bool activate);
/// Gives the object data: the "Native" format (the server's own bytes) or CF_METAFILEPICT (its
/// picture). OLE_OK (or OLE_WAIT_FOR_RELEASE): the library has taken the block; otherwise it is
/// still the caller's.
OLESTATUS OleSetData(OLEOBJECT* object, uint16_t format, HGLOBAL data);
/// The object's data in a format: CF_METAFILEPICT, "Native" or "OwnerLink" (class, document
/// and item, each with a NUL, and one more NUL). OLE_OK: the block stays the library's (valid
/// until the next get of that format or the object's deletion); OLE_WARN_DELETE_DATA: the
/// block (and a picture's metafile) is the caller's.
OLESTATUS OleGetData(OLEOBJECT* object, uint16_t format, HGLOBAL* data);
OLESTATUS OleSetHostNames(OLEOBJECT* object, const char* clientName, const char* objectName);
/// The object's size in hundredths of a millimetre as (0, 0, width, -height).
OLESTATUS OleSetBounds(OLEOBJECT* object, const OLERECT* bounds);
OLESTATUS OleQueryBounds(OLEOBJECT* object, OLERECT* bounds);
/// Opens the object in its server with a verb (0: edit), starting the server when needed.
OLESTATUS OleActivate(OLEOBJECT* object, uint16_t verb, bool show, bool takeFocus, uint32_t window,
                      const OLERECT* bounds);
/// The status of the object's last operation that ended with the release notification.
OLESTATUS OleQueryReleaseError(OLEOBJECT* object);
/// Deletes the object (closing its server). The record stays for OleQueryReleaseError until
/// the client document is revoked.
OLESTATUS OleDelete(OLEOBJECT* object);

/// What the library asks of a server for one object.
enum OleRequestType : uint16_t
{
    ORQ_CREATE = 1,       // texts: class, document, object name; numbers: visible
    ORQ_SETDATA = 2,      // texts: format name, the bytes
    ORQ_SETBOUNDS = 3,    // numbers: left, top, right, bottom
    ORQ_SETHOSTNAMES = 4, // texts: client name, object name
    ORQ_DOVERB = 5,       // numbers: verb, show, take focus
    ORQ_DELETE = 6
};

struct OleRequest
{
    OleRequestType type = ORQ_CREATE;
    uint32_t seq = 0; // answered by OleServerEvents::Done with the same number
    std::string className, document, objectName;
    bool visible = false;
    std::string format; // "Native" or "METAFILEPICT"
    std::vector<uint8_t> data;
    OLERECT bounds;
    std::string clientName, hostObjectName;
    uint16_t verb = 0;
    bool show = false, takeFocus = false;
};

/// One object's session with its server.
class OleServerSession
{
public:
    virtual ~OleServerSession() = default;
    /// Sends a request. OLE_WAIT_FOR_RELEASE: the server answers later (OleServerEvents::Done);
    /// OLE_OK: done at once; any other status: refused now.
    virtual OLESTATUS Request(const OleRequest& request) = 0;
    /// Reads what has arrived and posts it (OleServerEvents); may block up to waitMs.
    virtual void Poll(uint32_t waitMs) {}
    /// False once the server has gone (the library then ends the object's pending wait).
    virtual bool IsAlive() const { return true; }
    /// The server program's process (0: none, a server inside this process).
    virtual int GetProcessId() const { return 0; }
};

/// A server class that runs inside the process (tests), registered by class name.
class OleServerClass
{
public:
    virtual ~OleServerClass() = default;
    /// A session for the object (objectId for OleServerEvents); nullptr: the server cannot
    /// start (OLE_ERROR_LAUNCH).
    virtual OleServerSession* Launch(uint32_t objectId) = 0;
};

/// A server's answers and notifications. Each is queued as a message and handled when the
/// message is dispatched, so a server may call them from inside Request.
class OleServerEvents
{
public:
    /// The request seq has ended with status.
    static void Done(uint32_t objectId, uint32_t seq, OLESTATUS status);
    /// The object changed (saved: the user saved it in the server): its native bytes, its
    /// picture (metafile bytes) and its size in hundredths of a millimetre.
    static void Update(uint32_t objectId, bool saved, const std::vector<uint8_t>& native,
                       const std::vector<uint8_t>& wmf, int32_t widthHmm, int32_t heightHmm);
    /// The server closed the object's window; the session ends.
    static void Closed(uint32_t objectId);
};

/// Settings and test hooks of the library.
class OleClientLibrary
{
public:
    /// In-process server classes (not owned; nullptr removes). The class must be registered in
    /// the registration database too; its program there is then not started.
    static void RegisterServerClass(const char* className, OleServerClass* serverClass);
    /// How long a pending operation waits for its server's answer (default 10 s); a server that
    /// stays silent longer ends it with OLE_ERROR_NO_ANSWER.
    static void SetReplyTimeout(uint32_t ms);
    static uint32_t GetReplyTimeout();
    /// true (the default): get data hands over new blocks (OLE_WARN_DELETE_DATA); false: the
    /// library keeps its blocks (OLE_OK).
    static void SetCallerOwnsData(bool callerOwns);
    /// Object records alive (deleted ones not yet revoked included) and sessions running.
    static uint32_t GetObjectCount();
    static uint32_t GetSessionCount();
    /// The process of the object's server program; 0 when none runs for it.
    static int GetServerProcessId(const OLEOBJECT* object);
    /// The object's library-wide number (as the servers see it); 0 for nullptr.
    static uint32_t GetObjectId(const OLEOBJECT* object);
    /// Calls the object's client callback with a notification as the library does.
    static int CallClient(OLEOBJECT* object, int16_t notification);
};
