/*
 * Drives one embedded object through the asynchronous calls of the embedding library. The result
 * of a call goes into m_status, and WaitForRelease then dispatches messages until a pending call
 * is released and posts an error if it failed. The library's callback only posts to the item's
 * hidden window, whose procedure passes the message to HandleNotify or HandleError; these update
 * the flags and tell the owner. Changes lead to FetchData, which replaces the picture and the
 * native data. The window must exist before the first library call and outlive the object, or no
 * release could arrive.
 */
#include "objects/oleclientitem.h"

#include "objects/insertobjectdialog.h"
#include "objects/memblockstream.h"
#include "objects/oleobject.h"
#include "toolkit/system/sysdepen.h"
#include "toolkit/win/gdimetafile.h"
#include "toolkit/win/mapmode.h"
#include "toolkit/win/outputdevice.h"

#include <cstring>

uint16_t OleClientItem::s_ownerLinkFormat = 0;
uint16_t OleClientItem::s_nativeFormat = 0;
uint32_t OleClientItem::s_instances = 0;
bool OleClientItem::s_mute = false;

namespace {

constexpr const char* PROTOCOL = "StdFileEditing";
// The range a wait polls: the library's conversation messages and the items' two.
constexpr uint16_t WAIT_FIRST = 992;
constexpr uint16_t WAIT_LAST = 1002;

OLECLIENTVTBL g_clientTable = {MYOLECLIENT::CALL};

// OLE_WARN_DELETE_DATA is a success too: the data is there, and the receiver has to free it.
bool IsDone(int32_t status)
{
    return status == OLE_OK || status == OLE_WARN_DELETE_DATA;
}

// A picture's preferred size in hundredths of a millimetre, whatever unit it was stored in.
Size PrefSizeHmm(const GDIMetaFile& picture)
{
    return OutputDevice::LogicToLogic(picture.GetPrefSize(), picture.GetPrefMapMode(),
                                      MapMode(MAP_100TH_MM));
}

} // namespace

int MYOLECLIENT::CALL(OLECLIENT* client, int16_t notification, OLEOBJECT*)
{
    if (notification == OLE_QUERY_PAINT || notification == OLE_QUERY_RETRY)
        return 1;
    // The cast holds because client is the first member of MYOLECLIENT.
    OleClientItem* item = reinterpret_cast<MYOLECLIENT*>(client)->item;
    // A release passes even while muted; otherwise m_waiting would stay set and WaitForRelease
    // would never end.
    if (item && item->m_window && (!OleClientItem::s_mute || notification == OLE_RELEASE))
        (void)PostMessage(item->m_window, OLEMSG_NOTIFY, WPARAM(uint16_t(notification)),
                          LPARAM(item));
    return 0;
}

LRESULT MYOLECLIENT::OLEWNDPROC(HWND hwnd, uint16_t message, WPARAM wParam, LPARAM lParam)
{
    auto* item = reinterpret_cast<OleClientItem*>(lParam);
    if (message == OLEMSG_NOTIFY && item) {
        item->HandleNotify(int16_t(wParam));
        return 0;
    }
    if (message == OLEMSG_ERROR && item) {
        item->HandleError(OleError(wParam));
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

OleClientItem::OleClientItem(OleObject& owner) : m_owner(owner)
{
    m_client = new MYOLECLIENT;
    m_client->client.lpvtbl = &g_clientTable;
    m_client->item = this;
    if (s_ownerLinkFormat == 0)
        s_ownerLinkFormat = RegisterClipboardFormat("OwnerLink");
    if (s_nativeFormat == 0)
        s_nativeFormat = RegisterClipboardFormat("Native");
    if (s_instances++ == 0)
        (void)RegisterClass("OleLink", MYOLECLIENT::OLEWNDPROC);
}

OleClientItem::~OleClientItem()
{
    // Delete comes first: it waits for messages to the window, and the library still uses the
    // client record until the object is gone.
    Delete();
    delete m_client;
    --s_instances;
    if (m_window)
        (void)DestroyWindow(m_window);
}

bool OleClientItem::MakeWindow()
{
    if (!m_window)
        m_window = CreateWindow("OleLink", "", WS_POPUP);
    return m_window != 0;
}

Size OleClientItem::SetSize(const Size& size)
{
    const Size old = GetSize();
    // Each side is held in 16 bits, so at most 32767 hundredths of a millimetre, about 327 mm.
    m_width = int16_t(size.Width());
    m_height = int16_t(size.Height());
    return old;
}

bool OleClientItem::TakeChanged()
{
    const bool changed = m_changed != 0;
    m_changed = 0;
    return changed;
}

void OleClientItem::SetPicture(GDIMetaFile* picture)
{
    if (picture != m_picture)
        delete m_picture;
    m_picture = picture;
}

void OleClientItem::SetNativeData(MemBlockStream* native)
{
    if (native != m_native)
        delete m_native;
    m_native = native;
    // The item frees the block until the library has taken it.
    if (m_native)
        m_native->ChangeOwner(true);
}

void OleClientItem::PostError(OleError error)
{
    // Without a window the error is dropped, which is why Insert reports a failed MakeWindow to
    // the owner directly.
    if (m_window)
        (void)PostMessage(m_window, OLEMSG_ERROR, WPARAM(error), LPARAM(this));
}

void OleClientItem::NotifyOwner()
{
    (void)m_owner.Changed();
}

void OleClientItem::ReportStatus()
{
    switch (m_status) {
    case OLE_OK:
        return;
    case OLE_BUSY:
        PostError(OE_ACTIVE);
        return;
    case OLE_ERROR_LAUNCH:
        PostError(OE_LAUNCH);
        return;
    case OLE_ERROR_VERB:
        PostError(OE_VERB);
        return;
    default:
        PostError(OE_COMM);
        return;
    }
}

// The library ends every pending operation (a server that dies or stays silent with a
// failure), so the loop cannot hang; it lets nothing but these messages through.
void OleClientItem::WaitForRelease()
{
    // Only a pending call on an existing object enters the loop; any other status goes straight to
    // ReportStatus. On the release HandleNotify clears m_waiting and stores the final result in
    // m_status, so what is reported below is the outcome of the operation.
    if (m_object) {
        m_waiting = m_status == OLE_WAIT_FOR_RELEASE ? 1 : 0;
        while (m_waiting) {
            MSG msg;
            if (PeekMessage(&msg, 0, WAIT_FIRST, WAIT_LAST, PM_REMOVE)) {
                (void)TranslateMessage(&msg);
                (void)DispatchMessage(&msg);
            }
        }
    }
    ReportStatus();
}

void OleClientItem::HandleNotify(int16_t notification)
{
    switch (notification) {
    case OLE_CHANGED:
    case OLE_SAVED:
        // Changes count only while m_open is set, so Insert and Activate set it before they call
        // the library.
        if (!m_open)
            return;
        m_changed = 1;
        break;
    case OLE_CLOSED:
        m_open = 0;
        break;
    case OLE_RELEASE:
        m_waiting = 0;
        m_status = OleQueryReleaseError(m_object);
        return;
    default:
        return;
    }
    if (m_changed) {
        OLERECT bounds;
        // The bounds come before the data because FetchData stamps GetSize on the picture. Heights
        // run downwards as negative values: a bottom of -500 is a height of 500.
        if (OleQueryBounds(m_object, &bounds) == OLE_OK) {
            m_width = bounds.right;
            m_height = int16_t(-bounds.bottom);
        }
        // The flag stays 1 after a good fetch until it is taken, so an OLE_CLOSED that arrives
        // before then fetches once more.
        m_changed = FetchData() ? 1 : 0;
    }
    m_error = OE_NONE;
    NotifyOwner();
}

// An error while the object is already open (or busy) leaves its session alive: it stays
// open, so the server's later changes are still fetched.
void OleClientItem::HandleError(OleError error)
{
    m_error = error;
    if (error != OE_ACTIVE)
        m_open = 0;
    NotifyOwner();
}

bool OleClientItem::FetchData()
{
    // The old data goes before the new is asked for, so a false result leaves no native data,
    // though possibly a new picture.
    SetPicture(nullptr);
    SetNativeData(nullptr);
    HGLOBAL block = 0;
    m_status = OleGetData(m_object, CF_METAFILEPICT, &block);
    if (IsDone(m_status)) {
        const auto* pict = static_cast<const METAFILEPICT*>(GlobalLock(block));
        m_picture = new GDIMetaFile;
        if (pict) {
            // With OLE_WARN_DELETE_DATA the metafile is the item's to keep, and only the block
            // around it is freed below. Otherwise it belongs to the library and has to be copied.
            const HMETAFILE mf =
                m_status == OLE_WARN_DELETE_DATA ? pict->hMF : CopyMetaFile(pict->hMF);
            if (mf)
                Sysdepen::SethMetaFile(*m_picture, mf);
        }
        m_picture->ChangePrefMapMode(MapMode(MAP_100TH_MM));
        m_picture->ChangePrefSize(GetSize());
        (void)GlobalUnlock(block);
        if (m_status == OLE_WARN_DELETE_DATA) {
            (void)GlobalFree(block);
            m_status = OLE_OK;
        }
    }
    if (m_status != OLE_OK)
        return false;
    m_status = OleGetData(m_object, s_nativeFormat, &block);
    if (!IsDone(m_status))
        return false;
    // Assigned directly, since SetNativeData would claim the block even where the library keeps
    // it.
    m_native = new MemBlockStream(block, m_status == OLE_WARN_DELETE_DATA ? 1 : 0);
    m_status = OLE_OK;
    return true;
}

void OleClientItem::Insert(const String& title, const String& className, const String& appName,
                           const String& objectName)
{
    // Expects an item without an object, since m_doc and m_object are overwritten below, not
    // released.
    m_waiting = m_open = m_changed = 0;
    m_error = OE_NONE;
    if (!MakeWindow()) {
        m_error = OE_COMM;
        NotifyOwner();
        return;
    }
    String chosen = className;
    if (chosen.Len() == 0) {
        InsertObjectDialog dialog(title);
        if (dialog.Execute() == 0) {
            PostError(OE_ABORT);
            return;
        }
        chosen = dialog.GetChosenClass();
    }
    if (OleRegisterClientDoc(chosen.GetStr(), appName.GetStr(), 0, &m_doc) != OLE_OK) {
        m_doc = 0;
        PostError(OE_COMM);
        return;
    }
    m_open = 1;
    m_status = OleCreate(PROTOCOL, &m_client->client, chosen.GetStr(), m_doc, "OleObject",
                         &m_object, OLE_RENDER_DRAW, 0);
    WaitForRelease();
    if (!m_object) {
        Delete();
        PostError(m_error != OE_NONE ? m_error : OE_CREATE);
        return;
    }
    m_className = chosen;
    m_status = OleSetHostNames(m_object, appName.GetStr(), objectName.GetStr());
    WaitForRelease();
    m_empty = 0;
}

// The picture as the object's presentation; a failure leaves the object without one.
void OleClientItem::SetPictureIntoObject()
{
    if (!m_picture || !Sysdepen::ConvertToSysMetaFile(*m_picture))
        return;
    const HMETAFILE mf = Sysdepen::GethMetaFile(*m_picture);
    if (!mf)
        return;
    const HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, sizeof(METAFILEPICT));
    if (!block)
        return;
    // The library takes over what it accepts, so it gets a copy and the picture keeps its own
    // metafile.
    const HMETAFILE copy = CopyMetaFile(mf);
    if (!copy) {
        (void)GlobalFree(block);
        return;
    }
    const Size size = PrefSizeHmm(*m_picture);
    METAFILEPICT pict;
    pict.mm = MM_ANISOTROPIC;
    pict.xExt = int16_t(size.Width());
    pict.yExt = int16_t(size.Height());
    pict.hMF = copy;
    std::memcpy(GlobalLock(block), &pict, sizeof(pict));
    (void)GlobalUnlock(block);
    m_status = OleSetData(m_object, CF_METAFILEPICT, block);
    // An immediate refusal skips the wait and with it ReportStatus, so no error is posted for it.
    if (m_status == OLE_WAIT_FOR_RELEASE)
        WaitForRelease();
    if (m_status != OLE_OK) {
        // Reset so that CreateFromData does not fail because of the picture alone. The copy and
        // the block were not taken over, so both are freed here.
        m_status = OLE_OK;
        (void)DeleteMetaFile(copy);
        (void)GlobalFree(block);
    }
}

bool OleClientItem::CreateFromData(const String& className, const String& appName,
                                   const String& objectName)
{
    if (!MakeWindow() || !m_native)
        return false;
    if (OleRegisterClientDoc(className.GetStr(), appName.GetStr(), 0, &m_doc) != OLE_OK) {
        m_doc = 0;
        return false;
    }
    m_status = OleCreateInvisible(PROTOCOL, &m_client->client, className.GetStr(), m_doc,
                                  objectName.GetStr(), &m_object, OLE_RENDER_DRAW, 0, false);
    WaitForRelease();
    m_className = className;
    if (!m_object) {
        // No server for the class: the item keeps and shows its stored picture.
        m_empty = 1;
        // The failed status is cleared because the item still counts as loaded; m_doc stays
        // registered until Delete.
        m_status = OLE_OK;
    } else {
        m_empty = 0;
        s_mute = true;
        m_status = OleSetData(m_object, s_nativeFormat, m_native->GetBlock());
        WaitForRelease();
        // The library has taken the block when the data was set.
        m_native->ChangeOwner(m_status != OLE_OK);
        if (m_status == OLE_OK)
            SetPictureIntoObject();
        // Cleared before the status test, whose return would otherwise leave every item muted.
        s_mute = false;
        if (m_status != OLE_OK)
            return false;
    }
    // A picture stored in another unit sizes the object in hundredths of a millimetre; without
    // a picture the stored size stays.
    if (m_picture)
        (void)SetSize(PrefSizeHmm(*m_picture));
    return true;
}

void OleClientItem::Activate(const String&, const String& appName, const String& objectName,
                             uint16_t verb)
{
    m_error = OE_NONE;
    if (m_empty)
        return;
    m_changed = 0;
    m_open = 1;
    OLERECT bounds;
    bounds.right = m_width;
    bounds.bottom = int16_t(-m_height);
    // Each call is waited for before the next, since the library answers OLE_BUSY while an
    // operation on the object is pending.
    m_status = OleSetBounds(m_object, &bounds);
    WaitForRelease();
    m_status = OleSetHostNames(m_object, appName.GetStr(), objectName.GetStr());
    WaitForRelease();
    m_status = OleActivate(m_object, verb, true, true, 0, nullptr);
    WaitForRelease();
    // A change may have been handled during the waits; the data is fetched again now that
    // activation has finished. On failure the flag is dropped, so the owner sees no change without
    // data.
    if (m_changed && !FetchData()) {
        PostError(OE_COMM);
        m_changed = 0;
    }
}

void OleClientItem::Delete()
{
    // Tests m_doc rather than m_object, since an item whose class has no server holds a document
    // but no object. A pending operation is waited for before OleDelete, and the document is
    // revoked last.
    if (m_doc) {
        WaitForRelease();
        if (m_object) {
            m_status = OleDelete(m_object);
            WaitForRelease();
            m_object = nullptr;
        }
        (void)OleRevokeClientDoc(m_doc);
        m_doc = 0;
    }
    SetPicture(nullptr);
    SetNativeData(nullptr);
    m_waiting = m_open = m_changed = 0;
    m_empty = 1;
}

String OleClientItem::GetClassName()
{
    // An open or empty item, or a failed call, gives the name held so far.
    if (!m_empty && !m_open) {
        HGLOBAL block = 0;
        m_status = OleGetData(m_object, s_ownerLinkFormat, &block);
        if (IsDone(m_status)) {
            const char* text = static_cast<const char*>(GlobalLock(block));
            const uint32_t size = GlobalSize(block);
            // OwnerLink data begins with the class name, ended by a null. The scan stops at the
            // end of the block or after 127 characters, so 40 bytes without a null give 40
            // characters.
            if (text && size > 0 && text[0] != 0)
                m_className = String(text, uint16_t(strnlen(text, std::min<uint32_t>(size, 127))));
            (void)GlobalUnlock(block);
            if (m_status == OLE_WARN_DELETE_DATA) {
                (void)GlobalFree(block);
                m_status = OLE_OK;
            }
        }
    }
    return m_className;
}
