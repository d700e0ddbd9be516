#pragma once
// Shared by the tests of the sheet operations: a host that records what the core asks of the
// application, a text dump of everything a sheet holds, and a small sheet builder.
#include "core/cell.h"
#include "core/sheethost.h"
#include "core/sheetmodel.h"
#include "toolkit/tools/string.h"
#include "toolkit/win/font.h"
#include "toolkit/win/timer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/// Records every call as a short line ("wait on", "cmd 1978", "ask", "error 5003",
/// "info Area is to small."). Each Reschedule advances the timers' manual clock by msPerPass
/// and fires what is due, as the message loop would; onReschedule runs first (it may set a
/// stop request, as Escape does).
class RecordingHost : public SheetHost
{
public:
    RecordingHost()
    {
        Timer::UseManualClock(true);
        SetSheetHost(this);
    }
    ~RecordingHost() override
    {
        SetSheetHost(nullptr);
        Timer::UseManualClock(false);
    }

    void SendCommand(uint16_t id) override { log.push_back("cmd " + std::to_string(id)); }
    void SetWait(bool on) override
    {
        waiting = on;
        log.push_back(on ? "wait on" : "wait off");
    }
    void Reschedule() override
    {
        ++reschedules;
        if (onReschedule)
            onReschedule(reschedules);
        Timer::AdvanceClock(msPerPass);
        Timer::FireDueTimers();
    }
    bool AskStopOperation() override
    {
        log.push_back("ask");
        return stopAnswer;
    }
    void ShowError(uint16_t boxId) override { log.push_back("error " + std::to_string(boxId)); }
    void ShowInfo(const String& text) override
    {
        log.push_back(std::string("info ") + text.GetStr());
    }

    int Count(const std::string& line) const
    {
        int n = 0;
        for (const std::string& l : log)
            n += l == line;
        return n;
    }
    bool Has(const std::string& line) const { return Count(line) != 0; }

    std::vector<std::string> log;
    bool waiting = false;
    bool stopAnswer = true; // OK: stop
    uint32_t msPerPass = 0;
    int reschedules = 0;
    std::function<void(int)> onReschedule;
};

/// Columns 90, rows 18 pixels; font 0 "Courier".
inline std::unique_ptr<SheetModel> MakeSheet()
{
    auto model = std::make_unique<SheetModel>();
    model->Reset(10, 18, Pair(400, 300), Font(String("Courier"), Size(0, 12)));
    return model;
}

inline std::string DumpRecord(const Cell& c)
{
    std::string out = std::to_string(c.column) + "," + std::to_string(c.row) + " f" +
                      std::to_string(c.format) + " h" + std::to_string(c.horzAlign) + " v" +
                      std::to_string(c.vertAlign) + " d" + std::to_string(c.decimals) + " fr" +
                      std::to_string(c.frame) + " fo" + std::to_string(c.font) + " fl" +
                      std::to_string(c.flags) + " k" + std::to_string(c.value.GetKind());
    if (c.value.IsNumber())
        out += "=" + std::to_string(c.value.GetVal());
    if (c.value.IsText())
        out += "='" + std::string(c.value.GetText().GetStr()) + "'";
    out += " len" + std::to_string(c.GetCodeLength());
    if (c.HasFormula()) {
        out += " code";
        for (uint16_t i = 0; i < c.GetCodeLength(); ++i)
            out += " " + std::to_string(c.code[i]);
    }
    return out;
}

/// Everything a sheet holds that an operation may change: cells in store order, the column
/// and row defaults, the sheet default, the fonts, the used area and the block count.
inline std::string DumpSheet(SheetModel& model)
{
    std::string out;
    for (Cell* c = model.FirstCell(); c; c = model.NextCell())
        out += DumpRecord(*c) + "\n";
    Table<Cell>& columns = model.GetColumnDefaults();
    for (uint32_t i = 0; i < columns.Count(); ++i)
        out += "col " + DumpRecord(*columns.GetObject(i)) + "\n";
    Table<Cell>& rows = model.GetRowDefaults();
    for (uint32_t i = 0; i < rows.Count(); ++i)
        out += "row " + DumpRecord(*rows.GetObject(i)) + "\n";
    out += "sheet " + DumpRecord(model.GetSheetDefault()) + "\n";
    for (uint16_t n = 1; n < model.GetFontCount(); ++n)
        out += "font " + std::to_string(n) + " " + model.GetFontAt(n)->GetName().GetStr() +
               (model.GetFontAt(n)->IsItalic() ? " italic" : "") + "\n";
    const Rectangle& u = model.GetUsedArea();
    out += "used " + std::to_string(u.Left()) + "," + std::to_string(u.Top()) + "," +
           std::to_string(u.Right()) + "," + std::to_string(u.Bottom());
    out += " blocks " + std::to_string(model.GetBlockCount()) + "\n";
    return out;
}

/// A cell with a number (and a format so that attributes show in dumps).
inline Cell& PutNumber(SheetModel& model, int32_t column, int32_t row, double number)
{
    Cell* cell = model.GetOrCreateCell(column, row);
    EXPECT_NE(cell, nullptr);
    cell->SetNumber(number);
    return *cell;
}

inline Cell& PutText(SheetModel& model, int32_t column, int32_t row, const char* text)
{
    Cell* cell = model.GetOrCreateCell(column, row);
    EXPECT_NE(cell, nullptr);
    cell->SetText(String(text));
    return *cell;
}

/// The default record of a column (row COLUMN_DEFAULT_ROW) or a row (column
/// ROW_DEFAULT_COLUMN), made when missing, with the given format.
inline Cell& PutDefault(SheetModel& model, int32_t column, int32_t row, uint16_t format)
{
    Cell* record = model.GetOrCreateCell(column, row);
    EXPECT_NE(record, nullptr);
    record->format = format;
    return *record;
}

inline Rectangle Area(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return Rectangle(left, top, right, bottom);
}

/// Marks a rectangle as the user would (cursor at its top left, end at its bottom right).
inline void Mark(SheetModel& model, const Rectangle& area)
{
    model.SetCursor(Pair(area.Left(), area.Top()));
    model.ClearMark();
    model.SetMarkEnd(Pair(area.Right(), area.Bottom()));
    if (area.Left() == area.Right() && area.Top() == area.Bottom())
        model.ClearMark(); // one cell: the cursor alone is the area
}
