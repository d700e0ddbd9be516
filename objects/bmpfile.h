#pragma once
// Windows bitmap files (BMP) inside the program's streams: pictures of embedded objects and
// the bitmaps of recorded drawings.
class Bitmap;
class Stream;

/// Writes a BMP file image of the bitmap: a 14-byte file header ("BM", file size, bits offset
/// 54 + 4 x colour-table entries), a 40-byte info header (see Bitmap::GetInfoHeader), the
/// colour table and all the pixel bytes, the bits right after the table. A bitmap without data
/// writes nothing and fails the stream.
void WriteBmp(Stream& out, const Bitmap& bmp);
/// Reads a BMP file image: "BM", or an OS/2 bitmap array ("BA") whose first image must be "BM".
/// The file header's offset of the bits is not used: the bits are read right after the colour
/// table. Anything else, and any damage (see ReadDib), fails the stream and leaves the bitmap
/// as it was; a wrong type fails before more than the first header is read.
void ReadBmp(Stream& in, Bitmap& bmp);
/// Reads the device-independent bitmap that follows a file header: info header (Windows or
/// OS/2 core; a longer header's bytes past 40 are skipped), colour table, pixel bytes. Every
/// size is checked (Bitmap::DecodeInfoHeader) and nothing larger than what is left of the
/// stream is allocated; damage fails the stream and leaves the bitmap as it was.
void ReadDib(Stream& in, Bitmap& bmp);
