#pragma once
// The box shown while a sheet prints: the page being printed and Cancel.
#include "toolkit/win/button.h"
#include "toolkit/win/fixedtext.h"
#include "toolkit/win/modelessdialog.h"

class Printer;

/// Modeless dialog DLG_PRINT_PROGRESS, built by a sheet window with its printer and kept for the
/// window's lifetime; printing shows it, sets the page before each page and hides it.
class PrintProgressDialog : public ModelessDialog
{
public:
    /// printer: the sheet window's printer (not owned).
    PrintProgressDialog(Window* parent, Printer* printer);
    ~PrintProgressDialog() override;

    /// Writes the page number into the page text.
    void SetPage(uint16_t page);
    /// Cancel: stops the print job; the box stays until printing ends.
    long CancelHdl(Button* button);

    const FixedText& GetPageText() const { return m_page; }
    CancelButton& GetCancelButton() { return m_cancel; }

private:
    FixedText m_message;
    FixedText m_pageLabel;
    FixedText m_page;
    CancelButton m_cancel;
    Printer* m_printer;
};
