/*
 * Keeps a record for each embedded object and carries the client's calls to that object's server
 * session. Requests go through Send, which numbers them and marks the object pending when the
 * answer comes later. Answers, updates and closings are stored as events and posted to a window of
 * the library, whose procedure changes the record and then notifies the client. All of this shares
 * one Library instance. A document must be registered before objects are made in it, and revoking
 * it frees their records.
 */
#include "toolkit/system/olecli.h"

#include "toolkit/system/messagequeue.h"
#include "toolkit/system/oleserverprocess.h"
#include "toolkit/system/regdb.h"

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

// Owned by its ClientDoc and also reachable by id through Library::objects, so both entries must
// go together. It outlives its session: the data stays here when the server closes, and a later
// OleActivate starts a new server from it.
struct OLEOBJECT
{
    uint32_t id = 0;
    OLECLIENT* client = nullptr;
    LHCLIENTDOC doc = 0;
    std::string className, objectName, program;
    std::string clientName, hostObjectName;
    bool deleted = false;
    std::unique_ptr<OleServerSession> session;
    bool sessionGone = false; // the dead session's end has been posted
    // The one pending operation: the request whose answer ends it, the first failure of
    // requests sent with it, when it gives up.
    bool pending = false;
    // Set once the no-answer event is posted, so that later polls do not post it again before it
    // is handled; the next request that waits clears it.
    bool timedOut = false;
    uint32_t pendingSeq = 0;
    OLESTATUS pendingFailure = OLE_OK;
    std::chrono::steady_clock::time_point deadline;
    OLESTATUS releaseError = OLE_OK;
    // What the object holds: the server's last data and what the client gave it
    std::vector<uint8_t> native, wmf;
    bool hasNative = false, hasWmf = false;
    OLERECT bounds;
    // Blocks handed out with OLE_OK, which the library frees
    HGLOBAL keptNative = 0, keptPict = 0, keptOwner = 0, takenNative = 0;
    HGLOBAL nativeOnRelease = 0; // taken over when the pending set-data succeeds
    HMETAFILE keptMf = 0;
};

namespace {

constexpr const char* PROTOCOL = "StdFileEditing";
// The messages the servers' answers arrive in, within the range the wait loops poll.
constexpr uint16_t MSG_SERVER_CLOSED = 993;
constexpr uint16_t MSG_SERVER_DONE = 996;
constexpr uint16_t MSG_SERVER_UPDATE = 997;

// What one posted message stands for. Only some fields count for each message: seq and status for
// an answer, saved and the data and size for an update, the object's id alone for a closing.
struct Event
{
    uint32_t objectId = 0;
    uint32_t seq = 0;
    OLESTATUS status = OLE_OK;
    bool saved = false;
    std::vector<uint8_t> native, wmf;
    int32_t width = 0, height = 0;
};

struct ClientDoc
{
    std::string docName;
    std::vector<std::unique_ptr<OLEOBJECT>> objects;
};

// The counters start at 1, which leaves 0 free to mean no object or no document. The objects map
// holds plain pointers; the records belong to docs.
struct Library
{
    std::map<std::string, OleServerClass*> classes;
    std::map<LHCLIENTDOC, ClientDoc> docs;
    std::unordered_map<uint32_t, OLEOBJECT*> objects;
    std::map<uint32_t, Event> events;
    LHCLIENTDOC nextDoc = 1;
    uint32_t nextObject = 1;
    uint32_t nextSeq = 1;
    uint32_t nextEvent = 1;
    uint32_t timeoutMs = 10000;
    bool callerOwns = true;
    HWND window = 0;
};

Library& L()
{
    static Library library;
    return library;
}

uint16_t NativeFormat()
{
    return RegisterClipboardFormat("Native");
}

uint16_t OwnerLinkFormat()
{
    return RegisterClipboardFormat("OwnerLink");
}

// Events name their object by id and not by pointer, so one that is still queued when the document
// is revoked finds nothing here and is dropped.
OLEOBJECT* FindObject(uint32_t id)
{
    const auto it = L().objects.find(id);
    return it != L().objects.end() ? it->second : nullptr;
}

LRESULT ConversationProc(HWND hwnd, uint16_t message, WPARAM wParam, LPARAM lParam);

HWND ConversationWindow()
{
    // The window is made on first use, and made again if it has been destroyed meanwhile.
    if (L().window && IsWindow(L().window))
        return L().window;
    (void)RegisterClass("OleConversation", ConversationProc);
    L().window = CreateWindow("OleConversation", "", WS_POPUP);
    return L().window;
}

// A message carries only numbers, so the event waits in the map and its serial travels as lParam.
// If posting fails the entry is removed, as no message would ever collect it.
void PostEvent(uint16_t message, Event event)
{
    const uint32_t serial = L().nextEvent++;
    L().events.emplace(serial, std::move(event));
    if (!PostMessage(ConversationWindow(), message, 0, LPARAM(serial)))
        L().events.erase(serial);
}

// Frees what the library owns for the client's use. nativeOnRelease is left alone, because that
// block is still the client's until its set-data succeeds.
void ForgetBlocks(OLEOBJECT& o)
{
    for (HGLOBAL* block : {&o.keptNative, &o.keptPict, &o.keptOwner, &o.takenNative}) {
        if (*block)
            GlobalFreeWhenUnlocked(*block);
        *block = 0;
    }
    if (o.keptMf)
        (void)DeleteMetaFile(o.keptMf);
    o.keptMf = 0;
}

// Ends pending operations of dead or silent servers; polls the sessions.
void PollSessions(uint32_t waitMs)
{
    const auto now = std::chrono::steady_clock::now();
    for (auto& [id, o] : L().objects) {
        if (o->session) {
            // Only the first session may block; the others are just looked at. With waitMs 50 and
            // three sessions the waits are 50, 0 and 0, so the total does not grow with the number
            // of objects.
            o->session->Poll(waitMs);
            waitMs = 0;
        }
        const bool dead = o->session && !o->session->IsAlive();
        // A dead server ends the wait at once, a silent one at the deadline. The end is posted as
        // an answer with the pending number, so it takes the same path through HandleDone as a
        // real one.
        if (o->pending && !o->timedOut && (dead || now >= o->deadline)) {
            o->timedOut = true;
            Event done;
            done.objectId = id;
            done.seq = o->pendingSeq;
            done.status = OLE_ERROR_NO_ANSWER;
            PostEvent(MSG_SERVER_DONE, std::move(done));
        }
        // Posted after the failed answer above, so the client's release notification is queued
        // ahead of the closing. The session itself is dropped only in HandleClosed.
        if (dead && !o->sessionGone) {
            o->sessionGone = true;
            Event closed;
            closed.objectId = id;
            PostEvent(MSG_SERVER_CLOSED, std::move(closed));
        }
    }
}

OLESTATUS Send(OLEOBJECT& o, OleRequest request)
{
    // An object made invisibly has no server yet. The call then succeeds at once, since the
    // callers keep the values in the record and StartWithData sends them later.
    if (!o.session)
        return OLE_OK;
    request.seq = L().nextSeq++;
    const OLESTATUS status = o.session->Request(request);
    if (status == OLE_WAIT_FOR_RELEASE) {
        // Several requests may go out in one operation. Only the first clears the old failure;
        // each later one moves pendingSeq on, so the operation ends with the answer to the last
        // request that has to wait.
        if (!o.pending)
            o.pendingFailure = OLE_OK;
        o.pending = true;
        o.timedOut = false;
        o.pendingSeq = request.seq;
        // The deadline starts afresh with each waiting request and is fixed here.
        o.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(L().timeoutMs);
    }
    return status;
}

bool IsSuccess(OLESTATUS status)
{
    return status == OLE_OK || status == OLE_WAIT_FOR_RELEASE;
}

// Starts the object's server: the in-process class, or the program.
bool Launch(OLEOBJECT& o)
{
    o.sessionGone = false;
    const auto it = L().classes.find(o.className);
    // A class registered in the process takes precedence over the program from the registration
    // database. In both cases the object becomes the owner of the session.
    if (it != L().classes.end())
        o.session.reset(it->second->Launch(o.id));
    else
        o.session.reset(OleStartServerProcess(o.program, o.id));
    return o.session != nullptr;
}

OLESTATUS SendCreate(OLEOBJECT& o, bool visible)
{
    OleRequest create;
    create.type = ORQ_CREATE;
    create.className = o.className;
    // The document's entry exists here, because objects are made only in registered documents and
    // are freed with them.
    create.document = L().docs[o.doc].docName;
    create.objectName = o.objectName;
    create.visible = visible;
    return Send(o, create);
}

OleRequest DataRequest(const char* format, const std::vector<uint8_t>& data)
{
    OleRequest request;
    request.type = ORQ_SETDATA;
    request.format = format;
    request.data = data;
    return request;
}

OleRequest BoundsRequest(const OLERECT& bounds)
{
    OleRequest request;
    request.type = ORQ_SETBOUNDS;
    request.bounds = bounds;
    return request;
}

OleRequest HostNamesRequest(const OLEOBJECT& o)
{
    OleRequest request;
    request.type = ORQ_SETHOSTNAMES;
    request.clientName = o.clientName;
    request.hostObjectName = o.hostObjectName;
    return request;
}

// A server started for an object that was made invisibly gets everything the object holds.
OLESTATUS StartWithData(OLEOBJECT& o)
{
    if (!Launch(o))
        return OLE_ERROR_LAUNCH;
    // The object must exist in the server before it can take data, so create goes first, and the
    // first refusal stops the sequence. If create, data and bounds get the numbers 7, 8 and 9 and
    // all wait, the object waits for 9, and a failure of 7 or 8 is remembered until then.
    OLESTATUS status = SendCreate(o, true);
    if (IsSuccess(status) && o.hasNative)
        status = Send(o, DataRequest("Native", o.native));
    if (IsSuccess(status))
        status = Send(o, BoundsRequest(o.bounds));
    if (IsSuccess(status) && !o.clientName.empty())
        status = Send(o, HostNamesRequest(o));
    return status;
}

// Clearing sessionGone lets the end of a later server be reported again.
void DropSession(OLEOBJECT& o)
{
    o.session.reset();
    o.sessionGone = false;
}

// The library owns a native block the client gave it; the client may still read it while it
// has it locked.
void TakeNativeBlock(OLEOBJECT& o, HGLOBAL block)
{
    // The client may give the same block twice; freeing it then would destroy the block about to
    // be kept.
    if (o.takenNative && o.takenNative != block)
        GlobalFreeWhenUnlocked(o.takenNative);
    o.takenNative = block;
}

void HandleDone(const Event& event)
{
    OLEOBJECT* o = FindObject(event.objectId);
    if (!o || !o->pending)
        return;
    // Only the first failure is kept, as the later ones may just follow from it.
    if (event.seq != o->pendingSeq) {
        // An earlier request sent with the pending one: its failure decides the outcome.
        if (!IsSuccess(event.status) && o->pendingFailure == OLE_OK)
            o->pendingFailure = event.status;
        return;
    }
    // The record is brought up to date before the client is called: with pending cleared, the
    // callback can start the next operation instead of getting OLE_BUSY. Nothing touches the
    // record after the callback, which may revoke the document and so free it.
    o->pending = false;
    o->releaseError = o->pendingFailure != OLE_OK ? o->pendingFailure : event.status;
    o->pendingFailure = OLE_OK;
    // Only now does a native block whose set-data had to wait change hands. After a failure the
    // handle is just forgotten and the block stays the client's.
    if (o->nativeOnRelease && o->releaseError == OLE_OK)
        TakeNativeBlock(*o, o->nativeOnRelease);
    o->nativeOnRelease = 0;
    (void)OleClientLibrary::CallClient(o, OLE_RELEASE);
}

// Updates are independent of the pending operation and do not end it. An object already deleted
// ignores them.
void HandleUpdate(const Event& event)
{
    OLEOBJECT* o = FindObject(event.objectId);
    if (!o || o->deleted)
        return;
    o->native = event.native;
    o->hasNative = true;
    o->wmf = event.wmf;
    // Empty picture bytes mean that there is no picture, while empty native bytes still count as
    // data.
    o->hasWmf = !event.wmf.empty();
    o->bounds.left = 0;
    o->bounds.top = 0;
    o->bounds.right = int16_t(event.width);
    // Heights are kept negative: a picture 5000 wide and 3000 high gives the bounds (0, 0, 5000,
    // -3000).
    o->bounds.bottom = int16_t(-event.height);
    (void)OleClientLibrary::CallClient(o, event.saved ? OLE_SAVED : OLE_CHANGED);
}

void HandleClosed(const Event& event)
{
    OLEOBJECT* o = FindObject(event.objectId);
    // A closing can be posted both by the server and by PollSessions when it finds the session
    // dead; the one handled second finds no session and stops here.
    if (!o || !o->session)
        return; // the session's end was told already
    // Dropped before the client is told, so that the callback can activate the object again with a
    // new server.
    DropSession(*o);
    if (!o->deleted)
        (void)OleClientLibrary::CallClient(o, OLE_CLOSED);
}

LRESULT ConversationProc(HWND hwnd, uint16_t message, WPARAM wParam, LPARAM lParam)
{
    // Serials start at 1, so a message with lParam 0 matches no event and gets the default
    // handling.
    const auto it = L().events.find(uint32_t(lParam));
    if (it == L().events.end())
        return DefWindowProc(hwnd, message, wParam, lParam);
    // Taken out of the map before it is handled, so each event is handled once even if the
    // client's callback dispatches further messages.
    const Event event = std::move(it->second);
    L().events.erase(it);
    switch (message) {
    case MSG_SERVER_DONE:
        HandleDone(event);
        break;
    case MSG_SERVER_UPDATE:
        HandleUpdate(event);
        break;
    case MSG_SERVER_CLOSED:
        HandleClosed(event);
        break;
    default:
        break;
    }
    return 0;
}

// Deleted records stay in the objects map until their document is revoked, so being found there is
// not enough.
bool IsLive(const OLEOBJECT* object)
{
    return object && FindObject(object->id) == object && !object->deleted;
}

// The server program of a class from the registration database; false for an unknown class.
bool LookUpServer(const char* className, std::string& program)
{
    if (!className || !*className)
        return false;
    // For the class "Chart" the key is "Chart\protocol\StdFileEditing\server", and its value is
    // the program to start.
    const std::string path = std::string(className) + "\\protocol\\StdFileEditing\\server";
    char value[1024];
    int32_t length = sizeof(value);
    if (RegQueryValue(HKEY_CLASSES_ROOT, path.c_str(), value, &length) != REG_SUCCESS)
        return false;
    program = value;
    return true;
}

// Checks the arguments and the class first, then builds the record, and starts a server if one is
// needed. On failure nothing of the object is left and *object stays null.
OLESTATUS CreateObject(const char* protocol, OLECLIENT* client, const char* className,
                       LHCLIENTDOC doc, const char* objectName, OLEOBJECT** object, bool visible)
{
    if (!object)
        return OLE_ERROR_GENERIC;
    *object = nullptr;
    const auto docIt = L().docs.find(doc);
    if (!protocol || std::strcmp(protocol, PROTOCOL) != 0 || !client || docIt == L().docs.end())
        return OLE_ERROR_GENERIC;
    std::string program;
    // This comes before the choice of a server, so a class served inside the process needs its
    // registration entry as well.
    if (!LookUpServer(className, program))
        return OLE_ERROR_CLASS;
    // PollSessions is what notices dead servers and passed deadlines, so it is hooked into the
    // message queue before a session can exist.
    MessageQueue::AddSource(PollSessions);
    auto record = std::make_unique<OLEOBJECT>();
    OLEOBJECT& o = *record;
    o.id = L().nextObject++;
    o.client = client;
    o.doc = doc;
    o.className = className;
    o.objectName = objectName ? objectName : "";
    o.program = program;
    L().objects[o.id] = &o;
    OLESTATUS status = OLE_OK;
    // A program is started only when the object is to be shown; classes in the process take
    // every call, so that they see the object made.
    if (visible || L().classes.count(o.className) != 0)
        status = Launch(o) ? SendCreate(o, visible) : OLE_ERROR_LAUNCH;
    // The record is still owned by the local pointer and dies on return, together with any
    // session, so its entry in the map must go first.
    if (!IsSuccess(status)) {
        L().objects.erase(o.id);
        return status;
    }
    // docIt is still valid: inserting into a std::map does not move its other entries.
    docIt->second.objects.push_back(std::move(record));
    *object = &o;
    return status;
}

HGLOBAL BlockOf(const void* bytes, size_t size)
{
    const HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, uint32_t(size));
    if (!block)
        return 0;
    // An empty vector may give a null pointer, so nothing is copied for size 0.
    if (size) {
        void* p = GlobalLock(block);
        std::memcpy(p, bytes, size);
        (void)GlobalUnlock(block);
    }
    return block;
}

// A block handed out: the caller's with OLE_WARN_DELETE_DATA, else kept in slot until the
// next get of the format.
OLESTATUS HandOut(HGLOBAL block, HGLOBAL& slot, HGLOBAL* data)
{
    *data = block;
    if (L().callerOwns)
        return OLE_WARN_DELETE_DATA;
    // The previous block is given up only now that a new one exists, so a failed get leaves the
    // earlier one valid.
    if (slot)
        GlobalFreeWhenUnlocked(slot);
    slot = block;
    return OLE_OK;
}

// Builds a new metafile from the stored bytes on each call and wraps its handle in a METAFILEPICT
// block.
OLESTATUS GetPicture(OLEOBJECT& o, HGLOBAL* data)
{
    if (!o.hasWmf)
        return OLE_ERROR_BLANK;
    const HMETAFILE mf = CreateMetaFileFromBytes(o.wmf.data(), uint32_t(o.wmf.size()));
    METAFILEPICT pict;
    pict.mm = MM_ANISOTROPIC;
    pict.xExt = o.bounds.right;
    // Turns the negative bottom back into a positive extent: -3000 gives 3000.
    pict.yExt = int16_t(-o.bounds.bottom);
    pict.hMF = mf;
    const HGLOBAL block = mf ? BlockOf(&pict, sizeof(pict)) : 0;
    if (!block) {
        if (mf)
            (void)DeleteMetaFile(mf);
        return OLE_ERROR_GENERIC;
    }
    // The block holds only the metafile's handle, so freeing the block would not free the
    // metafile; the library has to keep and delete it separately. Otherwise the caller gets both.
    if (!L().callerOwns) {
        if (o.keptMf)
            (void)DeleteMetaFile(o.keptMf);
        o.keptMf = mf;
    }
    return HandOut(block, o.keptPict, data);
}

OLESTATUS SetNative(OLEOBJECT& o, HGLOBAL data)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(GlobalLock(data));
    if (!bytes)
        return OLE_ERROR_GENERIC;
    // A copy is taken because the block may remain the client's, and because a server started
    // later needs the bytes.
    std::vector<uint8_t> native(bytes, bytes + GlobalSize(data));
    (void)GlobalUnlock(data);
    const OLESTATUS status = Send(o, DataRequest("Native", native));
    if (!IsSuccess(status))
        return status;
    // The record takes the new data as soon as the server has not refused it, even while the
    // answer is still awaited.
    o.native = std::move(native);
    o.hasNative = true;
    // The block becomes the library's once the server has it; a later failure leaves it the
    // client's.
    if (status == OLE_OK)
        TakeNativeBlock(o, data);
    else
        o.nativeOnRelease = data;
    return status;
}

// Copies the picture's metafile bytes out of the block. Until the request is accepted, each way
// out leaves the block and its metafile with the client.
OLESTATUS SetPicture(OLEOBJECT& o, HGLOBAL data)
{
    METAFILEPICT pict;
    const void* p = GlobalLock(data);
    if (!p || GlobalSize(data) < sizeof(pict)) {
        if (p)
            (void)GlobalUnlock(data);
        return OLE_ERROR_GENERIC;
    }
    std::memcpy(&pict, p, sizeof(pict));
    (void)GlobalUnlock(data);
    std::vector<uint8_t> wmf;
    if (!GetMetaFileBytes(pict.hMF, wmf))
        return OLE_ERROR_GENERIC;
    const OLESTATUS status = Send(o, DataRequest("METAFILEPICT", wmf));
    if (!IsSuccess(status))
        return status;
    o.wmf = std::move(wmf);
    o.hasWmf = true;
    (void)DeleteMetaFile(pict.hMF);
    // Unlike a native block, the picture is freed even while the answer is awaited, because its
    // bytes are already copied. The client must not use the block or the metafile after OLE_OK or
    // OLE_WAIT_FOR_RELEASE.
    GlobalFreeWhenUnlocked(data);
    return status;
}

} // namespace

OLESTATUS OleRegisterClientDoc(const char* className, const char* docName, int32_t,
                               LHCLIENTDOC* doc)
{
    if (!doc || !className || !docName)
        return OLE_ERROR_GENERIC;
    const LHCLIENTDOC handle = L().nextDoc++;
    L().docs[handle].docName = docName;
    *doc = handle;
    return OLE_OK;
}

OLESTATUS OleRevokeClientDoc(LHCLIENTDOC doc)
{
    const auto it = L().docs.find(doc);
    if (it == L().docs.end())
        return OLE_ERROR_GENERIC;
    // Live objects go too, and their sessions end with the records, without a delete request. The
    // map entries are removed first because they point into these records.
    for (std::unique_ptr<OLEOBJECT>& o : it->second.objects) {
        ForgetBlocks(*o);
        L().objects.erase(o->id);
    }
    L().docs.erase(it);
    return OLE_OK;
}

OLESTATUS OleCreate(const char* protocol, OLECLIENT* client, const char* className, LHCLIENTDOC doc,
                    const char* objectName, OLEOBJECT** object, uint16_t, uint16_t)
{
    return CreateObject(protocol, client, className, doc, objectName, object, true);
}

OLESTATUS OleCreateInvisible(const char* protocol, OLECLIENT* client, const char* className,
                             LHCLIENTDOC doc, const char* objectName, OLEOBJECT** object, uint16_t,
                             uint16_t, bool activate)
{
    return CreateObject(protocol, client, className, doc, objectName, object, activate);
}

OLESTATUS OleSetData(OLEOBJECT* object, uint16_t format, HGLOBAL data)
{
    if (!IsLive(object))
        return OLE_ERROR_GENERIC;
    // An object has room for one pending number and one block awaiting release, so a second
    // operation has to wait for the first to end.
    if (object->pending)
        return OLE_BUSY;
    if (format == NativeFormat())
        return SetNative(*object, data);
    if (format == CF_METAFILEPICT)
        return SetPicture(*object, data);
    return OLE_ERROR_GENERIC;
}

OLESTATUS OleGetData(OLEOBJECT* object, uint16_t format, HGLOBAL* data)
{
    if (!data)
        return OLE_ERROR_GENERIC;
    *data = 0;
    if (!IsLive(object))
        return OLE_ERROR_GENERIC;
    OLEOBJECT& o = *object;
    if (format == CF_METAFILEPICT)
        return GetPicture(o, data);
    if (format == NativeFormat()) {
        if (!o.hasNative)
            return OLE_ERROR_BLANK;
        const HGLOBAL block = BlockOf(o.native.data(), o.native.size());
        return block ? HandOut(block, o.keptNative, data) : OLE_ERROR_GENERIC;
    }
    if (format == OwnerLinkFormat()) {
        std::string link = o.className;
        // Each NUL is added as a character, since appending the literal "\0" would add nothing.
        // "Draw", "Doc" and "Obj" give 5 + 4 + 4 + 1 = 14 bytes.
        link += '\0';
        link += L().docs[o.doc].docName;
        link += '\0';
        link += o.objectName;
        link += '\0';
        link += '\0';
        const HGLOBAL block = BlockOf(link.data(), link.size());
        return block ? HandOut(block, o.keptOwner, data) : OLE_ERROR_GENERIC;
    }
    return OLE_ERROR_GENERIC;
}

OLESTATUS OleSetHostNames(OLEOBJECT* object, const char* clientName, const char* objectName)
{
    if (!IsLive(object))
        return OLE_ERROR_GENERIC;
    if (object->pending)
        return OLE_BUSY;
    // Kept before sending, so that a server started later gets the names too. Null counts as an
    // empty name.
    object->clientName = clientName ? clientName : "";
    object->hostObjectName = objectName ? objectName : "";
    return Send(*object, HostNamesRequest(*object));
}

OLESTATUS OleSetBounds(OLEOBJECT* object, const OLERECT* bounds)
{
    if (!IsLive(object) || !bounds)
        return OLE_ERROR_GENERIC;
    if (object->pending)
        return OLE_BUSY;
    // Stored whatever the server answers; without a session this is the only effect until
    // activation.
    object->bounds = *bounds;
    return Send(*object, BoundsRequest(*bounds));
}

OLESTATUS OleQueryBounds(OLEOBJECT* object, OLERECT* bounds)
{
    if (!IsLive(object) || !bounds)
        return OLE_ERROR_GENERIC;
    // Width and height both 0 mean that no size is known yet; a rectangle with only one of them 0
    // is returned.
    if (object->bounds.right == 0 && object->bounds.bottom == 0)
        return OLE_ERROR_BLANK;
    *bounds = object->bounds;
    return OLE_OK;
}

OLESTATUS OleActivate(OLEOBJECT* object, uint16_t verb, bool show, bool takeFocus, uint32_t,
                      const OLERECT*)
{
    if (!IsLive(object))
        return OLE_ERROR_GENERIC;
    OLEOBJECT& o = *object;
    if (o.pending)
        return OLE_BUSY;
    // There is no session if the object was made invisibly or its server has closed since. The new
    // server then gets the stored data before the verb.
    OLESTATUS status = o.session ? OLE_OK : StartWithData(o);
    if (!IsSuccess(status)) {
        DropSession(o);
        return status;
    }
    OleRequest request;
    request.type = ORQ_DOVERB;
    request.verb = verb;
    request.show = show;
    request.takeFocus = takeFocus;
    return Send(o, request);
}

OLESTATUS OleQueryReleaseError(OLEOBJECT* object)
{
    // Does not use IsLive, since the result of a delete is asked for when the object is already
    // marked deleted.
    if (!object || FindObject(object->id) != object)
        return OLE_ERROR_GENERIC;
    return object->releaseError;
}

OLESTATUS OleDelete(OLEOBJECT* object)
{
    if (!IsLive(object))
        return OLE_ERROR_GENERIC;
    OLEOBJECT& o = *object;
    if (o.pending)
        return OLE_BUSY;
    OleRequest request;
    request.type = ORQ_DELETE;
    const OLESTATUS status = Send(o, request);
    // From here on the other calls refuse the object and updates are ignored, but the record
    // stays.
    o.deleted = true;
    ForgetBlocks(o);
    // When the server answers later, the session must live on so that its answer or its end can
    // still be received.
    if (status != OLE_WAIT_FOR_RELEASE)
        DropSession(o);
    // A refusal does not keep the object alive, so the client is told of success.
    return IsSuccess(status) ? status : OLE_OK;
}

// Queued even when called from inside Request, so Send has noted the pending number before
// HandleDone compares it.
void OleServerEvents::Done(uint32_t objectId, uint32_t seq, OLESTATUS status)
{
    Event event;
    event.objectId = objectId;
    event.seq = seq;
    event.status = status;
    PostEvent(MSG_SERVER_DONE, std::move(event));
}

// The bytes are copied into the event, so the server may reuse its buffers after the call.
void OleServerEvents::Update(uint32_t objectId, bool saved, const std::vector<uint8_t>& native,
                             const std::vector<uint8_t>& wmf, int32_t widthHmm, int32_t heightHmm)
{
    Event event;
    event.objectId = objectId;
    event.saved = saved;
    event.native = native;
    event.wmf = wmf;
    event.width = widthHmm;
    event.height = heightHmm;
    PostEvent(MSG_SERVER_UPDATE, std::move(event));
}

void OleServerEvents::Closed(uint32_t objectId)
{
    Event event;
    event.objectId = objectId;
    PostEvent(MSG_SERVER_CLOSED, std::move(event));
}

// The class is looked up at each launch, so a change affects only servers started later. The
// pointer must stay valid while it is registered.
void OleClientLibrary::RegisterServerClass(const char* className, OleServerClass* serverClass)
{
    if (!className)
        return;
    if (serverClass)
        L().classes[className] = serverClass;
    else
        L().classes.erase(className);
}

// Applies to requests sent from now on; deadlines already set do not move.
void OleClientLibrary::SetReplyTimeout(uint32_t ms)
{
    L().timeoutMs = ms;
}

uint32_t OleClientLibrary::GetReplyTimeout()
{
    return L().timeoutMs;
}

// Blocks kept under the earlier setting stay with the library until they are replaced or the
// object is deleted or revoked.
void OleClientLibrary::SetCallerOwnsData(bool callerOwns)
{
    L().callerOwns = callerOwns;
}

uint32_t OleClientLibrary::GetObjectCount()
{
    return uint32_t(L().objects.size());
}

// Includes deleted objects whose session is still open.
uint32_t OleClientLibrary::GetSessionCount()
{
    uint32_t count = 0;
    for (const auto& [id, o] : L().objects)
        count += o->session ? 1 : 0;
    return count;
}

int OleClientLibrary::GetServerProcessId(const OLEOBJECT* object)
{
    return object && object->session ? object->session->GetProcessId() : 0;
}

uint32_t OleClientLibrary::GetObjectId(const OLEOBJECT* object)
{
    return object ? object->id : 0;
}

// A client without a table or callback is allowed and counts as answering 0.
int OleClientLibrary::CallClient(OLEOBJECT* object, int16_t notification)
{
    if (!object || !object->client || !object->client->lpvtbl || !object->client->lpvtbl->CallBack)
        return 0;
    return object->client->lpvtbl->CallBack(object->client, notification, object);
}
