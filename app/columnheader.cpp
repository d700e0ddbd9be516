/*
 * Sets up SheetHeader for columns and takes their labels from the core's GetColumnName.
 */
#include "app/columnheader.h"

#include "core/columnname.h"

ColumnHeader::ColumnHeader(Window* parent, SheetModel* model) : SheetHeader(parent, model, false) {}

ColumnHeader::~ColumnHeader() = default;

String ColumnHeader::ColumnName(uint16_t column)
{
    return GetColumnName(column);
}
