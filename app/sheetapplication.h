#pragma once
// The program's one application object: start, the message loop, memory reserves, the fatal
// exit and the switch between the frame's two menu states.
#include "toolkit/tools/string.h"
#include "toolkit/win/mdiapplication.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class AppSheetHost;
class FormulaCompiler;
class FormulaWriter;
class Help;
class MainFrame;
class MenuBar;

/// Exception codes (the code does not change what happens).
constexpr uint16_t EXC_EVALUATOR = 0x1000; // the evaluator could not start
constexpr uint16_t EXC_MEMORY = 0x1001;    // a reserve or the copy buffer was not obtained

/// One static instance lives in the program's main.cpp (tests make their own). Main builds
/// what lives for the whole run (the application font, help, both menu bars, the frame, the
/// formula compiler and writer), opens the first sheet, runs the loop and tears down again.
class SheetApplication : public MDIApplication
{
public:
    SheetApplication();
    ~SheetApplication() override;

    /// Start, message loop, stop.
    void Main(int argc, char* argv[]) override;
    /// The fatal exit: releases the second reserve and aborts with "Program aborted because of
    /// an error.". Never returns.
    void Exception(uint16_t code) override;

    // Main in pieces (tests run Start and Stop without the loop)
    /// Everything before the message loop: false when the frame was not built.
    bool Start(int argc, char* argv[]);
    /// Everything after it, in the reverse order of building. Sheet windows still open (only
    /// in tests) are destroyed first.
    void Stop();
    /// The sheet window for the document word of the command line: the system's bytes of a
    /// path (relative to the current directory, or absolute), read with the reader its
    /// content or extension chooses.
    static void OpenCommandLineDocument(const char* word);

    // What lives for the run
    FormulaCompiler* GetCompiler() const { return m_compiler; }
    FormulaWriter* GetWriter() const { return m_writer; }
    MenuBar* GetSheetMenuBar() const { return m_sheetMenuBar; }
    MenuBar* GetNoSheetMenuBar() const { return m_noSheetMenuBar; }
    MainFrame* GetFrame() const { return m_frame; }

    // The frame's two states
    /// Menu bar 1050, no window list, the sheet buttons of the tool box disabled.
    void SetNoSheetState();
    /// Menu bar 1000 with its Window popup as the window list, the sheet buttons enabled.
    void SetSheetOpenState();

    // Memory
    /// 0 suspends the out-of-memory handler, 1 makes it active again, 2 releases the first
    /// reserve when it is held, 3 takes it again when it is not.
    static void ControlMemoryReserve(uint16_t mode);
    /// The out-of-memory handler: gives up the first reserve once, warns and asks the active
    /// sheet to stop (returns 1: retry); the next time ends the program.
    long OutOfMemoryHdl(size_t* size);
    static bool IsFirstReserveHeld();
    static constexpr size_t FIRST_RESERVE_SIZE = 1024 * 1024;
    static constexpr size_t SECOND_RESERVE_SIZE = 8096;

private:
    MenuBar* m_noSheetMenuBar = nullptr;   // owned from Start to Stop
    MenuBar* m_sheetMenuBar = nullptr;     // owned
    FormulaCompiler* m_compiler = nullptr; // owned
    FormulaWriter* m_writer = nullptr;     // owned
    String m_abortText;
    MainFrame* m_frame = nullptr; // owned
    Help* m_help = nullptr;       // owned
    std::unique_ptr<AppSheetHost> m_host;
    bool m_started = false;
};

/// The application object as the program's own, or nullptr.
SheetApplication* GetSheetApp();
