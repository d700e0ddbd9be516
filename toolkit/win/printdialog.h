#pragma once
// The dialog that starts printing: printer, page range, copies.
#include "toolkit/win/winbits.h"

#include <cstdint>

class Printer;
class PrinterSetupDialog;
class Window;

/// Execute returns 1 (print) or 0; on 1 the printer's job setup holds the user's choices and
/// the getters the page range and copies. Through the interaction hook (object: PrintDialog*).
class PrintDialog
{
public:
    PrintDialog(Window* parent, WinBits style = WB_STDMODAL);
    ~PrintDialog();
    PrintDialog(const PrintDialog&) = delete;
    PrintDialog& operator=(const PrintDialog&) = delete;

    void ChangePrinter(Printer* printer) { m_printer = printer; }
    Printer* GetPrinter() const { return m_printer; }
    void ChangeSetupDialog(PrinterSetupDialog* dialog) { m_setup = dialog; }
    void ChangeCopyCount(uint16_t copies) { m_copies = copies ? copies : 1; }
    uint16_t GetCopyCount() const { return m_copies; }
    void ChangeFirstPage(uint16_t page) { m_first = page; }
    uint16_t GetFirstPage() const { return m_first; }
    void ChangeLastPage(uint16_t page) { m_last = page; }
    uint16_t GetLastPage() const { return m_last; }
    void ChangeMinPage(uint16_t page) { m_min = page; }
    uint16_t GetMinPage() const { return m_min; }
    void ChangeMaxPage(uint16_t page) { m_max = page; }
    uint16_t GetMaxPage() const { return m_max; }
    void EnablePageFields(bool enable) { m_pageFields = enable; }
    void EnableSelection(bool enable) { m_selection = enable; }
    void CheckCollate(bool collate) { m_collate = collate; }
    bool IsCollateChecked() const { return m_collate; }

    [[nodiscard]] int16_t Execute();

private:
    Window* m_parent;
    Printer* m_printer = nullptr;
    PrinterSetupDialog* m_setup = nullptr;
    uint16_t m_copies = 1;
    uint16_t m_first = 1;
    uint16_t m_last = 1;
    uint16_t m_min = 1;
    uint16_t m_max = 1;
    bool m_pageFields = true;
    bool m_selection = false;
    bool m_collate = false;
};
