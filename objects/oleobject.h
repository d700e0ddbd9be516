#pragma once
// The program's handle on one embedded object, and the object stream that stores it in a
// document.
#include "objects/oleclientitem.h"
#include "toolkit/tools/link.h"
#include "toolkit/tools/rectangle.h"
#include "toolkit/tools/string.h"

#include <cstdint>

class OutputDevice;
class Stream;

/// An embedded object: its server class and object name, the OleClientItem it owns, and a
/// change link that its window sets to hear of changes and errors.
///
/// Object stream, little-endian: a header of nine i32 (length 36, magic 0x534F6D64, version 2,
/// width and height in hundredths of a millimetre, the lengths of the object and class names
/// with their NUL, the native part's length (the data's size + 4, or 0 for none), the picture
/// part's length (0 for none)); the two names with their NULs; the native part (i32 length and
/// the bytes); the picture part (a picture container; versions 0 and 1, which are read too,
/// have a bare recorded drawing there).
class OleObject
{
public:
    static constexpr int32_t HEADER_LENGTH = 36;
    static constexpr int32_t MAGIC = 0x534F6D64;
    static constexpr int32_t VERSION = 2;
    /// A name with its NUL takes at most this many bytes.
    static constexpr int32_t MAX_NAME = 128;

    OleObject();
    virtual ~OleObject();
    OleObject(const OleObject&) = delete;
    OleObject& operator=(const OleObject&) = delete;

    /// Calls the change link with this object; 0 without one.
    virtual long Changed();
    void SetChangeLink(const Link& link) { m_changeLink = link; }

    /// "OleObjectApp", the name the library knows the program by.
    static String GetAppName();
    const String& GetClassName() const { return m_className; }
    String SetClassName(const String& name);
    const String& GetObjectName() const { return m_objectName; }
    String SetObjectName(const String& name);
    /// Hundredths of a millimetre; returns the previous size.
    Size SetSize(const Size& size) { return m_item->SetSize(size); }
    Size GetSize() const { return m_item->GetSize(); }

    /// The library's object, picture and native data go; names and size stay.
    void Release() { m_item->Delete(); }
    /// A new object (the insert dialog, titled title, chooses the class when there is none).
    /// OE_ACTIVE for an open object, OE_EXISTS for one with native data.
    void Insert(const String& title);
    /// Opens the object in its server; OE_ACTIVE when it is open, OE_NO_SERVER without class.
    void DoVerb(uint16_t verb);
    bool TakeChanged() { return m_item->TakeChanged(); }
    OleError GetError() const { return m_item->GetError(); }
    OleClientItem& GetItem() { return *m_item; }
    const OleClientItem& GetItem() const { return *m_item; }

    /// Plays the picture into rect (device units; an empty side counts as 0); nothing without
    /// a picture.
    void Draw(OutputDevice& device, const Rectangle& rect) const;
    /// Plays the picture at pos in the object's own size.
    void DrawAt(OutputDevice& device, const Point& pos) const;

private:
    OleClientItem* m_item;
    String m_className;
    String m_objectName;
    Link m_changeLink;
};

/// The object Create Object makes; it adds nothing.
class NewOleObject : public OleObject
{
};

/// Writes the object stream; the caller tests the stream (which must seek, since the header is
/// written again with the picture's length).
Stream& WriteOleObject(Stream& out, const OleObject& object);
/// Reads an object stream into the object (released first) and re-creates its library object.
/// Every part is left by the length its header announces. A damaged header, a name length
/// outside 1..128, a part cut short or a refused re-creation fail the stream and leave the
/// object released (names read before stay). A stream without native data (an object never
/// updated by its server, or whose insert was cancelled) reads as an empty object that keeps
/// its picture, and the stream stays good.
Stream& ReadOleObject(Stream& in, OleObject& object);
