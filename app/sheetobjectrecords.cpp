/*
 * Moves charts and embedded objects between the document's records and the grid pane. On reading,
 * a record is decoded completely before a hidden window is built from it, added to the pane's
 * list, and the sheet's used area is widened to its anchor cell. On writing, that same list is
 * walked in order and its objects are turned back into records. Both directions describe a
 * position by anchor cell, pixel offset and pixel size. Failures come back as a false result, some
 * of them with an info box as well.
 */
#include "app/sheetobjectrecords.h"

#include "app/cellwindow.h"
#include "core/sheetmodel.h"
#include "files/bytereader.h"
#include "files/bytewriter.h"
#include "files/chartrecord.h"
#include "files/docreader.h"
#include "files/docwriter.h"
#include "objects/chartobject.h"
#include "objects/embeddedobject.h"
#include "objects/oleobject.h"
#include "toolkit/tools/memory.h"
#include "toolkit/tools/stream.h"
#include "toolkit/win/messbox.h"

namespace {

ObjectPlace PlaceOf(const SheetObject& object)
{
    ObjectPlace place;
    place.anchor = object.GetAnchor();
    place.pixelOffset = object.GetPixelOffset();
    place.sizePx = object.GetSizePixel();
    return place;
}

// The flags are stored as 1 or 0. ReadChart tests them against 0, so a stored 2 would also read as
// set.
ChartRecord ToRecord(const ChartObject& chart)
{
    ChartRecord record;
    record.place = PlaceOf(chart);
    record.chartType = chart.GetChartType();
    record.dataRange = chart.GetDataRange();
    record.textRow = chart.HasTextRow() ? 1 : 0;
    record.textColumn = chart.HasTextColumn() ? 1 : 0;
    record.threeD = chart.IsThreeD() ? 1 : 0;
    record.valuesInColumns = chart.IsValuesInColumns() ? 1 : 0;
    record.headlineFont = chart.GetHeadlineFont();
    record.labelFont = chart.GetLabelFont();
    record.headline = chart.GetHeadline();
    return record;
}

} // namespace

SheetObjectRecords::SheetObjectRecords(CellWindow& pane, SheetModel& sheet, Window* boxParent)
    : m_pane(pane), m_sheet(sheet), m_boxParent(boxParent)
{
}

void SheetObjectRecords::ShowInfo(const char* text)
{
    InfoBox box(m_boxParent, String(text));
    (void)box.Execute();
}

bool SheetObjectRecords::ReadChart(ByteReader& in)
{
    ChartRecord record;
    if (!DocReader::ReadChartRecord(in, record))
        return false;
    const ObjectPlace& place = record.place;
    ChartObject* chart = TryNew<ChartObject>(&m_pane, &m_pane, place.anchor,
                                             Rectangle(place.pixelOffset, place.sizePx), m_sheet);
    if (!chart) {
        ShowInfo("Diawin new failed");
        return false;
    }
    chart->SetChartType(record.chartType);
    chart->SetDataRange(record.dataRange);
    chart->SetFonts(record.headlineFont, record.labelFont);
    chart->SetHeadline(record.headline);
    chart->SetPixelOffset(place.pixelOffset);
    chart->Hide();
    // The analysis runs with both label flags off but with the real 3-D and orientation settings.
    // SetFlags takes all four at once, so the second call has to repeat those two.
    chart->SetFlags(false, false, record.threeD != 0, record.valuesInColumns != 0);
    chart->AnalyzeRange();
    // The analysis finds the label cells again; whether they show is the stored choice.
    chart->SetFlags(record.textRow != 0, record.textColumn != 0, record.threeD != 0,
                    record.valuesInColumns != 0);
    m_pane.AddObject(chart);
    m_sheet.IncludeInUsedArea(place.anchor.Left(), place.anchor.Top());
    return true;
}

// An object whose stream cannot be read stays on the sheet, empty, and ends the reading.
bool SheetObjectRecords::ReadEmbeddedObject(ByteReader& in)
{
    ObjectRecord record;
    if (!DocReader::ReadObjectRecord(in, record))
        return false;
    OleObject* object = TryNew<OleObject>();
    if (!object)
        return false;
    (void)object->SetObjectName(String("GridlyObject"));
    // The stream takes the bytes over by move, so record.objectStream must not be used after this.
    // record.place is untouched and still serves below.
    MemoryStream stream(std::move(record.objectStream));
    // The result is kept, not returned at once, because the window is still made and added when
    // the data cannot be read.
    const bool read = ReadOleObject(stream, *object).IsOk();
    const ObjectPlace& place = record.place;
    EmbeddedObject* window = TryNew<EmbeddedObject>(
        &m_pane, &m_pane, place.anchor, Rectangle(place.pixelOffset, place.sizePx), object);
    if (!window) {
        // No window has taken the library object at this point, so it is freed here.
        delete object;
        ShowInfo("Sowin new failed");
        return false;
    }
    window->Hide();
    m_pane.AddObject(window);
    window->SetAnchor(place.anchor);
    window->SetPixelOffset(place.pixelOffset);
    m_sheet.IncludeInUsedArea(place.anchor.Left(), place.anchor.Top());
    return read;
}

// The object's data goes into a memory stream first. If that fails, nothing of this record has
// reached out yet.
bool SheetObjectRecords::WriteEmbeddedObject(ByteWriter& out, const EmbeddedObject& window)
{
    ObjectRecord record;
    record.place = PlaceOf(window);
    MemoryStream stream;
    if (!WriteOleObject(stream, window.GetObject()).IsOk())
        return false;
    record.objectStream = stream.TakeData();
    DocWriter::WriteObjectRecord(out, record);
    return true;
}

// Objects are written by list index. When one embedded object fails, the walk ends, with the
// records before it already in out.
bool SheetObjectRecords::WriteObjects(ByteWriter& out)
{
    for (uint32_t i = 0; i < m_pane.GetObjectCount(); ++i) {
        const SheetObject& object = *m_pane.GetObject(i);
        switch (object.GetType()) {
        case OT_CHART:
            DocWriter::WriteChartRecord(out, ToRecord(static_cast<const ChartObject&>(object)));
            break;
        case OT_OBJECT:
            if (!WriteEmbeddedObject(out, static_cast<const EmbeddedObject&>(object)))
                return false;
            break;
        case OT_BASE:
            ShowInfo("OT_BASE");
            break;
        }
    }
    // DocWriter's calls report nothing here, so a failed write shows up through the state of out.
    return out.IsOk();
}
