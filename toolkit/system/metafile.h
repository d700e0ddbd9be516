#pragma once
// Metafile handles as the desktop's graphics interface hands them out: a handle names the
// bytes of a standard Windows metafile (an 18-byte header and its records). Embedded objects
// deliver their pictures this way, and a recorded drawing may wrap one (see Sysdepen).
#include "toolkit/system/globalmemory.h"
#include "toolkit/tools/pair.h"

#include <cstdint>
#include <vector>

class OutputDevice;

/// A metafile handle: 16 bits, so that it fits where the embedding library's picture
/// structure keeps it; 0 is none. A handle is not issued again while it is live, nor before
/// the other 65534 numbers have been issued since.
using HMETAFILE = uint16_t;

/// A new handle with a copy of the metafile's bytes; 0 for a dead handle or when memory runs
/// out.
HMETAFILE CopyMetaFile(HMETAFILE mf);
/// Frees the metafile; false for a dead handle.
bool DeleteMetaFile(HMETAFILE mf);
/// The metafile's bytes in a global memory block that the caller owns from now on; the handle
/// is dead afterwards (even when 0 is returned for a dead handle).
HGLOBAL GetMetaFileBits(HMETAFILE mf);
/// A metafile made of the bytes in a global memory block, which it takes over; 0 (and the
/// block left to the caller) when the block does not begin with a metafile header: type 1 or
/// 2, header size 9 words, version 0x100 or 0x300, a size of at least 9 words that fits in
/// the block.
HMETAFILE SetMetaFileBits(HGLOBAL mem);
/// Plays the metafile's records onto the device so that its window fills the rectangle at pos
/// with size (logical units of the device); a metafile without a window uses defaultWindow
/// (its units), or else one unit per pixel. The device's state is restored afterwards. False
/// for a dead handle.
bool PlayMetaFile(OutputDevice& device, HMETAFILE mf, const Point& pos, const Size& size,
                  const Size& defaultWindow = Size());

/// Copies the meaningful bytes (the header's size in words, times 2) of a live metafile;
/// false for a dead handle.
bool GetMetaFileBytes(HMETAFILE mf, std::vector<uint8_t>& bytes);
/// Makes a metafile of a copy of the bytes (checked as SetMetaFileBits does); 0 on failure.
HMETAFILE CreateMetaFileFromBytes(const uint8_t* bytes, uint32_t size);

/// Test counters.
class MetaFileHandles
{
public:
    static uint32_t GetLiveCount();
    static bool IsLive(HMETAFILE mf);
};
