#pragma once
// The records of Lotus 1-2-3 worksheet files (WKS and WK1) that this program reads or writes.
//
// A file is a sequence of records, each a u16 type, a u16 body length and the body;
// little-endian, f64 IEEE 754 binary64. The first record is BOF, the last EOF. Bodies of the
// cell records (offsets within the body):
//   BLANK    0 u8 format; 1 u16 column; 3 u16 row
//   INTEGER  as BLANK, then 5 i16 value
//   NUMBER   as BLANK, then 5 f64 value
//   LABEL    as BLANK, then 5 one prefix character (' left, " right, ^ centre, \ fill), the
//            text and a NUL
//   FORMULA  as BLANK, then 5 f64 value, 13 u16 code length n, 15 the n bytes of formula code
//   COLW1    0 u16 column; 2 u8 width in characters
// The format byte: bit 7 protection, bits 4..6 the format type, bits 0..3 the decimals (or,
// for type 7, the special format).
#include <cstdint>

enum WksRecordType : uint16_t
{
    WKS_BOF = 0x00,
    WKS_EOF = 0x01,
    WKS_CALCMODE = 0x02,
    WKS_SPLIT = 0x04,
    WKS_SYNC = 0x05,
    WKS_RANGE = 0x06,
    WKS_WINDOW1 = 0x07,
    WKS_COLW1 = 0x08,
    WKS_BLANK = 0x0C,
    WKS_INTEGER = 0x0D,
    WKS_NUMBER = 0x0E,
    WKS_LABEL = 0x0F,
    WKS_FORMULA = 0x10,
    WKS_PROTEC = 0x24,
    WKS_FOOTER = 0x25,
    WKS_HEADER = 0x26,
    WKS_CALCCOUNT = 0x2F,
    WKS_CURSORW12 = 0x31,
    WKS_HIDVEC1 = 0x64
};

/// BOF versions: 1-2-3 and Symphony worksheets (WKS), and 1-2-3 release 2 (WK1).
constexpr uint16_t WKS_VERSION_WKS = 0x0404;
constexpr uint16_t WKS_VERSION_SYMPHONY = 0x0405;
constexpr uint16_t WKS_VERSION_WK1 = 0x0406;

/// Bytes of the fixed part of the cell records: format, column, row.
constexpr uint16_t WKS_CELL_HEAD = 5;
/// Bytes of a FORMULA body before its code.
constexpr uint16_t WKS_FORMULA_HEAD = 15;
