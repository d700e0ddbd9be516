/*
 * Converts between a drawing that wraps a system metafile and the placeable form of that metafile
 * in a stream. Writing measures the drawing in thousandths of an inch and puts a checksummed
 * header before the metafile's bytes. Reading tests the key and the announced size, builds a
 * system metafile from a global block, and changes the caller's drawing only after all that has
 * succeeded.
 */
#include "objects/placeablemetafile.h"

#include "toolkit/system/globalmemory.h"
#include "toolkit/system/metafile.h"
#include "toolkit/system/sysdepen.h"
#include "toolkit/tools/stream.h"
#include "toolkit/win/gdimetafile.h"
#include "toolkit/win/virtualdevice.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint16_t UNITS_PER_INCH = 1000;
constexpr uint32_t METAHEADER_BYTES = 18;
constexpr uint32_t METAHEADER_WORDS = 9;

int16_t Clamp16(int32_t v)
{
    // Holds large values at the limit: 40000 becomes 32767, where a bare cast would wrap to
    // -25536.
    return int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

} // namespace

bool WritePlaceableMetaFile(const GDIMetaFile& mtf, Stream& out)
{
    // A copy of the bytes: the drawing's own metafile stays as it is.
    std::vector<uint8_t> bits;
    // Both tests come before the first write, so a drawing without a metafile leaves the stream
    // untouched.
    if (!Sysdepen::IsSysMetaFile(mtf) || !GetMetaFileBytes(Sysdepen::GethMetaFile(mtf), bits))
        return false;
    VirtualDevice screen;
    const Size px = screen.LogicToPixel(mtf.GetPrefSize(), mtf.GetPrefMapMode());
    const Size box = screen.PixelToLogic(px, MapMode(MAP_1000TH_INCH));
    const uint16_t words[10] = {uint16_t(PLACEABLE_KEY),
                                uint16_t(PLACEABLE_KEY >> 16),
                                0,
                                0,
                                0,
                                uint16_t(Clamp16(box.Width())),
                                uint16_t(Clamp16(box.Height())),
                                UNITS_PER_INCH,
                                0,
                                0};
    // For a box of 2000 by 1000, the two key words give 0x5711, the width 0x07D0 turns that into
    // 0x50C1, and the height and the units, both 1000, cancel out.
    uint16_t checksum = 0;
    for (uint16_t w : words)
        checksum ^= w;
    for (uint16_t w : words)
        if (!out.WriteU16(w))
            return false;
    return out.WriteU16(checksum) && out.WriteBytes(bits.data(), bits.size());
}

bool ReadPlaceableMetaFile(GDIMetaFile& mtf, Stream& in)
{
    uint32_t key = 0;
    uint16_t handle = 0, unitsPerInch = 0, checksum = 0;
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    uint32_t reserved = 0;
    if (!(in.ReadU32(key) && in.ReadU16(handle) && in.ReadI16(left) && in.ReadI16(top) &&
          in.ReadI16(right) && in.ReadI16(bottom) && in.ReadU16(unitsPerInch) &&
          in.ReadU32(reserved) && in.ReadU16(checksum)))
        return false;
    if (key != PLACEABLE_KEY) {
        in.SetError(SE_FORMAT);
        return false;
    }
    const uint64_t start = in.Tell();
    uint8_t header[METAHEADER_BYTES];
    if (!in.ReadBytes(header, sizeof header))
        return false;
    // The 18 bytes were read just to learn the size; they are part of the metafile and are read
    // again with the rest.
    in.Seek(start);
    // The metafile's size in 16-bit words, low byte first, from bytes 6 to 9 of its header: 10 02
    // 00 00 in hexadecimal is 528 words, or 1056 bytes.
    const uint32_t words =
        uint32_t(header[6] | header[7] << 8) | uint32_t(header[8] | header[9] << 8) << 16;
    const uint64_t left64 = in.GetSize() > start ? in.GetSize() - start : 0;
    if (words < METAHEADER_WORDS || uint64_t(words) * 2 > left64) {
        in.SetError(SE_FORMAT);
        return false;
    }
    const HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT | GMEM_MOVEABLE, words * 2);
    if (!block) {
        in.SetError(SE_READ);
        return false;
    }
    const bool read = in.ReadBytes(GlobalLock(block), words * 2);
    GlobalUnlock(block);
    const HMETAFILE mf = read ? SetMetaFileBits(block) : 0;
    // The block is freed here only when no metafile came of it. After a success the metafile uses
    // it, and freeing it would take away its data.
    if (!mf) {
        (void)GlobalFree(block);
        in.SetError(SE_FORMAT);
        return false;
    }
    mtf.Clear();
    Sysdepen::SethMetaFile(mtf, mf);
    if (unitsPerInch == UNITS_PER_INCH)
        mtf.ChangePrefMapMode(MapMode(MAP_1000TH_INCH));
    else
        mtf.ChangePrefMapMode(
            MapMode(MAP_INCH, Point(), Fraction(1, unitsPerInch), Fraction(1, unitsPerInch)));
    // The size is in the units of the map mode just set. With 1440 units per inch, a box from 100
    // to 1540 is 1440 wide, which is one inch.
    mtf.ChangePrefSize(Size(int32_t(right) - left, int32_t(bottom) - top));
    return true;
}
