#pragma once
// The file filter of dBASE tables (read only).
#include "files/errinfo.h"
#include "files/filterframe.h"

#include <cstdint>

class FilterStatus;
class SheetModel;
class String;

/// Imports a dBASE III table into the sheet in one call: construct, OpenRead, Import,
/// CloseFile, destroy. Columns are as wide as their fields in characters of the width of "X"
/// in the status window's font. The sheet and the status window outlive the filter.
class DbfFilter
{
public:
    /// status: the status window (nullptr: none), whose first text is "File:".
    explicit DbfFilter(SheetModel& sheet, FilterStatus* status = nullptr);
    DbfFilter(const DbfFilter&) = delete;
    DbfFilter& operator=(const DbfFilter&) = delete;

    [[nodiscard]] uint8_t OpenRead(const String& path);
    /// 1: read; 0: not a dBASE III table, more than 128 fields, descriptors cut short, or no
    /// memory for a name cell.
    [[nodiscard]] uint8_t Import();
    void CloseFile();

    const ErrInfo& GetError() const { return m_frame.GetError(); }
    /// The file as read, or as written once saved (FilterFrame::GetFileStamp).
    const FileStamp& GetFileStamp() const { return m_frame.GetFileStamp(); }

private:
    FilterFrame m_frame;
    SheetModel& m_sheet;
};
