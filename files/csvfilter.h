#pragma once
// The file filter of comma-separated text.
#include "files/csvseparators.h"
#include "files/errinfo.h"
#include "files/filterframe.h"

#include <cstdint>

class FilterStatus;
class SheetModel;
class String;

/// Imports a text file into the sheet or exports the sheet's used area, each in one call,
/// with the list, thousands and decimal separators of the international settings taken when
/// the filter is built. Protocol: construct, OpenRead and Import (or OpenWrite and Export),
/// CloseFile, destroy. An export goes to a new file that replaces the old one only when
/// everything was written. The sheet and the status window outlive the filter.
class CsvFilter
{
public:
    /// status: the status window (nullptr: none), whose first text is "File:".
    explicit CsvFilter(SheetModel& sheet, FilterStatus* status = nullptr);
    /// The same with given separators instead of the settings'.
    CsvFilter(SheetModel& sheet, const CsvSeparators& separators, FilterStatus* status = nullptr);
    CsvFilter(const CsvFilter&) = delete;
    CsvFilter& operator=(const CsvFilter&) = delete;

    [[nodiscard]] uint8_t OpenRead(const String& path);
    [[nodiscard]] uint8_t OpenWrite(const String& path);
    /// 1: the end of the file was reached; 0: stopped (no memory, or past the last row).
    [[nodiscard]] uint8_t Import();
    /// 1 when written and in place; 0 when not (the old file is then unchanged).
    [[nodiscard]] uint8_t Export();
    void CloseFile();

    const ErrInfo& GetError() const { return m_frame.GetError(); }
    /// The file as read, or as written once saved (FilterFrame::GetFileStamp).
    const FileStamp& GetFileStamp() const { return m_frame.GetFileStamp(); }
    const CsvSeparators& GetSeparators() const { return m_separators; }

private:
    FilterFrame m_frame;
    SheetModel& m_sheet;
    CsvSeparators m_separators;
};
