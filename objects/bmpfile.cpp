/*
 * Writes bitmaps into streams as BMP images and reads them back. ReadBmp checks the type words,
 * steps over the file header and hands the stream to ReadDib, which decodes the info header, then
 * takes the colour table and the pixels in that order. Nothing is returned: callers learn of a
 * failure from the stream's error state.
 */
#include "objects/bmpfile.h"

#include "toolkit/system/globalmemory.h"
#include "toolkit/tools/stream.h"
#include "toolkit/win/bitmap.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint16_t TYPE_BM = 0x4D42; // "BM"
constexpr uint16_t TYPE_BA = 0x4142; // "BA"
constexpr uint32_t FILE_HEADER_BYTES = 14;

uint64_t Left(const Stream& in)
{
    // A position past the end gives 0; the unsigned subtraction would wrap to a huge count.
    return in.GetSize() > in.Tell() ? in.GetSize() - in.Tell() : 0;
}

bool Skip(Stream& in, uint64_t bytes)
{
    if (bytes > Left(in))
        return false;
    return in.Seek(in.Tell() + bytes);
}

} // namespace

void WriteBmp(Stream& out, const Bitmap& bmp)
{
    if (bmp.IsEmpty()) {
        out.SetError(SE_FORMAT);
        return;
    }
    const std::vector<uint8_t>& palette = bmp.GetPalette();
    const std::vector<uint8_t>& bits = bmp.GetBits();
    // With a 256-entry table of 4 bytes each this is 14 + 40 + 1024 = 1078.
    const uint32_t offset = FILE_HEADER_BYTES + DIB_INFO_HEADER_BYTES + uint32_t(palette.size());
    uint8_t info[DIB_INFO_HEADER_BYTES];
    bmp.GetInfoHeader(info);
    (void)(out.WriteU16(TYPE_BM) && out.WriteU32(offset + uint32_t(bits.size())) &&
           out.WriteU16(0) && out.WriteU16(0) && out.WriteU32(offset) &&
           out.WriteBytes(info, sizeof info) && out.WriteBytes(palette.data(), palette.size()) &&
           out.WriteBytes(bits.data(), bits.size()));
}

void ReadBmp(Stream& in, Bitmap& bmp)
{
    uint16_t type = 0;
    if (!in.ReadU16(type))
        return;
    if (type == TYPE_BA) {
        // Array size, offset of the next image, display width and height; then the first image.
        if (!Skip(in, FILE_HEADER_BYTES - 2) || !in.ReadU16(type)) {
            in.SetError(SE_FORMAT);
            return;
        }
    }
    if (type != TYPE_BM) {
        in.SetError(SE_FORMAT);
        return;
    }
    // File size, two reserved words and the offset of the bits are not used.
    if (!Skip(in, FILE_HEADER_BYTES - 2)) {
        in.SetError(SE_FORMAT);
        return;
    }
    ReadDib(in, bmp);
}

void ReadDib(Stream& in, Bitmap& bmp)
{
    uint8_t header[DIB_INFO_HEADER_BYTES] = {};
    uint32_t size = 0;
    if (!in.ReadU32(size))
        return;
    // The size field was read ahead to choose the header kind; it goes back in little-endian order
    // because DecodeInfoHeader takes the header from its first byte.
    for (int i = 0; i < 4; ++i)
        header[i] = uint8_t(size >> (8 * i));
    // Zero marks a size that fits no known header. A 124-byte header decodes its first 40 bytes,
    // and the Skip below passes the other 84.
    const uint32_t used = size == DIB_CORE_HEADER_BYTES ? DIB_CORE_HEADER_BYTES
                          : size < 16                   ? 0
                                                        : std::min(size, DIB_INFO_HEADER_BYTES);
    DibLayout layout;
    if (used == 0 || !in.ReadBytes(header + 4, used - 4) ||
        !Bitmap::DecodeInfoHeader(header, used, layout) || !Skip(in, uint64_t(size) - used)) {
        in.SetError(SE_FORMAT);
        return;
    }
    const uint32_t paletteBytes = layout.GetPaletteBytes();
    // Added in 64 bits so that two large sizes cannot wrap and pass the check, which has to come
    // before the allocations.
    if (uint64_t(paletteBytes) + layout.imageSize > Left(in)) {
        in.SetError(SE_FORMAT);
        return;
    }
    std::vector<uint8_t> palette(paletteBytes);
    if (!in.ReadBytes(palette.data(), paletteBytes))
        return;
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, layout.imageSize);
    if (!block) {
        in.SetError(SE_READ);
        return;
    }
    auto* bits = static_cast<uint8_t*>(GlobalLock(block));
    Bitmap read;
    if (in.ReadBytes(bits, layout.imageSize) && !read.SetDIB(layout, palette.data(), bits))
        in.SetError(SE_FORMAT);
    GlobalUnlock(block);
    (void)GlobalFree(block);
    // The caller's bitmap is assigned only here, after every step has succeeded.
    if (in.IsOk())
        bmp = read;
}
