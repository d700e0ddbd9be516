#pragma once
// A fresh sheet window for each test, alone in the frame, at a fixed size, with helpers that
// send real keys and mouse events to it.
#include "app/sheetapplication.h"
#include "app/sheetwindow.h"
#include "core/sheetmodel.h"
#include "toolkit/tools/international.h"
#include "toolkit/tools/string.h"
#include "toolkit/win/application.h"
#include "toolkit/win/keycode.h"
#include "toolkit/win/test/testinput.h"
#include "toolkit/win/test/testseam.h"
#include "toolkit/win/timer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

class SheetFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CloseAllSheets();
        TestSeam::ClearModalLog();
        TestSeam::ResetCounters();
        International::SetSystem(International::MakeUS());
        Cell::ResetDisplayFormat(International::MakeUS());
        m_sheet = new SheetWindow();
        m_sheet->MDIActivate();
        m_sheet->Restore();
        m_sheet->ChangeSizePixel(Size(WINDOW_WIDTH, WINDOW_HEIGHT));
        m_sheet->GrabFocus();
        Flush();
    }

    void TearDown() override
    {
        if (GetpApp())
            GetpApp()->Wait(false);
        Timer::UseManualClock(false);
        CloseAllSheets();
        // Leave the application as it started: one fresh sheet.
        (void)new SheetWindow();
        Flush();
    }

    static void CloseAllSheets()
    {
        SheetApplication* app = GetSheetApp();
        while (app && app->GetWindowCount() > 0)
            delete app->GetWindow(uint16_t(app->GetWindowCount() - 1));
        TestSeam::ProcessEvents();
    }

    static void Flush()
    {
        for (int i = 0; i < 3; ++i)
            TestSeam::ProcessEvents();
    }

    SheetWindow& Sheet() { return *m_sheet; }
    SheetModel& Model() { return m_sheet->GetModel(); }
    CellWindow& Grid() { return m_sheet->GetCellWindow(); }

    // The key code that types ch, as a keyboard would send it.
    static uint16_t CodeOf(char ch)
    {
        if (ch >= 'a' && ch <= 'z')
            return uint16_t(KEY_A + (ch - 'a'));
        if (ch >= 'A' && ch <= 'Z')
            return uint16_t((KEY_A + (ch - 'A')) | KEY_SHIFT);
        if (ch >= '0' && ch <= '9')
            return uint16_t(KEY_0 + (ch - '0'));
        if (ch == ' ')
            return KEY_SPACE;
        return 0;
    }

    /// Types text to whatever window has the focus (the sheet window first, then the edit
    /// line once an entry has started).
    static void Type(const char* text)
    {
        for (const char* p = text; *p; ++p)
            TestInput::KeyToFocus(CodeOf(*p), *p);
    }
    static void Key(uint16_t code) { TestInput::KeyToFocus(code); }

    /// Types an entry into the cursor cell and presses Return.
    void Enter(const char* text)
    {
        Type(text);
        Key(KEY_RETURN);
        Flush();
    }

    /// The cell's display text, "" when there is no cell.
    std::string TextAt(int32_t column, int32_t row)
    {
        const Cell* cell = Model().GetCell(column, row);
        return cell ? std::string(cell->GetDisplayText().GetStr()) : std::string();
    }

    /// The pixel centre of a cell in the grid pane.
    Point CellCentre(int32_t column, int32_t row)
    {
        const Pair pos = Model().GetCellPos(column, row);
        return Point(pos.A() + Model().GetColumnWidth(column) / 2,
                     pos.B() + Model().GetRowHeight(row) / 2);
    }

    /// With TABRIX_SCREENSHOTS naming a directory, the sheet window as it looks goes there as
    /// name.png, for a person to look at.
    void Save(const char* name)
    {
        if (const char* dir = std::getenv("TABRIX_SCREENSHOTS"))
            TestSeam::SaveScreenshot(Sheet(),
                                     String(dir) + String("/") + String(name) + String(".png"));
    }

    static constexpr int32_t WINDOW_WIDTH = 640;
    static constexpr int32_t WINDOW_HEIGHT = 420;

    SheetWindow* m_sheet = nullptr;
};
