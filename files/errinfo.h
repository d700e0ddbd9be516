#pragma once
// Why a reader or writer stopped: the failure code kept by every codec and filter.
#include "toolkit/tools/stream.h"

#include <cstdint>

/// FORMAT: not a file of this kind, or a version we do not read; CORRUPT: of this kind but
/// broken (a record cut short, a field out of range); STOPPED: the user stopped the operation;
/// NOT_REGULAR: a save to a directory, a FIFO or a device; FOLDER: a save into a folder that
/// takes no new file.
enum ErrCode : uint8_t
{
    ERR_NONE,
    ERR_NOMEM,
    ERR_OPEN,
    ERR_READ,
    ERR_WRITE,
    ERR_DISKFULL,
    ERR_FORMAT,
    ERR_CORRUPT,
    ERR_STOPPED,
    ERR_NOT_REGULAR,
    ERR_FOLDER
};

struct ErrInfo
{
    ErrCode code = ERR_NONE;
    uint32_t offset = 0;     // file offset of the record at fault
    uint16_t record = 0;     // record type being read; 0 if none
    const char* detail = ""; // fixed text for logs and tests; the user sees a resource

    bool IsOk() const { return code == ERR_NONE; }
};

/// The code for a stream that stopped writing: a full disk, or any other write failure.
inline ErrCode WriteErrCode(StreamError error)
{
    return error == SE_FULL ? ERR_DISKFULL : ERR_WRITE;
}

/// The code for a stream that stopped reading: the end of the data counts as damage (a file
/// of the format ends with its own end record), a system error as a read failure.
inline ErrCode ReadErrCode(StreamError error)
{
    return error == SE_EOF ? ERR_CORRUPT : ERR_READ;
}
