#pragma once
// The container in which an embedded object's presentation picture travels through the
// document: a bitmap, a recorded drawing, or raw data the program does not interpret.
#include "toolkit/system/globalmemory.h"
#include "toolkit/tools/pair.h"
#include "toolkit/win/bitmap.h"
#include "toolkit/win/gdimetafile.h"
#include "toolkit/win/mapmode.h"

#include <cstdint>
#include <vector>

class OutputDevice;
class Stream;

/// What a picture holds. Stored in the picture header.
enum PictureKind : uint16_t
{
    PK_NONE = 0,       // nothing
    PK_BITMAP = 1,     // the bitmap
    PK_METAFILE = 2,   // a recorded drawing of actions
    PK_SYSMETAFILE = 3 // a recorded drawing that wraps a system metafile
    // 4, 5 and 6: raw data, kept and written unchanged, never drawn
};
constexpr uint16_t PK_LAST_RAW = 6;

/// The 44-byte header before a picture's data: eleven signed 32-bit little-endian values.
/// A reader that finds a kind above 100 (taken unsigned) reverses the bytes of all eleven: the
/// header was written in the other byte order.
struct PictureHeader
{
    static constexpr uint32_t SIZE = 44;
    int32_t kind = 0;
    int32_t dataLength = 0; // bytes of data after the header
    int32_t prefWidth = 0;
    int32_t prefHeight = 0;
    int32_t mapUnit = 0;
    int32_t scaleXNum = 1, scaleXDen = 1;
    int32_t scaleYNum = 1, scaleYDen = 1;
    int32_t originX = 0, originY = 0;
};

/// A picture: the bitmap (the base part), a recorded drawing, or a block of raw data with its
/// own preferred size and map mode, and the kind that says which. Copies share the raw block
/// (reference counted; freed with the last copy). Plain value otherwise.
///
/// Preferred size and map mode by kind: none, (0, 0) and the default map mode (pixels); a
/// bitmap, its size in pixels and the default map mode; a drawing, its own; raw data, what its
/// header said.
class Picture : public Bitmap
{
public:
    /// Kind PK_NONE: empty bitmap and drawing, no raw data.
    Picture();
    /// PK_BITMAP with a copy of the bitmap.
    explicit Picture(const Bitmap& bmp);
    /// A copy of the drawing: PK_SYSMETAFILE when it wraps a system metafile, else PK_METAFILE.
    explicit Picture(const GDIMetaFile& mtf);
    Picture(const Picture& other);
    /// Copies bitmap, drawing, kind and raw data (sharing the raw block); assigning a picture
    /// to itself keeps its block.
    Picture& operator=(const Picture& other);
    ~Picture();

    /// Back to PK_NONE, dropping this copy's share of the raw block.
    void Clear();
    PictureKind GetKind() const { return m_kind; }
    /// True for the kinds the program reads and draws: bitmap and both drawings.
    static bool IsGraphicKind(uint16_t kind)
    {
        return kind == PK_BITMAP || kind == PK_METAFILE || kind == PK_SYSMETAFILE;
    }
    /// A copy of the drawing; empty for every kind but the two drawings.
    GDIMetaFile GetGDIMetaFile() const;
    Size GetPrefSize() const;
    MapMode GetPrefMapMode() const;
    /// Draws the bitmap or the drawing into the rectangle at pos with size (logical units of
    /// the device); other kinds draw nothing.
    void Draw(OutputDevice& device, const Point& pos, const Size& size) const;

    // Raw data (kinds 4 to 6)
    int32_t GetRawLength() const { return m_rawLength; }
    /// A copy of the raw bytes (none without a raw block).
    std::vector<uint8_t> GetRawData() const;

private:
    friend bool ReadPicture(Picture& picture, Stream& in);
    friend bool WritePicture(const Picture& picture, Stream& out);

    // A block shared by copies of a picture.
    struct RawBlock
    {
        uint32_t refs = 1;
        HGLOBAL block = 0;
    };
    void Release();

    GDIMetaFile m_drawing;
    int32_t m_rawLength = 0;
    RawBlock* m_raw = nullptr;
    Size m_rawSize;
    MapMode m_rawMap;
    PictureKind m_kind = PK_NONE;
};

/// Reads a header and its data into the picture (cleared first). Kinds 1 to 3: the data
/// decides what the picture becomes (ReadGraphic), the header's kind, size and map mode are
/// not used; kinds 0 and 4 to 6: the raw bytes with the header's kind, size and map mode. A
/// kind above 6, a data length that is negative or beyond the stream, or no memory fail the
/// stream. The stream is left at the data's start plus its length, however much a graphic
/// read. True when the stream is good afterwards.
bool ReadPicture(Picture& picture, Stream& in);
/// Writes header and data (the header is written again with the data length once it is
/// known, so the stream must be able to seek back). Kind PK_NONE writes nothing and gives
/// false. True when the stream is good afterwards.
bool WritePicture(const Picture& picture, Stream& out);
/// Reads a BMP file image into the picture, or failing that, from the same place, a recorded
/// drawing (an "SVGDI" stream or a placeable metafile); when neither reads, the stream is back
/// at that place and failed.
void ReadGraphic(Stream& in, Picture& picture);
/// Kind 1: the bitmap as a BMP file image; kinds 2 and 3: the drawing (WriteMetaFile); other
/// kinds nothing.
void WriteGraphic(Stream& out, const Picture& picture);
