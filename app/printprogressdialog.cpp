/*
 * Reports print progress and passes a click on Cancel to the printer as an abort of its job.
 */
#include "app/printprogressdialog.h"

#include "resources/resourceids.h"
#include "toolkit/win/printer.h"

PrintProgressDialog::PrintProgressDialog(Window* parent, Printer* printer)
    : ModelessDialog(parent, ResId(DLG_PRINT_PROGRESS)), m_message(this, ResId(1)),
      m_pageLabel(this, ResId(2)), m_page(this, ResId(3)), m_cancel(this, ResId(1)),
      m_printer(printer)
{
    m_cancel.ChangeClickHdl(Link(this, &PrintProgressDialog::CancelHdl));
}

PrintProgressDialog::~PrintProgressDialog() = default;

void PrintProgressDialog::SetPage(uint16_t page)
{
    m_page.SetText(String(int32_t(page)));
}

long PrintProgressDialog::CancelHdl(Button*)
{
    // Without a printer the click does nothing. The abort's result is dropped, and the box is not
    // hidden here.
    if (m_printer)
        (void)m_printer->AbortJob();
    return 0;
}
