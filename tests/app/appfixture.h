#pragma once
// The running application with its frame, and helpers to restart it with other words or
// other settings, to count its sheet windows and to read its settings file.
#include "app/mainframe.h"
#include "app/sheetapplication.h"
#include "app/sheetwindow.h"
#include "toolkit/tools/international.h"
#include "toolkit/win/config.h"
#include "toolkit/win/test/testseam.h"
#include "toolkit/win/toolbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class AppFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestSeam::ClearModalLog();
        TestSeam::ResetCounters();
        App().Wait(false);
        International::SetSystem(International::MakeUS());
        Cell::ResetDisplayFormat(International::MakeUS());
    }

    void TearDown() override
    {
        App().Wait(false);
        // Leave the application as main.cpp started it: a frame with one fresh sheet.
        if (!Frame().IsVisible() || App().GetWindowCount() != 1)
            Restart({"tbx"});
        TestSeam::ProcessEvents();
    }

    static SheetApplication& App() { return *GetSheetApp(); }
    static MainFrame& Frame() { return *GetMainFrame(); }
    static uint16_t WindowCount() { return App().GetWindowCount(); }
    static SheetWindow* ActiveSheet() { return Frame().GetActiveSheet(); }

    /// Stops the application and starts it again with these command-line words (the first is
    /// the program).
    static void Restart(const std::vector<std::string>& words)
    {
        App().Stop();
        std::vector<std::string> copies = words;
        std::vector<char*> argv;
        for (std::string& w : copies)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        ASSERT_TRUE(App().Start(int(copies.size()), argv.data()));
        for (int i = 0; i < 3; ++i)
            TestSeam::ProcessEvents();
    }

    static void CloseAllSheets()
    {
        while (App().GetWindowCount() > 0)
            delete App().GetWindow(uint16_t(App().GetWindowCount() - 1));
        TestSeam::ProcessEvents();
    }

    /// The settings file's group "SETUP", as the frame reads and writes it.
    static std::string ReadSetting(const char* key)
    {
        Config config(MainFrame::GetConfigName());
        config.SetGroup(String("SETUP"));
        return config.ReadKey(String(key)).GetStr();
    }
    static void WriteSetting(const char* key, const char* value)
    {
        Config config(MainFrame::GetConfigName());
        config.SetGroup(String("SETUP"));
        if (value)
            (void)config.WriteKey(String(key), String(value));
        else
            (void)config.DeleteKey(String(key));
    }
    static void ClearSettings()
    {
        Config config(MainFrame::GetConfigName());
        (void)config.DeleteGroup(String("SETUP"));
    }

    /// The modal runs of a kind since the log was cleared.
    static std::vector<ModalRun> RunsOf(ModalKind kind)
    {
        std::vector<ModalRun> runs;
        for (const ModalRun& run : TestSeam::GetModalLog())
            if (run.kind == kind)
                runs.push_back(run);
        return runs;
    }
};
