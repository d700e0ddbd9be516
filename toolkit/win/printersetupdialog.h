#pragma once
// The dialog that changes the printer and its paper.
#include "toolkit/win/winbits.h"

#include <cstdint>

class Printer;
class Window;

/// Execute returns 1 when the user accepted; the printer's job setup then holds the choices.
/// Through the interaction hook (object: PrinterSetupDialog*).
class PrinterSetupDialog
{
public:
    PrinterSetupDialog(Window* parent, WinBits style = WB_STDMODAL);
    ~PrinterSetupDialog();
    PrinterSetupDialog(const PrinterSetupDialog&) = delete;
    PrinterSetupDialog& operator=(const PrinterSetupDialog&) = delete;

    void ChangePrinter(Printer* printer) { m_printer = printer; }
    Printer* GetPrinter() const { return m_printer; }
    [[nodiscard]] int16_t Execute();

private:
    Window* m_parent;
    Printer* m_printer = nullptr;
};
