#pragma once
// The records of the program's own document file.
//
// The file is a plain sequence of records, each a u16 tag followed by the fields that the tag
// alone decides; there is no signature, no version, no record length and no checksum, so a
// reader must know every tag and stops at the first it does not know. Little-endian; f64 is
// IEEE 754 binary64; a string is its 8-bit characters and a NUL. Sizes are tenths of a
// millimetre. Offsets below count from the start of the record, the tag included.
//
//   REC_HEADER        0 u16 0; 2 u16 system type (1); 4 u16 0 (reserved)
//   REC_END           0 u16 1
//   REC_GRID          0 u16 3;  2 u8 grid-lines flag
//   REC_AUTO_RECALC   0 u16 10; 2 u8 automatic-recalculation flag
//   REC_COLUMN_WIDTH  0 u16 5;  2 u16 column 0..255; 4 u16 width
//   REC_ROW_HEIGHT    0 u16 6;  2 u16 row 0..8191;   4 u16 height
//   REC_FONT          0 u16 14; 2 font body
//   text, number and attribute cells (7, 8, 13):
//                     0 u16 tag; 2 u16 column (256: a row default); 4 u16 row (8192: a column
//                     default; 256, 8192 the sheet default); 6 u16 FormatKind; 8 u8 decimals;
//                     9 u8 HorzAlign; 10 u8 VertAlign; 11 payload (text: string; number: f64;
//                     attribute cell: f64 0.0); then u16 font number, u8 background colour
//                     name 0..15, u16 FrameWord. Number and attribute records are 24 bytes.
//   REC_FORMULA_CELL  0 u16 9; 2 u16 column; 4 u16 row; 6 u16 code length n (1..2047);
//                     8 u16 FormatKind; 10 u8 decimals; 11 u8 HorzAlign; 12 u8 VertAlign;
//                     13 the n code bytes; 13 + n u16 font; 15 + n u8 background; 16 + n u16
//                     FrameWord (18 + n bytes).
//   REC_CHART      2 i16 anchor left column, 4 top row, 6 right column, 8 bottom row; 10 i16
//                  pixel offset x, 12 y; 14 u16 window width, 16 height (pixels); 18 u16 chart
//                  type; 20 i16 data range left, 22 top, 24 right, 26 bottom; 28 u8 text-row
//                  flag, 29 text-column flag, 30 3-D flag, 31 values-in-columns flag; 32 font
//                  body of the headline, then of the labels; the headline as a string. The
//                  chart's font sizes (tenths of a millimetre) are stored as if they were
//                  pixels of a 96 dpi screen, as documents have always held them.
//   REC_OBJECT     the place as in REC_CHART (2..17), then the embedded object's stream.
//   Both are read and written for the sheet's objects by a DocObjectHandler.
//
// Font body: u16 family, pitch, weight, underline, strikeout (the Toolkit's numbers); u16 red,
// green, blue of the colour (0..65535); u16 width (0: natural) and u16 height; the face name as
// a string. Italic, character set, transparency, alignment and orientation are not stored.
#include <cstdint>

enum DocRecordTag : uint16_t
{
    REC_HEADER = 0,
    REC_END = 1,
    REC_GRID = 3,
    REC_COLUMN_WIDTH = 5,
    REC_ROW_HEIGHT = 6,
    REC_TEXT_CELL = 7,
    REC_NUMBER_CELL = 8,
    REC_FORMULA_CELL = 9,
    REC_AUTO_RECALC = 10,
    REC_CHART = 11,
    REC_OBJECT = 12,
    REC_ATTRIBUTE_CELL = 13,
    REC_FONT = 14
};

/// The system type the header records: the writing program's platform (1 for the desktop the
/// format was made on; kept, so that files stay the same wherever they are written).
constexpr uint16_t DOC_SYSTEM_TYPE = 1;
