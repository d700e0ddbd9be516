/*
 * Supplies the shared do-nothing pane and forwards object commands to the sheet host.
 */
#include "objects/objectpane.h"

#include "core/sheethost.h"

void ObjectPane::SelectObject(SheetObject*, const Point&) {}

ObjectPane& ObjectPane::GetNone()
{
    static ObjectPane none;
    return none;
}

void SendObjectCommand(uint16_t id)
{
    GetSheetHost().SendCommand(id);
}
