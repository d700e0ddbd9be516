/*
 * Passes false as the last argument of Dialog, where ModalDialog passes true.
 */
#include "toolkit/win/modelessdialog.h"

ModelessDialog::ModelessDialog(Window* parent, const ResId& id) : Dialog(parent, id, false) {}

ModelessDialog::ModelessDialog(Window* parent, WinBits style) : Dialog(parent, style, false) {}

ModelessDialog::~ModelessDialog() = default;
