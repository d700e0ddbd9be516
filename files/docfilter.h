#pragma once
// The file filter of the program's own documents.
#include "files/docreader.h"
#include "files/errinfo.h"
#include "files/filterframe.h"
#include "files/lengthscale.h"

#include <cstdint>
#include <memory>

class DocObjectHandler;
class FilterStatus;
class SheetModel;
class String;

/// Loads a document one record per call or saves one in a single call, for one operation:
/// construct, OpenRead or OpenWrite, ReadRecord until it returns something other than 1 (or
/// WriteAll once), CloseFile, destroy. A save goes to a new file that replaces the old one only
/// when everything was written. The sheet, the status window and the object handler are the
/// caller's and outlive the filter; it owns its file.
class DocFilter
{
public:
    /// status: the status window (nullptr: none is shown), whose first text is "Datei:";
    /// objects: reads and writes the sheet's objects (nullptr: none).
    DocFilter(SheetModel& sheet, FilterStatus* status = nullptr,
              DocObjectHandler* objects = nullptr);
    ~DocFilter();
    DocFilter(const DocFilter&) = delete;
    DocFilter& operator=(const DocFilter&) = delete;

    /// 1: the file is open for reading; 0: it cannot be opened ("File error!").
    [[nodiscard]] uint8_t OpenRead(const String& path);
    /// 1: a new file for path is open for writing; 0: none can be made ("File error!").
    [[nodiscard]] uint8_t OpenWrite(const String& path);
    /// Reads and applies one record: 1 while more may follow, 0 at the end record, the end of
    /// the file, an unknown record or a failure (GetError says which).
    [[nodiscard]] uint8_t ReadRecord();
    /// The whole sheet: 1 when it was written and the file is in place, 0 when not (the old
    /// file is then unchanged).
    [[nodiscard]] uint8_t WriteAll();
    /// Status "Close", the file closed, the status window hidden.
    void CloseFile();

    const ErrInfo& GetError() const;
    /// The file as read, or as written once saved (FilterFrame::GetFileStamp).
    const FileStamp& GetFileStamp() const { return m_frame.GetFileStamp(); }
    const String& GetFileName() const { return m_frame.GetFileName(); }

private:
    FilterFrame m_frame;
    SheetModel& m_sheet;
    DocObjectHandler* m_objects;
    LengthScale m_scale;
    std::unique_ptr<DocReader> m_reader;
};
