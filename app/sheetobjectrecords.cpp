#include "app/sheetobjectrecords.h"

#include "app/cellwindow.h"
#include "core/sheetmodel.h"
#include "files/bytereader.h"
#include "files/bytewriter.h"
#include "files/chartrecord.h"
#include "files/docreader.h"
#include "files/docwriter.h"
#include "objects/chartobject.h"
#include "toolkit/tools/memory.h"
#include "toolkit/win/messbox.h"

namespace {

ChartRecord ToRecord(const ChartObject& chart)
{
    ChartRecord record;
    record.place.anchor = chart.GetAnchor();
    record.place.pixelOffset = chart.GetPixelOffset();
    record.place.sizePx = chart.GetSizePixel();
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
    chart->SetFlags(false, false, record.threeD != 0, record.valuesInColumns != 0);
    chart->AnalyzeRange();
    // The analysis finds the label cells again; whether they show is the stored choice.
    chart->SetFlags(record.textRow != 0, record.textColumn != 0, record.threeD != 0,
                    record.valuesInColumns != 0);
    m_pane.AddObject(chart);
    m_sheet.IncludeInUsedArea(place.anchor.Left(), place.anchor.Top());
    return true;
}

bool SheetObjectRecords::ReadEmbeddedObject(ByteReader&)
{
    return false;
}

bool SheetObjectRecords::WriteObjects(ByteWriter& out)
{
    for (uint32_t i = 0; i < m_pane.GetObjectCount(); ++i) {
        const SheetObject& object = *m_pane.GetObject(i);
        switch (object.GetType()) {
        case OT_CHART:
            DocWriter::WriteChartRecord(out, ToRecord(static_cast<const ChartObject&>(object)));
            break;
        case OT_BASE:
            ShowInfo("OT_BASE");
            break;
        default:
            break; // embedded objects are written by their own record, once they exist
        }
    }
    return out.IsOk();
}
