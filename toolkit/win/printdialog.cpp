/*
 * Runs Qt's print and page setup dialogs over a printer's job setup. Both Execute methods first
 * offer the run to the interaction hook; otherwise they load the job setup into a temporary
 * QPrinter, let the Qt dialog edit that, and on acceptance write the choices over a copy of the
 * setup, which goes back through SetJobSetup. A cancelled dialog changes neither the printer nor
 * the fields here. Lengths are tenths of a millimetre in the job setup and millimetres in Qt, so
 * both directions convert by ten.
 */
#include "toolkit/win/printdialog.h"

#include "toolkit/win/interactionhook.h"
#include "toolkit/win/printer.h"
#include "toolkit/win/printersetupdialog.h"
#include "toolkit/win/qtbridge.h"

#include <QApplication>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace {

// A Qt printer holding a job setup, and back.
void ToQt(const JobSetup& s, QPrinter& q)
{
    // An empty printer name means PDF output, and FromQt keeps to the same rule on the way back.
    if (s.GetPrinterName().IsEmpty()) {
        q.setOutputFormat(QPrinter::PdfFormat);
        q.setOutputFileName(QtBridge::PathToQString(s.GetOutputFile()));
    } else {
        q.setPrinterName(QtBridge::ToQString(s.GetPrinterName()));
    }
    q.setPageOrientation(s.GetOrientation() == ORIENTATION_LANDSCAPE ? QPageLayout::Landscape
                                                                     : QPageLayout::Portrait);
    const Size p = s.GetPaperSizePortrait();
    q.setPageSize(QPageSize(QSizeF(p.Width() / 10.0, p.Height() / 10.0), QPageSize::Millimeter));
    const PageMargins& m = s.GetMargins();
    q.setPageMargins(QMarginsF(m.left / 10.0, m.top / 10.0, m.right / 10.0, m.bottom / 10.0),
                     QPageLayout::Millimeter);
}

void FromQt(const QPrinter& q, JobSetup& s)
{
    s.SetPrinterName(q.outputFormat() == QPrinter::PdfFormat
                         ? String()
                         : QtBridge::FromQString(q.printerName()));
    // For a system printer the output file already in s stays as it was.
    if (q.outputFormat() == QPrinter::PdfFormat)
        s.SetOutputFile(QtBridge::ResolveShownPath(QtBridge::PathFromQString(q.outputFileName())));
    s.SetOrientation(q.pageLayout().orientation() == QPageLayout::Landscape ? ORIENTATION_LANDSCAPE
                                                                            : ORIENTATION_PORTRAIT);
    const QSizeF mm = q.pageLayout().pageSize().size(QPageSize::Millimeter);
    // Adding 0.5 before the cast rounds to the nearest tenth, so 215.9 mm gives 2159 even if the
    // product falls just short of it.
    s.SetPaperSizePortrait(Size(int32_t(mm.width() * 10 + 0.5), int32_t(mm.height() * 10 + 0.5)));
    // The chosen printer's printable area (the dialog keeps the margins within it).
    const QMarginsF margins = q.pageLayout().margins(QPageLayout::Millimeter);
    auto tenths = [](double v) { return std::max(0, int32_t(v * 10 + 0.5)); };
    s.SetMargins(PageMargins{tenths(margins.left()), tenths(margins.top()), tenths(margins.right()),
                             tenths(margins.bottom())});
}

// Reports the run to the interaction hook: true when it answered there (result set).
bool IsIntercepted(ModalKind kind, void* dialog, Window* parent, int16_t& result)
{
    ModalRun run;
    run.kind = kind;
    run.object = dialog;
    run.parent = parent;
    return InteractionHook::Modal(run, result);
}

// Shows a Qt dialog as one of our modal loops: true when it was accepted.
bool IsAccepted(QDialog& dialog)
{
    // The raised loop depth lets the toolkit's timers fire while exec blocks; each EnterLoop needs
    // its LeaveLoop.
    QtBridge::EnterLoop();
    const int code = dialog.exec();
    QtBridge::LeaveLoop();
    return code == QDialog::Accepted;
}

} // namespace

PrintDialog::PrintDialog(Window* parent, WinBits) : m_parent(parent) {}

PrintDialog::~PrintDialog() = default;

int16_t PrintDialog::Execute()
{
    int16_t result = 0;
    // The hook is asked before the printer and the application are checked, so it can answer a run
    // that has neither.
    if (IsIntercepted(MODAL_PRINTDIALOG, this, m_parent, result))
        return result;
    if (!m_printer || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return 0;
    QPrinter q(QPrinter::HighResolution);
    ToQt(m_printer->GetJobSetup(), q);
    q.setFromTo(m_first, m_last);
    q.setCopyCount(m_copies);
    q.setCollateCopies(m_collate);
    QPrintDialog dialog(&q, QtBridge::GetWidget(m_parent));
    QAbstractPrintDialog::PrintDialogOptions options =
        QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize;
    if (m_pageFields)
        options |= QAbstractPrintDialog::PrintPageRange;
    if (m_selection)
        options |= QAbstractPrintDialog::PrintSelection;
    dialog.setOptions(options);
    // The upper limit is never below the lower: a minimum of 5 with a maximum of 3 gives 5 to 5.
    dialog.setMinMax(m_min, std::max(m_min, m_max));
    if (!IsAccepted(dialog))
        return 0;
    // Starting from the current setup keeps what FromQt does not write, such as the resolution.
    JobSetup setup = m_printer->GetJobSetup();
    FromQt(q, setup);
    (void)m_printer->SetJobSetup(setup);
    // Page numbers are read back only for an explicit range; any other choice sets the range to
    // m_min and m_max.
    if (q.printRange() == QPrinter::PageRange) {
        m_first = uint16_t(q.fromPage());
        m_last = uint16_t(q.toPage());
    } else {
        m_first = m_min;
        m_last = m_max;
    }
    m_copies = uint16_t(std::max(1, q.copyCount()));
    m_collate = q.collateCopies();
    return 1;
}

PrinterSetupDialog::PrinterSetupDialog(Window* parent, WinBits) : m_parent(parent) {}

PrinterSetupDialog::~PrinterSetupDialog() = default;

int16_t PrinterSetupDialog::Execute()
{
    int16_t result = 0;
    if (IsIntercepted(MODAL_PRINTERSETUPDIALOG, this, m_parent, result))
        return result;
    if (!m_printer || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return 0;
    QPrinter q(QPrinter::HighResolution);
    ToQt(m_printer->GetJobSetup(), q);
    QPageSetupDialog dialog(&q, QtBridge::GetWidget(m_parent));
    if (!IsAccepted(dialog))
        return 0;
    JobSetup setup = m_printer->GetJobSetup();
    FromQt(q, setup);
    // An accepted dialog still returns 0 when the printer refuses the setup, as it does while a
    // job is recorded, waiting or printing.
    return m_printer->SetJobSetup(setup) ? 1 : 0;
}
