#pragma once
// A fresh sheet window with helpers for the sheet commands: scripted answers for their
// dialogs, marking, reading cells and formulas, and the message boxes shown.
#include "tests/app/sheetfixture.h"

#include "app/mainframe.h"
#include "app/sheetapplication.h"
#include "core/formulawriter.h"
#include "toolkit/win/filedialog.h"
#include "toolkit/win/messbox.h"
#include "toolkit/win/modaldialog.h"
#include "toolkit/win/test/testseam.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

class CommandFixture : public SheetFixture
{
protected:
    /// The next modal run is a dialog of class D: set its controls, then end it with result.
    template <class D> static void AnswerDialog(int16_t result, std::function<void(D&)> set = {})
    {
        ModalAnswer answer;
        answer.result = result;
        if (set)
            answer.action = [set](const ModalRun& run) {
                ASSERT_EQ(run.kind, MODAL_DIALOG);
                set(*static_cast<D*>(static_cast<ModalDialog*>(run.object)));
            };
        TestSeam::PushModalAnswer(answer);
    }
    /// The next modal run is a file dialog: choose path with the filter of that name.
    static void AnswerFileDialog(const std::string& path, const char* filter)
    {
        ModalAnswer answer;
        answer.result = 1;
        answer.action = [path, filter](const ModalRun& run) {
            ASSERT_EQ(run.kind, MODAL_FILEDIALOG);
            FileDialog& dialog = *static_cast<FileDialog*>(run.object);
            dialog.SetPath(String(path.c_str()));
            dialog.SetCurFilter(String(filter));
        };
        TestSeam::PushModalAnswer(answer);
    }
    static void Answer(int16_t result) { TestSeam::PushModalAnswer(result); }

    /// Runs a command as the menu or the tool box sends it.
    static void Run(uint16_t id)
    {
        GetMainFrame()->DispatchCommand(id);
        Flush();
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
    /// The messages of the message boxes since the log was cleared.
    static std::vector<std::string> Messages()
    {
        std::vector<std::string> texts;
        for (const ModalRun& run : RunsOf(MODAL_MESSBOX))
            texts.emplace_back(run.text.GetStr());
        return texts;
    }

    /// Marks the cells from (c1, r1) to (c2, r2), the cursor on the first.
    void Mark(int32_t c1, int32_t r1, int32_t c2, int32_t r2)
    {
        Model().ClearMark();
        Model().SetCursor(Pair(c1, r1));
        Model().SetMarkEnd(Pair(c2, r2));
    }
    void Put(int32_t column, int32_t row, const char* entry)
    {
        Sheet().CommitEntry(String(entry), Pair(column, row));
    }
    /// The number a cell holds; NaN when there is no cell or it holds no number.
    double ValueAt(int32_t column, int32_t row)
    {
        const Cell* cell = Model().GetCell(column, row);
        return cell && cell->value.IsNumber() ? cell->value.GetVal() : std::nan("");
    }
    /// "=" and the formula of a cell as the edit line shows it; "" without formula.
    std::string FormulaAt(int32_t column, int32_t row)
    {
        const Cell* cell = Model().GetCell(column, row);
        if (!cell || !cell->HasFormula())
            return std::string();
        return std::string("=") + GetSheetApp()->GetWriter()->CodeToText(*cell).GetStr();
    }
};
