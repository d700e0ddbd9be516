/*
 * Holds a picture as a bitmap, a recorded drawing or a shared block of raw bytes, and moves it to
 * and from streams behind a fixed header. The kind decides which of the three the other methods
 * look at. ReadPicture passes graphic kinds to ReadGraphic, which finds out from the data what
 * they are, and loads other kinds into a counted global block. WritePicture writes the header
 * twice, since the data length is known only after the data. Copies share the raw block, so each
 * path that drops or replaces it goes through Release.
 */
#include "objects/picture.h"

#include "objects/bmpfile.h"
#include "objects/svgdi.h"
#include "toolkit/system/sysdepen.h"
#include "toolkit/tools/memory.h"
#include "toolkit/tools/stream.h"
#include "toolkit/win/outputdevice.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t PIECE = 8192;

uint32_t Reversed(uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

bool ReadHeader(Stream& in, PictureHeader& h)
{
    int32_t* fields[11] = {&h.kind,      &h.dataLength, &h.prefWidth, &h.prefHeight,
                           &h.mapUnit,   &h.scaleXNum,  &h.scaleXDen, &h.scaleYNum,
                           &h.scaleYDen, &h.originX,    &h.originY};
    for (int32_t* f : fields)
        if (!in.ReadI32(*f))
            return false;
    // A small kind in the other byte order looks huge: 2 arrives as 0x02000000, which is over 100,
    // and is turned back into 2. The comparison is unsigned, so a negative kind is reversed too.
    // ReadPicture tests the result again.
    if (uint32_t(h.kind) > 100)
        for (int32_t* f : fields)
            *f = int32_t(Reversed(uint32_t(*f)));
    return true;
}

bool WriteHeader(Stream& out, const PictureHeader& h)
{
    // The order must match the list in ReadHeader, and eleven fields of 4 bytes must add up to
    // PictureHeader::SIZE, which WritePicture subtracts.
    const int32_t fields[11] = {h.kind,      h.dataLength, h.prefWidth, h.prefHeight,
                                h.mapUnit,   h.scaleXNum,  h.scaleXDen, h.scaleYNum,
                                h.scaleYDen, h.originX,    h.originY};
    for (int32_t f : fields)
        if (!out.WriteI32(f))
            return false;
    return true;
}

uint64_t Left(const Stream& s, uint64_t from)
{
    // Gives 0 for a position at or past the end, where the plain difference would wrap to a huge
    // length.
    return s.GetSize() > from ? s.GetSize() - from : 0;
}

} // namespace

Picture::Picture() = default;

Picture::Picture(const Bitmap& bmp) : Bitmap(bmp), m_kind(PK_BITMAP) {}

Picture::Picture(const GDIMetaFile& mtf)
    : m_drawing(mtf), m_kind(Sysdepen::IsSysMetaFile(mtf) ? PK_SYSMETAFILE : PK_METAFILE)
{
}

Picture::Picture(const Picture& other)
    : Bitmap(other), m_drawing(other.m_drawing), m_rawLength(other.m_rawLength), m_raw(other.m_raw),
      m_rawSize(other.m_rawSize), m_rawMap(other.m_rawMap), m_kind(other.m_kind)
{
    // The copy shares the block and counts itself, so that its destructor gives back just its own
    // share.
    if (m_raw)
        ++m_raw->refs;
}

Picture& Picture::operator=(const Picture& other)
{
    // Share the other block before letting go of ours: they may be the same.
    if (other.m_raw)
        ++other.m_raw->refs;
    // Kept aside because in a self-assignment Release sets other.m_raw to null as well. The count
    // then goes from 1 to 2 and back to 1, and the block survives.
    RawBlock* raw = other.m_raw;
    Release();
    m_raw = raw;
    if (this != &other) {
        // The qualified call assigns the bitmap part alone; the other members follow one by one.
        Bitmap::operator=(other);
        m_drawing = other.m_drawing;
        m_rawLength = other.m_rawLength;
        m_rawSize = other.m_rawSize;
        m_rawMap = other.m_rawMap;
        m_kind = other.m_kind;
    }
    return *this;
}

Picture::~Picture()
{
    Release();
}

void Picture::Release()
{
    // The last holder frees the global memory and then the counter. The pointer is cleared in
    // either case, so a second call does nothing.
    if (m_raw && --m_raw->refs == 0) {
        (void)GlobalFree(m_raw->block);
        delete m_raw;
    }
    m_raw = nullptr;
}

void Picture::Clear()
{
    Bitmap::operator=(Bitmap());
    m_drawing = GDIMetaFile();
    Release();
    m_rawLength = 0;
    m_rawSize = Size();
    m_rawMap = MapMode();
    m_kind = PK_NONE;
}

GDIMetaFile Picture::GetGDIMetaFile() const
{
    return m_kind == PK_METAFILE || m_kind == PK_SYSMETAFILE ? m_drawing : GDIMetaFile();
}

Size Picture::GetPrefSize() const
{
    switch (m_kind) {
    case PK_NONE:
        return Size();
    case PK_BITMAP:
        return GetSizePixel();
    case PK_METAFILE:
    case PK_SYSMETAFILE:
        return m_drawing.GetPrefSize();
    default:
        return m_rawSize;
    }
}

MapMode Picture::GetPrefMapMode() const
{
    switch (m_kind) {
    case PK_NONE:
    case PK_BITMAP:
        return MapMode();
    case PK_METAFILE:
    case PK_SYSMETAFILE:
        return m_drawing.GetPrefMapMode();
    default:
        return m_rawMap;
    }
}

void Picture::Draw(OutputDevice& device, const Point& pos, const Size& size) const
{
    if (m_kind == PK_BITMAP)
        device.DrawBitmap(pos, size, *this);
    else if (m_kind == PK_METAFILE || m_kind == PK_SYSMETAFILE)
        m_drawing.Play(device, pos, size);
}

std::vector<uint8_t> Picture::GetRawData() const
{
    std::vector<uint8_t> bytes;
    if (!m_raw)
        return bytes;
    const auto* p = static_cast<const uint8_t*>(GlobalLock(m_raw->block));
    // The global block may be larger than what was asked for, so the recorded length limits the
    // copy; the block's size limits it in turn.
    if (p)
        bytes.assign(p, p + std::min<uint32_t>(uint32_t(m_rawLength), GlobalSize(m_raw->block)));
    GlobalUnlock(m_raw->block);
    return bytes;
}

void ReadGraphic(Stream& in, Picture& picture)
{
    const uint64_t start = in.Tell();
    Bitmap bmp;
    ReadBmp(in, bmp);
    if (in.IsOk()) {
        picture = Picture(bmp);
        return;
    }
    // The failed bitmap attempt has moved the stream and left an error. Both must be undone, or
    // the drawing would be read from the wrong place and the test below would still see the old
    // error.
    in.Seek(start);
    in.ResetError();
    GDIMetaFile mtf;
    ReadMetaFile(in, mtf);
    if (in.IsOk()) {
        picture = Picture(mtf);
        return;
    }
    in.Seek(start);
}

void WriteGraphic(Stream& out, const Picture& picture)
{
    switch (picture.GetKind()) {
    case PK_BITMAP:
        WriteBmp(out, picture);
        break;
    case PK_METAFILE:
    case PK_SYSMETAFILE:
        WriteMetaFile(out, picture.GetGDIMetaFile());
        break;
    default:
        break;
    }
}

bool ReadPicture(Picture& picture, Stream& in)
{
    picture.Clear();
    PictureHeader h;
    if (!ReadHeader(in, h))
        return false;
    // Tested after any byte reversal. Taken unsigned, a negative kind fails here too.
    if (uint32_t(h.kind) > PK_LAST_RAW) {
        in.SetError(SE_FORMAT);
        return false;
    }
    const uint64_t start = in.Tell();
    // The length comes from the file: never beyond what the file still holds.
    if (h.dataLength < 0 || uint64_t(h.dataLength) > Left(in, start)) {
        in.SetError(SE_FORMAT);
        return false;
    }
    if (Picture::IsGraphicKind(uint16_t(h.kind))) {
        ReadGraphic(in, picture);
        // Whatever the graphic took, the next part starts where the header says.
        if (in.IsOk())
            in.Seek(start + uint64_t(h.dataLength));
        return in.IsOk();
    }
    auto* raw = TryNew<Picture::RawBlock>();
    // Block and counter belong to this function until the picture takes them over below, so each
    // failing return before that has to free what exists.
    const HGLOBAL block = raw ? GlobalAlloc(GMEM_MOVEABLE, uint32_t(h.dataLength)) : 0;
    if (!block) {
        delete raw;
        in.SetError(SE_READ);
        return false;
    }
    raw->block = block;
    auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
    for (uint32_t done = 0; done < uint32_t(h.dataLength) && in.IsOk();) {
        // For 20000 bytes the pieces are 8192, 8192 and 3616. A failed read ends the loop through
        // IsOk, although done has moved on.
        const uint32_t piece = std::min(PIECE, uint32_t(h.dataLength) - done);
        (void)in.ReadBytes(bytes + done, piece);
        done += piece;
    }
    GlobalUnlock(block);
    if (!in.IsOk()) {
        (void)GlobalFree(block);
        delete raw;
        return false;
    }
    // The picture becomes the first holder: refs starts at 1, so nothing is added here. Until this
    // point it stays as Clear left it, and a failed read leaves no half-filled block in it.
    picture.m_raw = raw;
    picture.m_kind = PictureKind(h.kind);
    picture.m_rawLength = h.dataLength;
    picture.m_rawSize = Size(h.prefWidth, h.prefHeight);
    picture.m_rawMap =
        MapMode(MapUnit(h.mapUnit), Point(h.originX, h.originY), Fraction(h.scaleXNum, h.scaleXDen),
                Fraction(h.scaleYNum, h.scaleYDen));
    return true;
}

bool WritePicture(const Picture& picture, Stream& out)
{
    if (picture.GetKind() == PK_NONE)
        return false;
    const Size size = picture.GetPrefSize();
    const MapMode map = picture.GetPrefMapMode();
    PictureHeader h;
    h.kind = picture.GetKind();
    h.prefWidth = size.Width();
    h.prefHeight = size.Height();
    h.mapUnit = map.GetMapUnit();
    h.scaleXNum = map.GetScaleX().GetNumerator();
    h.scaleXDen = map.GetScaleX().GetDenominator();
    h.scaleYNum = map.GetScaleY().GetNumerator();
    h.scaleYDen = map.GetScaleY().GetDenominator();
    h.originX = map.GetOrigin().X();
    h.originY = map.GetOrigin().Y();
    const uint64_t start = out.Tell();
    // The first header carries a data length of 0 and mainly keeps the place for the final one.
    if (!WriteHeader(out, h))
        return false;
    if (Picture::IsGraphicKind(picture.GetKind())) {
        WriteGraphic(out, picture);
    } else {
        const std::vector<uint8_t> raw = picture.GetRawData();
        // An error ends the loop early; the test below then returns before a length is put in the
        // header.
        for (size_t done = 0; done < raw.size() && out.IsOk(); done += PIECE)
            (void)out.WriteBytes(raw.data() + done, std::min<size_t>(PIECE, raw.size() - done));
    }
    if (!out.IsOk())
        return false;
    const uint64_t end = out.Tell();
    // With the header at 100 and 1000 bytes of data, end is 1144, and 1144 - 100 - 44 gives 1000.
    h.dataLength = int32_t(end - start - PictureHeader::SIZE);
    // Ends behind the data, so the caller can go on writing after the picture.
    if (!out.Seek(start) || !WriteHeader(out, h) || !out.Seek(end))
        out.SetError(SE_WRITE);
    return out.IsOk();
}
