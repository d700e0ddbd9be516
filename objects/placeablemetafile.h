#pragma once
// Placeable Windows metafiles inside the program's streams: the pictures of embedded objects,
// which wrap a system metafile.
class GDIMetaFile;
class Stream;

/// The key of the 22-byte placeable header.
constexpr unsigned PLACEABLE_KEY = 0x9AC6CDD7u;

/// Writes the wrapped system metafile of the drawing as a placeable metafile: key, handle 0,
/// the bounding box (0, 0) to the preferred size in thousandths of an inch (through whole
/// screen pixels, so a first save may round), 1000 units per inch, reserved 0, the checksum
/// (the exclusive or of the ten words before it), then the metafile's bytes (its header's
/// size in words, times 2). The drawing keeps its metafile and still draws. False (nothing
/// written) when the drawing wraps no metafile; false also when the stream failed.
bool WritePlaceableMetaFile(const GDIMetaFile& mtf, Stream& out);
/// Reads a placeable metafile into the drawing, which then wraps it: its preferred size is the
/// bounding box's, its map mode thousandths of an inch for 1000 units per inch, else inches
/// scaled by 1 / units per inch. A wrong key fails after its 22 bytes; a metafile header whose
/// size is below 9 words or beyond the stream, or bytes that are no metafile, fail as well.
/// Handle, reserved and checksum fields are not used. False when the stream failed.
bool ReadPlaceableMetaFile(GDIMetaFile& mtf, Stream& in);
