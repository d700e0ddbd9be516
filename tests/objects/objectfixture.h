#pragma once
// A shown work window with a sheet on which objects are placed, a pane that records what the
// objects select, and a host that records the commands they send.
#include "core/cell.h"
#include "core/sheethost.h"
#include "core/sheetmodel.h"
#include "objects/objectpane.h"
#include "objects/sheetobject.h"
#include "toolkit/tools/international.h"
#include "toolkit/win/test/testseam.h"
#include "toolkit/win/timer.h"
#include "toolkit/win/workwindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

/// Records the commands sent to the frame.
class RecordingHost : public SheetHost
{
public:
    void SendCommand(uint16_t id) override { commands.push_back(id); }
    std::vector<uint16_t> commands;
};

/// Records the pane's selection as a grid pane keeps it.
class RecordingPane : public ObjectPane
{
public:
    void SelectObject(SheetObject* object, const Point& grabPoint) override
    {
        selected = object;
        grab = grabPoint;
    }
    SheetObject* selected = nullptr;
    Point grab;
};

class ObjectFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestSeam::ClearModalLog();
        International::SetSystem(International::MakeUS());
        Cell::ResetDisplayFormat(International::MakeUS());
        SetSheetHost(&host);
        frame = std::make_unique<WorkWindow>(nullptr);
        frame->SetPosSizePixel(Point(0, 0), Size(500, 400));
        frame->Show();
        sheet = std::make_unique<SheetModel>();
        sheet->Reset(10, 18, Pair(400, 300), Font(String("Courier"), Size(0, 12)));
    }
    void TearDown() override
    {
        Timer::UseManualClock(false);
        TestSeam::SetFixedTextMetrics(false);
        frame.reset();
        TestSeam::ProcessEvents();
        SetSheetHost(nullptr);
    }

    void Number(int32_t column, int32_t row, double value)
    {
        Cell* cell = sheet->GetOrCreateCell(column, row);
        ASSERT_NE(cell, nullptr);
        cell->SetNumber(value);
    }
    void Text(int32_t column, int32_t row, const char* text)
    {
        Cell* cell = sheet->GetOrCreateCell(column, row);
        ASSERT_NE(cell, nullptr);
        cell->SetText(String(text));
    }
    void Mark(int32_t c1, int32_t r1, int32_t c2, int32_t r2)
    {
        sheet->ClearMark();
        sheet->SetCursor(Pair(c1, r1));
        sheet->SetMarkEnd(Pair(c2, r2));
    }

    RecordingHost host;
    RecordingPane pane;
    std::unique_ptr<WorkWindow> frame;
    std::unique_ptr<SheetModel> sheet;
};
