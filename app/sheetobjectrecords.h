#pragma once
// The document records of the sheet's objects: charts read into the grid pane and written
// from it.
#include "files/docobjecthandler.h"

class ByteWriter;
class CellWindow;
class EmbeddedObject;
class SheetModel;
class Window;

/// Reads REC_CHART and REC_OBJECT records into new charts and embedded objects on the grid
/// pane and writes the pane's objects, in the order of its list, for one load or save of the
/// program's own document.
class SheetObjectRecords : public DocObjectHandler
{
public:
    /// pane receives and holds the objects, sheet is the pane's model; boxParent carries the
    /// info boxes of failures. All three outlive this.
    SheetObjectRecords(CellWindow& pane, SheetModel& sheet, Window* boxParent);

    /// A chart at its anchor and offset, hidden until the pane places it; the used area grows
    /// by its anchor cell. False when the record is cut short or no chart can be made ("Diawin
    /// new failed").
    bool ReadChart(ByteReader& in) override;
    /// An embedded object at its anchor and offset, hidden until the pane places it, its
    /// library object made again from the stored data; the used area grows by its anchor
    /// cell. False when the record is cut short, the object stream cannot be read (the object
    /// stays, empty) or no window can be made ("Sowin new failed").
    bool ReadEmbeddedObject(ByteReader& in) override;
    /// A chart or object record for each chart and embedded object; an object of the base type
    /// gets an "OT_BASE" box and no record.
    bool WriteObjects(ByteWriter& out) override;

private:
    void ShowInfo(const char* text);
    static bool WriteEmbeddedObject(ByteWriter& out, const EmbeddedObject& window);

    CellWindow& m_pane;
    SheetModel& m_sheet;
    Window* m_boxParent;
};
