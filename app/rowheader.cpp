/*
 * Fixes the shared header to its vertical form; all behaviour is inherited.
 */
#include "app/rowheader.h"

RowHeader::RowHeader(Window* parent, SheetModel* model) : SheetHeader(parent, model, true) {}

RowHeader::~RowHeader() = default;
