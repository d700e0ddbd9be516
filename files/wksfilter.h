#pragma once
// The file filter of Lotus 1-2-3 worksheets (WKS and WK1).
#include "files/errinfo.h"
#include "files/filterframe.h"
#include "files/wksreader.h"

#include <cstdint>
#include <memory>

class FilterStatus;
class SheetModel;
class String;

/// Loads a worksheet one record per call or saves one in a single call, with the protocol of
/// DocFilter. Reading accepts WKS and WK1 and tells which it was; writing makes a WK1 file
/// when the file name ends with the character 1, else a WKS file. Widths are counted in the
/// width of "X" in the sheet's font 0, measured when the filter is built, as are the currency
/// digits of the international settings. Its status window is shown by the constructor.
class WksFilter
{
public:
    /// status: the status window (nullptr: none), whose first text is "WKS Filter".
    explicit WksFilter(SheetModel& sheet, FilterStatus* status = nullptr);
    ~WksFilter();
    WksFilter(const WksFilter&) = delete;
    WksFilter& operator=(const WksFilter&) = delete;

    /// 1: open, and the first record is a BOF of an accepted version; 0: "File error!".
    [[nodiscard]] uint8_t OpenRead(const String& path);
    /// After OpenRead: 1 for a WK1 file, 0 for a WKS file.
    uint8_t IsWk1() const { return m_wk1; }
    [[nodiscard]] uint8_t OpenWrite(const String& path);
    /// 1 while more records may follow; 0 at EOF, the end of the file or a failure.
    [[nodiscard]] uint8_t ReadRecord();
    /// 1 when written and in place; 0 when not (the old file is then unchanged).
    [[nodiscard]] uint8_t WriteAll();
    void CloseFile();

    const ErrInfo& GetError() const;
    /// The file as read, or as written once saved (FilterFrame::GetFileStamp).
    const FileStamp& GetFileStamp() const { return m_frame.GetFileStamp(); }
    const String& GetFileName() const { return m_frame.GetFileName(); }
    /// The pixels per character of a column width.
    int32_t GetColumnUnit() const { return m_columnUnit; }

private:
    FilterFrame m_frame;
    SheetModel& m_sheet;
    int32_t m_columnUnit;
    uint8_t m_wk1 = 0;
    uint8_t m_currencyDigits;
    std::unique_ptr<WksReader> m_reader;
};
