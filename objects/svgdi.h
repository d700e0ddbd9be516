#pragma once
// The program's stream of a recorded drawing: "SVGDI", a 42-byte header, one record per action.
#include <cstdint>

class GDIMetaFile;
class Stream;

/// The header that follows the five signature bytes "SVGDI" (little-endian, unaligned):
/// header size (u16, 42), version (u16, 200), preferred width and height (coordinates),
/// map unit (u16), origin x and y (coordinates), x and y scale numerator and denominator
/// (i32 each), action count (u32). A coordinate is a 16-bit value stored sign-extended in 32
/// bits and read back from the low 16 bits.
struct MetaFileHeader
{
    static constexpr uint16_t SIZE = 42;
    static constexpr uint16_t VERSION = 200;
};

/// Writes the drawing. A drawing that wraps a system metafile is written as a placeable
/// metafile instead (the stream fails when that cannot be done). Otherwise "SVGDI", the header
/// from the preferred size and map mode, then for each action its kind (u16) and its record,
/// which begins with its own length (i32, not counting the kind; for bitmaps the fixed fields
/// only, a BMP file image follows). Coordinates beyond 16 bits are limited to them; font names
/// are cut to 31 characters; stretched texts and icons are written though they are not read
/// back; a polygon clip region with a limit is written with the limit flag set, so that it
/// reads back with its limit.
void WriteMetaFile(Stream& out, const GDIMetaFile& mtf);

/// Reads a drawing into mtf (its actions are appended; preferred size and map mode are set).
/// A stream that does not start with "SVGDI" is read as a placeable metafile from the same
/// place. Failure is the stream's failure state: a version other than 200, a record whose
/// length is below 4 or disagrees with its fields, counts larger than the data left, spacing
/// counts beyond the text, or a record cut short. The actions read before a failure stay in
/// the drawing. Records of kinds 0, 15, 16 and above 29 are skipped by their length; text
/// index and count are limited to the text.
void ReadMetaFile(Stream& in, GDIMetaFile& mtf);
