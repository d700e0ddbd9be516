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

/// Saves what was read, loads it and saves it again, three times over; from the save
/// stableFrom (0 or 1) on, every save must give the same bytes: the readers keep only what the
/// writers write again. write(thing, out) is false when there is nothing to write.
template <class T, class Write, class Read>
void CheckSavesAreStable(const T& read, Write write, Read load, int stableFrom = 0)
{
    std::vector<uint8_t> saved[3];
    T current = read;
    for (std::vector<uint8_t>& bytes : saved) {
        MemoryStream out;
        if (!write(current, out))
            return;
        bytes = out.GetData();
        MemoryStream in(bytes);
        T next;
        if (!load(next, in))
            std::abort();
        current = next;
    }
    for (int i = stableFrom; i < 2; ++i)
        if (saved[i] != saved[i + 1])
            std::abort();
}

inline bool SaveBmp(const Bitmap& bmp, Stream& out)
{
    WriteBmp(out, bmp);
    return out.IsOk();
}

inline bool LoadBmp(Bitmap& bmp, Stream& in)
{
    ReadBmp(in, bmp);
    return in.IsOk();
}

inline bool SaveSvgdi(const GDIMetaFile& mtf, Stream& out)
{
    WriteMetaFile(out, mtf);
    return out.IsOk();
}

inline bool LoadSvgdi(GDIMetaFile& mtf, Stream& in)
{
    ReadMetaFile(in, mtf);
    return in.IsOk();
}

inline void RunBmpInput(const uint8_t* data, size_t size)
{
    MemoryStream in(std::vector<uint8_t>(data, data + size));
    Bitmap bmp;
    if (!LoadBmp(bmp, in))
        return;
    Draw(bmp);
    CheckSavesAreStable(bmp, SaveBmp, LoadBmp);
}

inline void RunPlaceableInput(const uint8_t* data, size_t size)
{
    MemoryStream in(std::vector<uint8_t>(data, data + size));
    GDIMetaFile mtf;
    if (!ReadPlaceableMetaFile(mtf, in))
        return;
    Draw(mtf);
    // The first save turns the box into thousandths of an inch already.
    CheckSavesAreStable(mtf, WritePlaceableMetaFile, ReadPlaceableMetaFile);
}

inline void RunSvgdiInput(const uint8_t* data, size_t size)
{
    MemoryStream in(std::vector<uint8_t>(data, data + size));
    GDIMetaFile mtf;
    const bool read = LoadSvgdi(mtf, in);
    Draw(mtf); // also what was read before a failure
    if (read)
        CheckSavesAreStable(mtf, SaveSvgdi, LoadSvgdi);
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
    // A raw picture of kind 0 writes nothing.
    CheckSavesAreStable(picture, WritePicture, ReadPicture,
                        picture.GetKind() == PK_SYSMETAFILE ? 1 : 0);
}

} // namespace fuzzpicture
