/*
 * Turns what stat and fstat report into plain FileStamp values that can be compared with later
 * ones; an empty path, a negative descriptor or a failed call gives the default stamp, whose
 * exists is false.
 */
#include "toolkit/tools/filestamp.h"

#include "toolkit/tools/direntry.h"

#include <sys/stat.h>

namespace {

FileStamp FromStat(const struct stat& st)
{
    FileStamp stamp;
    stamp.exists = true;
    stamp.isRegular = S_ISREG(st.st_mode);
    stamp.device = uint64_t(st.st_dev);
    stamp.inode = uint64_t(st.st_ino);
    stamp.size = uint64_t(st.st_size);
    // With the nanoseconds kept beside the seconds, two writes within one second can still differ.
    stamp.mtimeSeconds = int64_t(st.st_mtim.tv_sec);
    stamp.mtimeNanoseconds = int64_t(st.st_mtim.tv_nsec);
    stamp.linkCount = uint32_t(st.st_nlink);
    return stamp;
}

} // namespace

FileStamp FileStamp::OfPath(const String& path)
{
    struct stat st;
    if (path.IsEmpty() || stat(DirEntry(path).GetSystemPath().c_str(), &st) != 0)
        return FileStamp();
    return FromStat(st);
}

FileStamp FileStamp::OfDescriptor(int fd)
{
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0)
        return FileStamp();
    return FromStat(st);
}
