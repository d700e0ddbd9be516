#pragma once
// What the picture fuzz targets share: each reads one input, draws what it read, and checks
// that what it kept writes and reads back to the same bytes.
#include "objects/bmpfile.h"
#include "objects/picture.h"
#include "objects/placeablemetafile.h"
#include "objects/svgdi.h"
#include "toolkit/tools/stream.h"
#include "toolkit/win/bitmap.h"
#include "toolkit/win/gdimetafile.h"
#include "toolkit/win/virtualdevice.h"

#include <cstdlib>
#include <vector>

namespace fuzzpicture {

/// The font library keeps a few bytes of every face name it was asked for; that is not ours.
#define FUZZPICTURE_LEAK_SUPPRESSIONS                                                              \
    extern "C" const char* __lsan_default_suppressions()                                           \
    {                                                                                              \
        return "leak:libfontconfig\n";                                                             \
    }

// Drawing is checked on a small device: what matters is that nothing reads or writes outside
// its memory, not the pixels.
inline void Draw(const GDIMetaFile& mtf)
{
    VirtualDevice dev;
    if (!dev.SetOutputSizePixel(Size(48, 32)))
        return;
    mtf.Play(dev, Point(), Size(48, 32));
}

inline void Draw(const Bitmap& bmp)
{
    const Size s = bmp.GetSizePixel();
    if (uint64_t(s.Width()) * uint64_t(s.Height()) <= (1u << 20))
        (void)bmp.GetPixelRgb(s.Width() / 2, s.Height() / 2); // decodes every pixel
}

template <class Write> std::vector<uint8_t> Bytes(Write write)
{
    MemoryStream out;
    write(out);
    return out.GetData();
}

inline void RunBmpInput(const uint8_t* data, size_t size)
{
    MemoryStream in(std::vector<uint8_t>(data, data + size));
    Bitmap bmp;
    ReadBmp(in, bmp);
    if (!in.IsOk())
        return;
    Draw(bmp);
    const std::vector<uint8_t> first = Bytes([&](Stream& s) { WriteBmp(s, bmp); });
    // What was read writes in our form; read again, it writes the same bytes.
    MemoryStream again(first);
    Bitmap read;
    ReadBmp(again, read);
    if (!again.IsOk() || Bytes([&](Stream& s) { WriteBmp(s, read); }) != first)
        std::abort();
}

inline void RunPlaceableInput(const uint8_t* data, size_t size)
{
    MemoryStream in(std::vector<uint8_t>(data, data + size));
    GDIMetaFile mtf;
    if (!ReadPlaceableMetaFile(mtf, in))
        return;
    Draw(mtf);
    // The first save turns the box into thousandths of an inch; the second must not change it.
    const std::vector<uint8_t> first =
        Bytes([&](Stream& s) { (void)WritePlaceableMetaFile(mtf, s); });
    MemoryStream again(first);
    GDIMetaFile read;
    if (!ReadPlaceableMetaFile(read, again))
        std::abort();
    if (Bytes([&](Stream& s) { (void)WritePlaceableMetaFile(read, s); }) != first)
        std::abort();
}

inline void RunSvgdiInput(const uint8_t* data, size_t size)
{
    MemoryStream in(std::vector<uint8_t>(data, data + size));
    GDIMetaFile mtf;
    ReadMetaFile(in, mtf);
    Draw(mtf); // also what was read before a failure
    if (!in.IsOk())
        return;
    const std::vector<uint8_t> first = Bytes([&](Stream& s) { WriteMetaFile(s, mtf); });
    MemoryStream again(first);
    GDIMetaFile read;
    ReadMetaFile(again, read);
    if (!again.IsOk() || Bytes([&](Stream& s) { WriteMetaFile(s, read); }) != first)
        std::abort();
}

inline void RunPictureInput(const uint8_t* data, size_t size)
{
    MemoryStream in(std::vector<uint8_t>(data, data + size));
    Picture picture;
    if (!ReadPicture(picture, in))
        return;
    VirtualDevice dev;
    if (dev.SetOutputSizePixel(Size(48, 32)) && picture.GetKind() != PK_BITMAP)
        picture.Draw(dev, Point(), Size(48, 32));
    Draw(static_cast<const Bitmap&>(picture));
    // A system metafile's first save turns its size into the placeable box, which the next
    // load takes as the picture's size; from the second save on every save is the same.
    std::vector<uint8_t> saved[3];
    Picture current = picture;
    for (std::vector<uint8_t>& bytes : saved) {
        MemoryStream out;
        if (!WritePicture(current, out))
            return; // a raw picture of kind 0 writes nothing
        bytes = out.GetData();
        MemoryStream again(bytes);
        if (!ReadPicture(current, again))
            std::abort();
    }
    if (saved[1] != saved[2] || (picture.GetKind() != PK_SYSMETAFILE && saved[0] != saved[1]))
        std::abort();
}

} // namespace fuzzpicture
