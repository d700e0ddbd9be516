#pragma once
// One embedded object's link to the embedding client library.
#include "toolkit/system/messagequeue.h"
#include "toolkit/system/olecli.h"
#include "toolkit/tools/pair.h"
#include "toolkit/tools/string.h"

#include <cstdint>

class GDIMetaFile;
class MemBlockStream;
class OleClientItem;
class OleObject;

/// The errors an item reports to its owner; the object's window shows each in a box.
enum OleError : uint16_t
{
    OE_NONE = 0,
    OE_ACTIVE = 1,    // busy, or already open
    OE_EXISTS = 2,    // a new object asked of an item with native data
    OE_NO_SERVER = 3, // a verb asked of an object without class
    OE_LAUNCH = 4,    // the server could not start
    OE_CREATE = 5,    // creation gave no object
    OE_VERB = 6,      // the server does not know the verb
    OE_COMM = 7,      // any other failure
    OE_ABORT = 8      // the insert dialog was cancelled
};

/// Messages of an item's hidden window (class "OleLink"); lParam is the item.
constexpr uint16_t OLEMSG_NOTIFY = 1001; // wParam: the library's notification
constexpr uint16_t OLEMSG_ERROR = 1002;  // wParam: an OleError

/// The client record the library sees for an item: its structure, then the way back.
struct MYOLECLIENT
{
    OLECLIENT client;
    OleClientItem* item = nullptr;

    /// The library's callback: posts OLEMSG_NOTIFY to the item's window (while not muted, or
    /// for the release); 1 for the paint and retry queries, else 0.
    static int CALL(OLECLIENT* client, int16_t notification, OLEOBJECT* object);
    /// The window procedure of "OleLink".
    static LRESULT OLEWNDPROC(HWND hwnd, uint16_t message, WPARAM wParam, LPARAM lParam);
};

/// The library handles of one object, its class and size (hundredths of a millimetre), the
/// last status, the presentation picture and the native data, and the flags the owner reads.
/// Owned by its OleObject, whose Changed it calls for every notification that reaches it.
/// Waits poll the message queue for the library's and the items' messages only, so other
/// objects' notifications and errors can run in the middle of an operation; the flags are
/// checked again after each wait.
class OleClientItem
{
public:
    explicit OleClientItem(OleObject& owner);
    /// Delete, then the hidden window goes with the messages still queued for it.
    ~OleClientItem();
    OleClientItem(const OleClientItem&) = delete;
    OleClientItem& operator=(const OleClientItem&) = delete;

    // Operations; failures are posted as OleError and reach the owner later
    /// A new object of className, chosen in the insert dialog (titled title) when empty; it
    /// opens in its server.
    void Insert(const String& title, const String& className, const String& appName,
                const String& objectName);
    /// Re-creates the object from the native data and picture put into the item (a document
    /// being read). False without native data, or when the library refused the data. A class
    /// without server leaves the item empty with its picture, and succeeds.
    bool CreateFromData(const String& className, const String& appName, const String& objectName);
    /// Opens the object in its server with verb; nothing for an empty item.
    void Activate(const String& className, const String& appName, const String& objectName,
                  uint16_t verb);
    /// Deletes the object and the client document; the picture and native data go.
    void Delete();
    Size SetSize(const Size& size);
    Size GetSize() const { return Size(m_width, m_height); }
    /// The class, refreshed from the object while it exists and is closed.
    String GetClassName();
    void PostError(OleError error);

    // What the owner reads
    bool IsOpen() const { return m_open != 0; }
    bool IsEmpty() const { return m_empty != 0; }
    bool IsWaiting() const { return m_waiting != 0; }
    bool IsChanged() const { return m_changed != 0; }
    /// Reads and clears the changed flag.
    bool TakeChanged();
    OleError GetError() const { return m_error; }
    GDIMetaFile* GetPicture() const { return m_picture; }
    MemBlockStream* GetNativeData() const { return m_native; }
    /// Takes ownership (nullptr: none); the old one is deleted.
    void SetPicture(GDIMetaFile* picture);
    void SetNativeData(MemBlockStream* native);
    /// The class an empty item reports (what a document stored).
    void SetStoredClassName(const String& className) { m_className = className; }
    OLEOBJECT* GetObject() const { return m_object; }
    /// The notifications of every item are dropped while data is set into a re-created object.
    static bool IsMuted() { return s_mute; }

private:
    friend struct MYOLECLIENT;
    bool FetchData();
    void WaitForRelease();
    void ReportStatus();
    void NotifyOwner();
    bool MakeWindow();
    void HandleNotify(int16_t notification);
    void HandleError(OleError error);
    void SetPictureIntoObject();

    MYOLECLIENT* m_client = nullptr;
    LHCLIENTDOC m_doc = 0;
    OLEOBJECT* m_object = nullptr;
    String m_className;
    int16_t m_width = 0;
    int16_t m_height = 0;
    int32_t m_status = 0;
    HWND m_window = 0;
    OleObject& m_owner;
    uint8_t m_waiting = 0;
    uint8_t m_empty = 1;
    OleError m_error = OE_NONE;
    GDIMetaFile* m_picture = nullptr;
    MemBlockStream* m_native = nullptr;
    uint8_t m_changed = 0;
    uint8_t m_open = 0;

    static uint16_t s_ownerLinkFormat;
    static uint16_t s_nativeFormat;
    static uint32_t s_instances;
    static bool s_mute;
};
