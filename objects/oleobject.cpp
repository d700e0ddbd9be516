/*
 * Keeps one embedded object's names and change link, passes requests on to the OleClientItem it
 * owns, and turns the whole into an object stream and back. Insert and DoVerb test the item's
 * state first and report a refusal through its PostError. Writing puts out header, names, native
 * data and picture, then goes back to fill in the picture's length. Reading releases the object,
 * takes the parts in the same order within their announced lengths, and re-creates the library
 * object last, from the names and data read by then.
 */
#include "objects/oleobject.h"

#include "objects/memblockstream.h"
#include "objects/picture.h"
#include "objects/svgdi.h"
#include "toolkit/tools/stream.h"
#include "toolkit/win/gdimetafile.h"
#include "toolkit/win/mapmode.h"
#include "toolkit/win/outputdevice.h"

#include <cstring>
#include <new>

namespace {

// The application name the library is given; at most 63 characters and a NUL.
char g_appName[64] = "OleObjectApp";

// The defaults describe the stream now written, so WriteOleObject fills in just the size and the
// lengths. Nine fields of 4 bytes make the 36 of HEADER_LENGTH.
struct Header
{
    int32_t length = OleObject::HEADER_LENGTH;
    int32_t magic = OleObject::MAGIC;
    int32_t version = OleObject::VERSION;
    int32_t width = 0;
    int32_t height = 0;
    int32_t objectNameLength = 0;
    int32_t classNameLength = 0;
    int32_t nativeLength = 0;
    int32_t pictureLength = 0;
};

// The field order must stay the same as in ReadHeader; the first field that fails ends the
// writing.
bool WriteHeader(Stream& out, const Header& h)
{
    return out.WriteI32(h.length) && out.WriteI32(h.magic) && out.WriteI32(h.version) &&
           out.WriteI32(h.width) && out.WriteI32(h.height) && out.WriteI32(h.objectNameLength) &&
           out.WriteI32(h.classNameLength) && out.WriteI32(h.nativeLength) &&
           out.WriteI32(h.pictureLength);
}

bool ReadHeader(Stream& in, Header& h)
{
    return in.ReadI32(h.length) && in.ReadI32(h.magic) && in.ReadI32(h.version) &&
           in.ReadI32(h.width) && in.ReadI32(h.height) && in.ReadI32(h.objectNameLength) &&
           in.ReadI32(h.classNameLength) && in.ReadI32(h.nativeLength) &&
           in.ReadI32(h.pictureLength);
}

// A name of length bytes (its NUL included, 1 to 128); the text up to the first NUL.
bool ReadName(Stream& in, int32_t length, String& name)
{
    // Tested before the read, because buffer holds MAX_NAME bytes and the length comes from the
    // stream.
    if (length < 1 || length > OleObject::MAX_NAME) {
        in.SetError(SE_FORMAT);
        return false;
    }
    char buffer[OleObject::MAX_NAME];
    if (!in.ReadBytes(buffer, size_t(length)))
        return false;
    // Ends the text even when the stream holds no NUL: length 5 with the bytes "abcde" gives
    // "abcd".
    buffer[length - 1] = 0;
    name = String(buffer, uint16_t(strnlen(buffer, size_t(length))));
    return true;
}

bool WriteName(Stream& out, const String& name)
{
    return out.WriteBytes(name.GetStr(), name.Len()) && out.WriteU8(0);
}

// A part's announced length must lie within what is left of the stream.
bool FitsInStream(Stream& in, int32_t length)
{
    // The smaller of size and position is subtracted, so a position past the end leaves 0 instead
    // of wrapping: size 100 at position 80 leaves 20, at position 120 leaves 0.
    return length >= 0 && uint64_t(length) <= in.GetSize() - std::min(in.GetSize(), in.Tell());
}

// Ends a read with the object released and the stream failed.
Stream& Fail(Stream& in, OleObject& object)
{
    object.Release();
    in.SetError(SE_FORMAT);
    return in;
}

bool ReadNative(Stream& in, const Header& h, OleClientItem& item)
{
    const uint64_t start = in.Tell();
    // The part starts with its own i32 length, so fewer than 4 bytes cannot be one.
    if (!FitsInStream(in, h.nativeLength) || h.nativeLength < 4)
        return false;
    auto* native = new (std::nothrow) MemBlockStream;
    if (!native)
        return false;
    // Handed to the item before it is filled, so the failing returns below delete nothing here;
    // the caller's Fail releases the item.
    item.SetNativeData(native);
    native->ReadFrom(in);
    if (!in.IsOk() || in.Tell() - start > uint64_t(h.nativeLength))
        return false;
    if (native->GetSize() == 0)
        item.SetNativeData(nullptr); // a part of 0 bytes is no native data
    // Skips what the data left unread, so the picture part starts where the header puts it.
    // Reading more than announced has already failed above.
    return in.Seek(start + uint64_t(h.nativeLength));
}

bool ReadPicturePart(Stream& in, const Header& h, OleClientItem& item)
{
    const uint64_t start = in.Tell();
    if (!FitsInStream(in, h.pictureLength))
        return false;
    auto* drawing = new (std::nothrow) GDIMetaFile;
    if (!drawing)
        return false;
    if (h.version < 2) {
        ReadMetaFile(in, *drawing);
        // The bare drawing of the old versions is not tested, as they were written.
        in.ResetError();
    } else {
        Picture picture;
        if (!ReadPicture(picture, in)) {
            delete drawing;
            return false;
        }
        *drawing = picture.GetGDIMetaFile();
    }
    // The item gets the drawing only once it is read; until then a failing return has to delete
    // it, as above.
    item.SetPicture(drawing);
    return in.Seek(start + uint64_t(h.pictureLength));
}

} // namespace

// m_item is the first member, so the names are not constructed yet when OleClientItem receives
// *this; its constructor must not use them.
OleObject::OleObject() : m_item(new OleClientItem(*this)), m_objectName("OleObject") {}

OleObject::~OleObject()
{
    delete m_item;
}

long OleObject::Changed()
{
    return m_changeLink.Call(this);
}

String OleObject::GetAppName()
{
    return String(g_appName);
}

String OleObject::SetClassName(const String& name)
{
    const String old = m_className;
    m_className = name;
    return old;
}

String OleObject::SetObjectName(const String& name)
{
    const String old = m_objectName;
    m_objectName = name;
    return old;
}

void OleObject::Insert(const String& title)
{
    if (m_item->IsOpen()) {
        m_item->PostError(OE_ACTIVE);
        return;
    }
    if (m_item->GetNativeData()) {
        m_item->PostError(OE_EXISTS);
        return;
    }
    m_item->Insert(title, m_className, GetAppName(), m_objectName);
    // Takes over the class that was chosen during the insert. Without this, an object inserted
    // with no class would still have none here, and DoVerb would refuse it with OE_NO_SERVER.
    m_className = m_item->GetClassName();
}

void OleObject::DoVerb(uint16_t verb)
{
    if (m_item->IsOpen()) {
        m_item->PostError(OE_ACTIVE);
        return;
    }
    if (m_className.Len() == 0) {
        m_item->PostError(OE_NO_SERVER);
        return;
    }
    m_item->Activate(m_className, GetAppName(), m_objectName, verb);
}

void OleObject::Draw(OutputDevice& device, const Rectangle& rect) const
{
    GDIMetaFile* picture = m_item->GetPicture();
    if (!picture)
        return;
    // Rewinds first, so that a picture played before starts from its first action again.
    picture->WindStart();
    picture->Play(device, rect.TopLeft(), rect.GetSize());
}

void OleObject::DrawAt(OutputDevice& device, const Point& pos) const
{
    // Goes from hundredths of a millimetre through pixels to the device's current logical units.
    // At 96 pixels per inch, a width of 2540 becomes 96 pixels.
    const Size pixels = device.LogicToPixel(GetSize(), MapMode(MAP_100TH_MM));
    Draw(device, Rectangle(pos, device.PixelToLogic(pixels)));
}

Stream& WriteOleObject(Stream& out, const OleObject& object)
{
    const OleClientItem& item = object.GetItem();
    const MemBlockStream* native = item.GetNativeData();
    // One condition for the header and the part: a native block of size 0 is no native part.
    const bool hasNative = native && native->GetSize() > 0;
    Header h;
    const Size size = object.GetSize();
    h.width = int16_t(size.Width());
    h.height = int16_t(size.Height());
    h.objectNameLength = object.GetObjectName().Len() + 1;
    h.classNameLength = object.GetClassName().Len() + 1;
    // The 4 extra bytes are the data's own length field: 10 bytes of data are announced as 14.
    // ReadNative measures the part the same way.
    h.nativeLength = hasNative ? native->GetSize() + 4 : 0;
    const uint64_t headerPos = out.Tell();
    if (!WriteHeader(out, h) || !WriteName(out, object.GetObjectName()) ||
        !WriteName(out, object.GetClassName()))
        return out;
    if (hasNative)
        native->WriteTo(out);
    const uint64_t pictureStart = out.Tell();
    if (out.IsOk() && item.GetPicture())
        (void)WritePicture(Picture(*item.GetPicture()), out);
    if (!out.IsOk())
        return out;
    const uint64_t end = out.Tell();
    // Stays 0 without a picture, and ReadOleObject then skips the picture part.
    h.pictureLength = int32_t(end - pictureStart);
    // The second header overwrites the first, byte for byte the same length. The last seek puts
    // the stream behind the object again, so that whatever the caller writes next does not land on
    // the names.
    if (!out.Seek(headerPos) || !WriteHeader(out, h) || !out.Seek(end))
        out.SetError(SE_WRITE);
    return out;
}

Stream& ReadOleObject(Stream& in, OleObject& object)
{
    object.Release();
    const uint64_t start = in.Tell();
    int32_t length = 0;
    // Looks at the length and steps back, because ReadHeader reads it again as its first field.
    // The seek comes before the comparison, so a wrong length fails with the stream at the
    // object's start.
    if (!in.ReadI32(length) || !in.Seek(start) || length != OleObject::HEADER_LENGTH) {
        in.SetError(SE_FORMAT);
        return in;
    }
    Header h;
    if (!ReadHeader(in, h))
        return in;
    // Accepts versions 0 to 2 only: 3 fails on the low half, and 0x10002 or a negative number on
    // the high half.
    if (h.magic != OleObject::MAGIC || (h.version >> 16) != 0 || (h.version & 0xFFFF) > 2) {
        in.SetError(SE_FORMAT);
        return in;
    }
    String name;
    if (!ReadName(in, h.objectNameLength, name))
        return Fail(in, object);
    (void)object.SetObjectName(name);
    if (!ReadName(in, h.classNameLength, name))
        return Fail(in, object);
    (void)object.SetClassName(name);
    OleClientItem& item = object.GetItem();
    // A length of 0 means there is no such part; ReadNative would refuse it for being under 4
    // bytes.
    if (h.nativeLength != 0 && !ReadNative(in, h, item))
        return Fail(in, object);
    if (h.pictureLength != 0 && !ReadPicturePart(in, h, item))
        return Fail(in, object);
    (void)object.SetSize(Size(int16_t(h.width), int16_t(h.height)));
    if (!item.GetNativeData()) {
        // Nothing for a server to start from: an empty object that shows its picture.
        item.SetStoredClassName(object.GetClassName());
        return in;
    }
    // Comes last, when the item already holds the native data, the picture and the size; a refusal
    // drops them all through Fail.
    if (!item.CreateFromData(object.GetClassName(), OleObject::GetAppName(),
                             object.GetObjectName()))
        return Fail(in, object);
    return in;
}
