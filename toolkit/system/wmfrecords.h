#pragma once
// The record numbers and constants of the standard Windows metafile format that our writer
// and player use. A metafile is an 18-byte header followed by records: a 32-bit size in
// 16-bit words (the whole record), a 16-bit function number, then the parameters, most of
// them in reverse order of the drawing call's arguments (y before x, bottom before top).
#include <cstdint>

namespace wmf {

constexpr uint32_t HEADER_BYTES = 18;
constexpr uint16_t HEADER_WORDS = 9;
constexpr uint16_t TYPE_MEMORY = 1;
constexpr uint16_t TYPE_DISK = 2;
constexpr uint16_t VERSION_300 = 0x0300;
constexpr uint16_t VERSION_100 = 0x0100;
/// Size, function: the words every record starts with.
constexpr uint32_t RECORD_MIN_WORDS = 3;

enum Function : uint16_t
{
    EOF_RECORD = 0x0000,
    SAVEDC = 0x001E,
    REALIZEPALETTE = 0x0035,
    SETPALENTRIES = 0x0037,
    CREATEPALETTE = 0x00F7,
    SETBKMODE = 0x0102,
    SETMAPMODE = 0x0103,
    SETROP2 = 0x0104,
    SETRELABS = 0x0105,
    SETPOLYFILLMODE = 0x0106,
    SETSTRETCHBLTMODE = 0x0107,
    SETTEXTCHAREXTRA = 0x0108,
    RESTOREDC = 0x0127,
    INVERTREGION = 0x012A,
    PAINTREGION = 0x012B,
    SELECTCLIPREGION = 0x012C,
    SELECTOBJECT = 0x012D,
    SETTEXTALIGN = 0x012E,
    RESIZEPALETTE = 0x0139,
    DIBCREATEPATTERNBRUSH = 0x0142,
    DELETEOBJECT = 0x01F0,
    CREATEPATTERNBRUSH = 0x01F9,
    SETBKCOLOR = 0x0201,
    SETTEXTCOLOR = 0x0209,
    SETTEXTJUSTIFICATION = 0x020A,
    SETWINDOWORG = 0x020B,
    SETWINDOWEXT = 0x020C,
    SETVIEWPORTORG = 0x020D,
    SETVIEWPORTEXT = 0x020E,
    OFFSETWINDOWORG = 0x020F,
    OFFSETVIEWPORTORG = 0x0211,
    LINETO = 0x0213,
    MOVETO = 0x0214,
    OFFSETCLIPRGN = 0x0220,
    FILLREGION = 0x0228,
    SETMAPPERFLAGS = 0x0231,
    SELECTPALETTE = 0x0234,
    CREATEPENINDIRECT = 0x02FA,
    CREATEFONTINDIRECT = 0x02FB,
    CREATEBRUSHINDIRECT = 0x02FC,
    POLYGON = 0x0324,
    POLYLINE = 0x0325,
    SCALEWINDOWEXT = 0x0410,
    SCALEVIEWPORTEXT = 0x0412,
    EXCLUDECLIPRECT = 0x0415,
    INTERSECTCLIPRECT = 0x0416,
    ELLIPSE = 0x0418,
    FLOODFILL = 0x0419,
    RECTANGLE = 0x041B,
    SETPIXEL = 0x041F,
    FRAMEREGION = 0x0429,
    ANIMATEPALETTE = 0x0436,
    TEXTOUT = 0x0521,
    POLYPOLYGON = 0x0538,
    EXTFLOODFILL = 0x0548,
    ROUNDRECT = 0x061C,
    PATBLT = 0x061D,
    ESCAPE = 0x0626,
    CREATEREGION = 0x06FF,
    ARC = 0x0817,
    PIE = 0x081A,
    CHORD = 0x0830,
    BITBLT = 0x0922,
    DIBBITBLT = 0x0940,
    EXTTEXTOUT = 0x0A32,
    STRETCHBLT = 0x0B23,
    DIBSTRETCHBLT = 0x0B41,
    SETDIBTODEV = 0x0D33,
    STRETCHDIB = 0x0F43
};

// Map modes
constexpr uint16_t MM_TEXT = 1;
constexpr uint16_t MM_LOMETRIC = 2;
constexpr uint16_t MM_HIMETRIC = 3;
constexpr uint16_t MM_LOENGLISH = 4;
constexpr uint16_t MM_HIENGLISH = 5;
constexpr uint16_t MM_TWIPS = 6;
constexpr uint16_t MM_ISOTROPIC = 7;
constexpr uint16_t MM_ANISOTROPIC = 8;

// Background modes
constexpr uint16_t TRANSPARENT = 1;
constexpr uint16_t OPAQUE = 2;

// Binary raster operations
constexpr uint16_t R2_BLACK = 1;
constexpr uint16_t R2_NOT = 6;
constexpr uint16_t R2_XORPEN = 7;
constexpr uint16_t R2_NOTXORPEN = 10;
constexpr uint16_t R2_NOP = 11;
constexpr uint16_t R2_COPYPEN = 13;
constexpr uint16_t R2_WHITE = 16;

// Polygon fill modes
constexpr uint16_t ALTERNATE = 1;
constexpr uint16_t WINDING = 2;

// Text alignment
constexpr uint16_t TA_UPDATECP = 1;
constexpr uint16_t TA_RIGHT = 2;
constexpr uint16_t TA_CENTER = 6;
constexpr uint16_t TA_HORZMASK = 6;
constexpr uint16_t TA_BOTTOM = 8;
constexpr uint16_t TA_BASELINE = 24;
constexpr uint16_t TA_VERTMASK = 24;

// Extended text options
constexpr uint16_t ETO_OPAQUE = 2;
constexpr uint16_t ETO_CLIPPED = 4;

// Pen styles
constexpr uint16_t PS_SOLID = 0;
constexpr uint16_t PS_DASH = 1;
constexpr uint16_t PS_DOT = 2;
constexpr uint16_t PS_DASHDOT = 3;
constexpr uint16_t PS_DASHDOTDOT = 4;
constexpr uint16_t PS_NULL = 5;
constexpr uint16_t PS_INSIDEFRAME = 6;
constexpr uint16_t PS_STYLEMASK = 15;

// Brush styles and hatches
constexpr uint16_t BS_SOLID = 0;
constexpr uint16_t BS_NULL = 1;
constexpr uint16_t BS_HATCHED = 2;
constexpr uint16_t BS_PATTERN = 3;
constexpr uint16_t BS_DIBPATTERN = 5;
constexpr uint16_t HS_HORIZONTAL = 0;
constexpr uint16_t HS_VERTICAL = 1;
constexpr uint16_t HS_FDIAGONAL = 2; // top left to bottom right
constexpr uint16_t HS_BDIAGONAL = 3; // bottom left to top right
constexpr uint16_t HS_CROSS = 4;
constexpr uint16_t HS_DIAGCROSS = 5;

// Ternary raster operations of the blits
constexpr uint32_t SRCCOPY = 0x00CC0020;
constexpr uint32_t PATCOPY = 0x00F00021;
constexpr uint32_t PATINVERT = 0x005A0049;
constexpr uint32_t DSTINVERT = 0x00550009;
constexpr uint32_t BLACKNESS = 0x00000042;
constexpr uint32_t WHITENESS = 0x00FF0062;

constexpr uint16_t DIB_RGB_COLORS = 0;

// Font fields
constexpr uint8_t ANSI_CHARSET = 0;
constexpr uint8_t DEFAULT_CHARSET = 1;
constexpr uint8_t SYMBOL_CHARSET = 2;
constexpr uint16_t FACE_BYTES = 32;

/// The object type of a region object.
constexpr uint16_t REGION_OBJECT = 6;

} // namespace wmf
