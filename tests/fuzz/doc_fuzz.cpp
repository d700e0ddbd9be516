// Feeds arbitrary bytes to the document reader, charts included. What it read, computed, must
// write and read back to the same cells, sheet and charts, and the second document must be
// the first one byte for byte.
#include "tests/fuzz/fuzzsheet.h"

#include "files/chartrecord.h"
#include "files/docobjecthandler.h"
#include "files/docreader.h"
#include "files/docwriter.h"
#include "toolkit/win/font.h"

#include <vector>

using namespace fuzzsheet;

namespace {

// The chart records as the program's object pane takes them, kept as plain fields (the chart
// windows themselves need a desktop).
class ChartList : public DocObjectHandler
{
public:
    explicit ChartList(SheetModel& sheet) : m_sheet(sheet) {}
    bool ReadChart(ByteReader& in) override
    {
        ChartRecord record;
        if (!DocReader::ReadChartRecord(in, record))
            return false;
        m_sheet.IncludeInUsedArea(record.place.anchor.Left(), record.place.anchor.Top());
        m_charts.push_back(record);
        return true;
    }
    bool ReadEmbeddedObject(ByteReader&) override { return false; }
    bool WriteObjects(ByteWriter& out) override
    {
        for (const ChartRecord& chart : m_charts)
            DocWriter::WriteChartRecord(out, chart);
        return out.IsOk();
    }
    const std::vector<ChartRecord>& GetCharts() const { return m_charts; }

private:
    SheetModel& m_sheet;
    std::vector<ChartRecord> m_charts;
};

bool SameChart(const ChartRecord& a, const ChartRecord& b)
{
    return a.place.anchor == b.place.anchor && a.place.pixelOffset == b.place.pixelOffset &&
           a.place.sizePx == b.place.sizePx && a.chartType == b.chartType &&
           a.dataRange == b.dataRange && a.textRow == b.textRow && a.textColumn == b.textColumn &&
           a.threeD == b.threeD && a.valuesInColumns == b.valuesInColumns &&
           FontsEqual(a.headlineFont, b.headlineFont) && FontsEqual(a.labelFont, b.labelFont) &&
           a.headline == b.headline;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const InputScope scope;
    SheetModel& read = FreshSheet(0);
    ChartList charts(read);
    ReadDoc(data, size, read, &charts);
    Recalculate(read);
    const std::vector<uint8_t> first = WriteDoc(read, &charts);
    SheetModel& again = FreshSheet(1);
    ChartList chartsAgain(again);
    ReadDoc(first.data(), first.size(), again, &chartsAgain);
    Recalculate(again);
    RequireSameSheet(read, again, CMP_ALL, "document");
    Require(charts.GetCharts().size() == chartsAgain.GetCharts().size(), "number of charts");
    for (size_t i = 0; i < charts.GetCharts().size(); ++i)
        Require(SameChart(charts.GetCharts()[i], chartsAgain.GetCharts()[i]), "chart record");
    RequireSameBytes(WriteDoc(again, &chartsAgain), first, "document bytes");
    return 0;
}
