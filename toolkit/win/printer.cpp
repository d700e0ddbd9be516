/*
 * Records the pages of a job as metafiles and plays them onto a QPrinter later, from a
 * zero-interval timer. A job passes through three states: jobActive while pages are recorded, a
 * live ticker from EndJob until the spool is done, and printing from the first SpoolNext turn to
 * the last. StartJob and SetJobSetup refuse in all three, because the recorded pages depend on the
 * setup they were drawn with. The QPrinter and its painter exist only while spooling; between jobs
 * the device needs nothing but the job setup and its resolution.
 */
#include "toolkit/win/printer.h"

#include "toolkit/win/gdimetafile.h"
#include "toolkit/win/qtbridge.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>
#include <vector>

struct Printer::Impl
{
    JobSetup setup;
    // The recorded pages stay here after printing, so they can still be read until the next
    // StartJob clears them.
    std::vector<std::unique_ptr<GDIMetaFile>> pages;
    // Points to the last element of pages while a page is open, else null; not owned.
    GDIMetaFile* recording = nullptr;
    bool jobActive = false;
    bool printing = false;
    bool aborted = false;
    uint16_t queueSize = 0xFFFF;
    uint16_t printed = 0;
    // Index of the page the next SpoolNext turn plays; setting it to pages.size() ends the spool.
    size_t next = 0;
    String jobName;
    Link startPrint;
    Link endPrint;
    // Declared before painter so that it is destroyed after it: a QPainter must not outlive the
    // device it is open on.
    std::unique_ptr<QPrinter> qprinter;
    std::unique_ptr<QPainter> painter;
    QPointer<QObject> ticker;
};

namespace {

QString OutputPath(const JobSetup& setup)
{
    if (!setup.GetOutputFile().IsEmpty())
        return QtBridge::PathToQString(setup.GetOutputFile());
    return QDir::temp().filePath(QStringLiteral("tabrix-print.pdf"));
}

// A Qt printer set up from the job setup: the PDF printer or a system printer.
std::unique_ptr<QPrinter> MakeQPrinter(const JobSetup& setup)
{
    auto q = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // An output file wins over a printer name: with both set, the job goes to the PDF file.
    if (setup.GetPrinterName().IsEmpty() || !setup.GetOutputFile().IsEmpty()) {
        q->setOutputFormat(QPrinter::PdfFormat);
        q->setOutputFileName(OutputPath(setup));
    } else {
        q->setPrinterName(QtBridge::ToQString(setup.GetPrinterName()));
    }
    q->setResolution(setup.GetResolution());
    const Size paper = setup.GetPaperSizePortrait();
    const PageMargins& m = setup.GetMargins();
    q->setPageLayout(QPageLayout(
        QPageSize(QSizeF(paper.Width() / 10.0, paper.Height() / 10.0), QPageSize::Millimeter),
        setup.GetOrientation() == ORIENTATION_LANDSCAPE ? QPageLayout::Landscape
                                                        : QPageLayout::Portrait,
        QMarginsF(m.left / 10.0, m.top / 10.0, m.right / 10.0, m.bottom / 10.0),
        QPageLayout::Millimeter));
    return q;
}

PageMargins ToTenthMm(const QMarginsF& mm)
{
    // Rounds to the nearest tenth and turns negative margins into 0: 4.23 mm becomes 42.
    auto tenths = [](double v) { return std::max(0, int32_t(std::lround(v * 10))); };
    return PageMargins{tenths(mm.left()), tenths(mm.top()), tenths(mm.right()),
                       tenths(mm.bottom())};
}

// The setup a printer starts with, as the print system has it: a system printer's default
// paper and its printable area; for the PDF printer its default margins, which do not change
// from printer to printer (asked once).
JobSetup SystemJobSetup(const String& printerName)
{
    JobSetup setup;
    setup.SetPrinterName(printerName);
    // A QPrinter needs a running Qt GUI application; without one the setup keeps its defaults and
    // the name.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return setup;
    static std::optional<PageMargins> pdfMargins;
    if (printerName.IsEmpty() && pdfMargins) {
        setup.SetMargins(*pdfMargins);
        return setup;
    }
    QPrinter q(QPrinter::HighResolution);
    if (printerName.IsEmpty())
        q.setOutputFormat(QPrinter::PdfFormat);
    else
        q.setPrinterName(QtBridge::ToQString(printerName));
    const QPageLayout layout = q.pageLayout();
    if (!layout.isValid())
        return setup;
    if (!printerName.IsEmpty()) {
        const QSizeF mm = layout.pageSize().size(QPageSize::Millimeter);
        // The job setup stores paper upright, so the shorter side becomes the width: 297 x 210 mm
        // is stored as 2100 x 2970, and the orientation is kept separately.
        setup.SetPaperSizePortrait(
            Size(int32_t(std::lround(std::min(mm.width(), mm.height()) * 10)),
                 int32_t(std::lround(std::max(mm.width(), mm.height()) * 10))));
        setup.SetOrientation(layout.orientation() == QPageLayout::Landscape ? ORIENTATION_LANDSCAPE
                                                                            : ORIENTATION_PORTRAIT);
    }
    setup.SetMargins(ToTenthMm(layout.margins(QPageLayout::Millimeter)));
    if (printerName.IsEmpty())
        pdfMargins = setup.GetMargins();
    return setup;
}

int32_t TenthMmToPixel(int32_t v, int32_t dpi)
{
    // An inch is 254 tenths of a millimetre, and adding 127, half of that, rounds to the nearest
    // pixel: 2970 at 300 dpi is 891127 / 254 = 3508. The 64-bit product avoids overflow.
    return int32_t((int64_t(v) * dpi + 127) / 254);
}

} // namespace

Printer::Printer() : Printer(String()) {}

Printer::Printer(const String& printerName)
    : OutputDevice(OUTDEV_PRINTER), m_impl(std::make_unique<Impl>())
{
    m_impl->setup = SystemJobSetup(printerName);
    QtBridge::SetResolution(*this, m_impl->setup.GetResolution(), m_impl->setup.GetResolution());
}

Printer::~Printer()
{
    // The timer's slot holds this, so the timer must go at once, before the printer does. Deleting
    // a null ticker does nothing.
    delete m_impl->ticker.data();
    // Recording stops while the metafile still exists, as m_impl destroys the pages.
    if (m_impl->recording)
        m_impl->recording->Stop();
    QtBridge::SetPainterTarget(*this, nullptr);
}

uint16_t Printer::GetDevicePrinterCount()
{
    return uint16_t(QPrinterInfo::availablePrinterNames().size());
}

String Printer::GetDevicePrinterName(uint16_t index)
{
    const QStringList names = QPrinterInfo::availablePrinterNames();
    // An index past the end gives an empty name, which elsewhere means the PDF printer.
    return index < names.size() ? QtBridge::FromQString(names[index]) : String();
}

String Printer::GetName() const
{
    return m_impl->setup.GetPrinterName().IsEmpty() ? String("PDF")
                                                    : m_impl->setup.GetPrinterName();
}

const JobSetup& Printer::GetJobSetup() const
{
    return m_impl->setup;
}

bool Printer::SetJobSetup(const JobSetup& setup)
{
    // Pages still waiting for the spool print at the resolution they were recorded with.
    if (m_impl->printing || m_impl->jobActive || m_impl->ticker)
        return false;
    m_impl->setup = setup;
    // The device's own resolution must follow the setup, or logical units would map at the old
    // one.
    QtBridge::SetResolution(*this, setup.GetResolution(), setup.GetResolution());
    return true;
}

uint32_t Printer::GetJobSetupSize() const
{
    return m_impl->setup.GetSize();
}

bool Printer::GetJobSetup(void* buffer) const
{
    // The buffer must hold at least GetJobSetupSize() bytes.
    return m_impl->setup.Write(buffer, m_impl->setup.GetSize());
}

bool Printer::SetJobSetup(const void* data, uint32_t size)
{
    JobSetup setup;
    // Reading into a local setup leaves the current one untouched when the data cannot be read;
    // the usual refusal during a job applies as well.
    return setup.Read(data, size) && SetJobSetup(setup);
}

void Printer::SetOutputFile(const String& path)
{
    // Not refused during a job: the path is read only when the spool opens its QPrinter, so a
    // start-print handler can still set it.
    m_impl->setup.SetOutputFile(path);
}

Size Printer::GetPaperSizePixel() const
{
    const Size paper = m_impl->setup.GetPaperSize();
    const int32_t dpi = m_impl->setup.GetResolution();
    return Size(TenthMmToPixel(paper.Width(), dpi), TenthMmToPixel(paper.Height(), dpi));
}

Point Printer::GetPageOffsetPixel() const
{
    const PageMargins& m = m_impl->setup.GetMargins();
    const int32_t dpi = m_impl->setup.GetResolution();
    return Point(TenthMmToPixel(m.left, dpi), TenthMmToPixel(m.top, dpi));
}

Size Printer::GetOutputSizePixel() const
{
    const Size printable = m_impl->setup.GetPrintableSize();
    const int32_t dpi = m_impl->setup.GetResolution();
    return Size(TenthMmToPixel(printable.Width(), dpi), TenthMmToPixel(printable.Height(), dpi));
}

void Printer::SetPageQueueSize(uint16_t pages)
{
    m_impl->queueSize = pages ? pages : 1;
}

bool Printer::StartJob(const String& jobName)
{
    // Until the spool's first turn, the pages of the ended job are still waiting in the queue.
    if (m_impl->jobActive || m_impl->printing || m_impl->ticker)
        return false;
    m_impl->pages.clear();
    m_impl->jobName = jobName;
    m_impl->jobActive = true;
    m_impl->aborted = false;
    m_impl->printed = 0;
    return true;
}

bool Printer::StartPage()
{
    // The limit of 0xFFFF pages keeps the count within the uint16_t that GetQueuedPageCount
    // returns.
    if (!m_impl->jobActive || m_impl->recording || m_impl->pages.size() >= 0xFFFF)
        return false;
    auto page = std::make_unique<GDIMetaFile>();
    page->ChangePrefMapMode(MapMode(MAP_10TH_MM));
    page->ChangePrefSize(PixelToLogic(GetOutputSizePixel(), MapMode(MAP_10TH_MM)));
    m_impl->recording = page.get();
    m_impl->pages.push_back(std::move(page));
    // A page starts in the device's current state: record it first.
    Push();
    // Setting each attribute to its own current value after Record puts it into the metafile, so
    // the page plays back without relying on the device's state at that time. Output is then
    // switched off, and drawing is only recorded until EndPage.
    m_impl->recording->Record(*this);
    ChangeMapMode(GetMapMode());
    ChangePen(GetPen());
    ChangeFillInBrush(GetFillInBrush());
    ChangeFont(GetFont());
    EnableOutput(false);
    return true;
}

bool Printer::EndPage()
{
    if (!m_impl->recording)
        return false;
    // Recording stops before Pop, so the restored state does not become part of the page; Pop
    // matches the Push in StartPage.
    m_impl->recording->Stop();
    m_impl->recording = nullptr;
    EnableOutput(true);
    Pop();
    return true;
}

bool Printer::EndJob()
{
    if (!m_impl->jobActive)
        return false;
    if (m_impl->recording)
        (void)EndPage();
    m_impl->jobActive = false;
    // A job without pages succeeds without a spool, so neither link is called.
    if (m_impl->pages.empty())
        return true;
    m_impl->next = 0;
    // Printing starts on the next turn of the message loop.
    auto* ticker = new QTimer;
    ticker->setSingleShot(false);
    ticker->setInterval(0);
    QObject::connect(ticker, &QTimer::timeout, ticker, [this] { SpoolNext(); });
    m_impl->ticker = ticker;
    ticker->start();
    return true;
}

void Printer::SpoolNext()
{
    Impl& d = *m_impl;
    // The first turn only calls the start-print link and opens the printer. A job of three pages
    // therefore takes four turns, the last of which prints page three and also finishes.
    if (!d.printing) {
        d.printing = true;
        d.startPrint.Call(this);
        if (d.aborted || d.pages.empty()) {
            // Nothing to print or no painter: moving next to the end lets this same turn run the
            // cleanup and call the end-print link.
            d.next = d.pages.size();
        } else {
            d.qprinter = MakeQPrinter(d.setup);
            d.qprinter->setDocName(QtBridge::ToQString(d.jobName));
            d.painter = std::make_unique<QPainter>();
            if (!d.painter->begin(d.qprinter.get()))
                d.next = d.pages.size();
        }
    } else if (d.next < d.pages.size() && !d.aborted) {
        // Opening the painter already began the first page.
        if (d.next > 0)
            d.qprinter->newPage();
        // The painter is the target only while a page plays, so drawing between turns does not
        // reach the printed page. Clip region and raster operation are reset for playback, and Pop
        // restores them.
        QtBridge::SetPainterTarget(*this, d.painter.get());
        Push();
        ChangeClipRegion();
        ChangeRasterOp(ROP_OVERPAINT);
        d.pages[d.next]->Play(*this);
        Pop();
        QtBridge::SetPainterTarget(*this, nullptr);
        ++d.next;
        ++d.printed;
        if (d.next < d.pages.size())
            return;
    }
    if (d.next < d.pages.size() && !d.aborted)
        return;
    // Done or aborted.
    if (d.painter && d.painter->isActive()) {
        if (d.aborted)
            d.qprinter->abort();
        d.painter->end();
    }
    // The painter goes before the printer it was open on.
    d.painter.reset();
    d.qprinter.reset();
    // This code runs inside the timer's own signal, so the timer may only be deleted later;
    // clearing the pointer already ends the waiting state.
    if (d.ticker)
        d.ticker->deleteLater();
    d.ticker = nullptr;
    d.printing = false;
    // Called last, with all job state reset, so the handler can start a new job.
    d.endPrint.Call(this);
}

bool Printer::AbortJob()
{
    Impl& d = *m_impl;
    // While pages are still being recorded the job is dropped at once, and no link is called.
    if (d.jobActive) {
        if (d.recording)
            (void)EndPage();
        d.jobActive = false;
        d.pages.clear();
        return true;
    }
    if (!d.ticker)
        return false;
    // After EndJob only the flag is set; the next SpoolNext turn cleans up and calls the end-print
    // link. An abort before the first turn still gets the start-print call too.
    d.aborted = true;
    return true;
}

bool Printer::IsJobActive() const
{
    return m_impl->jobActive;
}

bool Printer::IsPrinting() const
{
    return m_impl->printing;
}

uint16_t Printer::GetQueuedPageCount() const
{
    return uint16_t(m_impl->pages.size());
}

const GDIMetaFile* Printer::GetQueuedPage(uint16_t index) const
{
    // The printer owns the page; the pointer holds until the pages are cleared by StartJob or by
    // AbortJob during recording.
    return index < m_impl->pages.size() ? m_impl->pages[index].get() : nullptr;
}

uint16_t Printer::GetPrintedPageCount() const
{
    return m_impl->printed;
}

void Printer::ChangeStartPrintHdl(const Link& link)
{
    m_impl->startPrint = link;
}

void Printer::ChangeEndPrintHdl(const Link& link)
{
    m_impl->endPrint = link;
}
