#pragma once
// A printer: an output device whose pages are recorded and then printed from the message loop.
#include "toolkit/tools/link.h"
#include "toolkit/tools/string.h"
#include "toolkit/win/jobsetup.h"
#include "toolkit/win/outputdevice.h"

#include <cstdint>
#include <memory>

class GDIMetaFile;

/// A printer. Its logical units map at the job setup's resolution; GetOutputSizePixel is the
/// printable area. A job: StartJob, then per page StartPage, drawing, EndPage (each page is
/// recorded), then EndJob; the recorded pages are printed afterwards from the message loop, one
/// page per turn of the loop: the start-print link is called before the first page, the
/// end-print link after the last (both with this Printer*). IsPrinting holds from start-print to
/// end-print; a new job cannot start meanwhile. AbortJob drops the pages not yet printed.
/// Without a printer name the output is a PDF file (the job setup's output file, else
/// "tabrix-print.pdf" in the temporary directory).
class Printer : public OutputDevice
{
public:
    Printer();
    explicit Printer(const String& printerName);
    ~Printer() override;

    /// The system's printers (none on a machine without a print system).
    static uint16_t GetDevicePrinterCount();
    static String GetDevicePrinterName(uint16_t index);

    String GetName() const;
    const JobSetup& GetJobSetup() const;
    /// False while printing.
    bool SetJobSetup(const JobSetup& setup);
    // The job setup as a byte block (for the print preview)
    uint32_t GetJobSetupSize() const;
    bool GetJobSetup(void* buffer) const;
    bool SetJobSetup(const void* data, uint32_t size);
    void SetOutputFile(const String& path);

    Size GetOutputSizePixel() const override;
    /// The whole paper in pixels, and where the printable area starts on it.
    Size GetPaperSizePixel() const;
    Point GetPageOffsetPixel() const;

    // Jobs
    void SetPageQueueSize(uint16_t pages);
    [[nodiscard]] bool StartJob(const String& jobName);
    [[nodiscard]] bool StartPage();
    [[nodiscard]] bool EndPage();
    [[nodiscard]] bool EndJob();
    bool AbortJob();
    bool IsJobActive() const;
    bool IsPrinting() const;
    /// The pages recorded for the current or last job (tests).
    uint16_t GetQueuedPageCount() const;
    const GDIMetaFile* GetQueuedPage(uint16_t index) const;
    /// How many pages of the last job reached the printer.
    uint16_t GetPrintedPageCount() const;
    void ChangeStartPrintHdl(const Link& link);
    void ChangeEndPrintHdl(const Link& link);

private:
    friend class QtBridge;
    void SpoolNext();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
