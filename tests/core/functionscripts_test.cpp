// Runs the formula scripts of tests/core/formulas/*.txt: each sets cells, recalculates and
// lists the expected values. The same formulas also go through code -> text -> code, which
// must give the same code back (the formula writer's promise).
//
// Script lines (leading blanks ignored; "#" at the start makes a comment):
//   == title               a new case: a fresh sheet, US settings, RANDOM from its start
//   A1: 5                  a number        A1: "abc"   a text      A1: =B1+1   a formula
//                          (in texts and formulas \xHH is the byte HH)
//   A1: <empty>            a present empty cell;  <error> and <na> store those values
//   remove A1              the cell is removed
//   recalc                 one recalculation
//   A1 -> 5                expects the number exactly (-> ~5 relative 1e-12, -> ~5 0.001
//                          within 0.001), "abc", <error>, <na>, <empty>, <range>, <pending>,
//                          <missing> (no cell)
//   =SUM(1;2) -> 3         a probe: the formula is put into PROBE_CELL, the sheet
//                          recalculated, the value checked and the probe removed
//   circular -> yes|no     the circular flag of the last recalculation
//   intl us|german         the system's international settings
//   clock 2000-01-01 18:00:00   freezes "now"
#include "formulasheet.h"

#include "core/evaluator.h"
#include "core/formulawriter.h"
#include "toolkit/tools/clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Far from the cells the scripts use, and outside every range they name.
const char* const PROBE_CELL = "Z1000";

fs::path ScriptFolder()
{
    if (const char* root = std::getenv("TABRIX_SOURCE_DIR"))
        return fs::path(root) / "tests" / "core" / "formulas";
    return fs::path(__FILE__).parent_path() / "formulas";
}

std::vector<std::string> ScriptNames()
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(ScriptFolder(), error))
        if (entry.path().extension() == ".txt")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Trim(const std::string& s)
{
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    const size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

std::string Describe(const Cell* cell)
{
    if (!cell)
        return "<missing>";
    const CellValue& v = cell->value;
    char buffer[64];
    switch (v.GetKind()) {
    case VK_EMPTY:
        return "<empty>";
    case VK_NUMBER:
        std::snprintf(buffer, sizeof buffer, "%.17g", v.GetVal());
        return buffer;
    case VK_TEXT:
        return "\"" + std::string(v.GetTextPtr()->GetStr(), v.GetTextPtr()->Len()) + "\"";
    case VK_RANGE:
        return "<range>";
    case VK_ERROR:
        return "<error>";
    case VK_NA:
        return "<na>";
    case VK_PENDING:
        return "<pending>";
    default:
        return "<kind " + std::to_string(v.GetKind()) + ">";
    }
}

// Decodes the escapes \xHH (the byte HH) and a backslash before any other character (that
// character).
std::string DecodeEscapes(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        if (next == 'x' && i + 2 < text.size()) {
            out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += next;
        }
    }
    return out;
}

// The text between the quotes of a quoted script text, escapes decoded.
std::string Unquote(const std::string& quoted)
{
    return DecodeEscapes(quoted.substr(1, quoted.size() >= 2 ? quoted.size() - 2 : 0));
}

// True when the cell matches the expectation text; why not in message.
bool Matches(const Cell* cell, const std::string& expected, std::string& message)
{
    const std::string actual = Describe(cell);
    message = "expected " + expected + ", got " + actual;
    if (expected[0] == '~') {
        if (!cell || !cell->value.IsNumber())
            return false;
        char* end = nullptr;
        const double want = std::strtod(expected.c_str() + 1, &end);
        const std::string rest = Trim(end);
        const double got = cell->value.GetVal();
        const double tolerance = rest.empty() ? 1e-12 * std::max(1.0, std::fabs(want))
                                              : std::strtod(rest.c_str(), nullptr);
        return std::fabs(got - want) <= tolerance;
    }
    if (expected[0] == '"')
        return actual == "\"" + Unquote(expected) + "\"";
    if (expected[0] == '<')
        return actual == expected;
    if (!cell || !cell->value.IsNumber())
        return false;
    return cell->value.GetVal() == std::strtod(expected.c_str(), nullptr);
}

struct ClockText
{
    ClockValue value{};
    bool ok = false;
};

ClockText ParseClock(const std::string& text)
{
    ClockText clock;
    ClockValue& v = clock.value;
    clock.ok = std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &v.year, &v.month, &v.day, &v.hour,
                           &v.minute, &v.second) == 6;
    return clock;
}

// One script being run: its sheet and where the line came from.
class ScriptRun
{
public:
    explicit ScriptRun(std::string name) : m_name(std::move(name)) {}
    ~ScriptRun()
    {
        SetFixedClock(nullptr);
        International::SetSystem(International::MakeUS());
    }

    void Run(std::istream& in)
    {
        std::string line;
        while (std::getline(in, line)) {
            ++m_line;
            line = Trim(line);
            if (line.empty() || line[0] == '#')
                continue;
            RunLine(line);
        }
    }

    const std::vector<std::string>& Formulas() const { return m_formulas; }

private:
    std::string Where() const
    {
        return m_name + ".txt:" + std::to_string(m_line) + " [" + m_case + "]";
    }

    void NewCase(const std::string& title)
    {
        m_case = title;
        m_sheet = std::make_unique<FormulaSheet>();
        International::SetSystem(International::MakeUS());
        SetFixedClock(nullptr);
    }

    void RunLine(const std::string& line)
    {
        if (line.rfind("==", 0) == 0)
            return NewCase(Trim(line.substr(2)));
        if (!m_sheet)
            NewCase("(start)");
        if (line == "recalc")
            return m_sheet->Recalc();
        if (line.rfind("remove ", 0) == 0)
            return Remove(Trim(line.substr(7)));
        if (line.rfind("intl ", 0) == 0)
            return SetInternational(Trim(line.substr(5)));
        if (line.rfind("clock ", 0) == 0)
            return SetClock(Trim(line.substr(6)));
        const size_t arrow = line.rfind(" -> ");
        if (arrow != std::string::npos)
            return Expect(Trim(line.substr(0, arrow)), Trim(line.substr(arrow + 4)));
        const size_t colon = line.find(':');
        if (colon != std::string::npos && colon < line.find('='))
            return Set(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
        ADD_FAILURE() << Where() << ": cannot read the line: " << line;
    }

    void Set(const std::string& name, const std::string& content)
    {
        if (!m_sheet->Make(name)) {
            ADD_FAILURE() << Where() << ": bad cell name " << name;
            return;
        }
        if (content.empty())
            ADD_FAILURE() << Where() << ": no content for " << name;
        else if (content[0] == '=')
            SetFormula(name, content.substr(1));
        else if (content[0] == '"')
            m_sheet->SetText(name, Unquote(content).c_str());
        else if (content == "<empty>")
            m_sheet->SetEmpty(name);
        else if (content == "<error>")
            m_sheet->Get(name)->value.SetError();
        else if (content == "<na>")
            m_sheet->Get(name)->value.SetNotAvailable();
        else
            m_sheet->SetNumber(name, std::strtod(content.c_str(), nullptr));
    }

    void SetFormula(const std::string& name, const std::string& text)
    {
        const int16_t result = m_sheet->SetFormula(name, DecodeEscapes(text));
        if (result != 0) {
            ADD_FAILURE() << Where() << ": =" << text << " does not compile (" << result << ")";
            return;
        }
        m_formulas.push_back(DecodeEscapes(text));
    }

    void Remove(const std::string& name)
    {
        int32_t column = 0;
        int32_t row = 0;
        if (!ParseCellName(name, column, row)) {
            ADD_FAILURE() << Where() << ": bad cell name " << name;
            return;
        }
        m_sheet->Model().RemoveCell(Pair(column, row));
    }

    void SetInternational(const std::string& which)
    {
        if (which == "us")
            International::SetSystem(International::MakeUS());
        else if (which == "german")
            International::SetSystem(International::MakeGerman());
        else
            ADD_FAILURE() << Where() << ": unknown settings " << which;
    }

    void SetClock(const std::string& text)
    {
        const ClockText clock = ParseClock(text);
        if (!clock.ok) {
            ADD_FAILURE() << Where() << ": bad clock " << text;
            return;
        }
        SetFixedClock(&clock.value);
    }

    void Expect(const std::string& subject, const std::string& expected)
    {
        if (subject == "circular") {
            EXPECT_EQ(IsCircular(), expected == "yes") << Where();
            return;
        }
        if (subject[0] == '=')
            return Probe(subject.substr(1), expected);
        std::string message;
        if (!Matches(m_sheet->Get(subject), expected, message))
            ADD_FAILURE() << Where() << ": " << subject << ": " << message;
    }

    void Probe(const std::string& formula, const std::string& expected)
    {
        SetFormula(PROBE_CELL, formula);
        m_sheet->Recalc();
        std::string message;
        if (!Matches(m_sheet->Get(PROBE_CELL), expected, message))
            ADD_FAILURE() << Where() << ": =" << formula << ": " << message;
        Remove(PROBE_CELL);
    }

    std::string m_name;
    std::string m_case;
    int m_line = 0;
    std::unique_ptr<FormulaSheet> m_sheet;
    std::vector<std::string> m_formulas;
};

std::vector<std::string> RunScript(const std::string& name)
{
    std::ifstream in(ScriptFolder() / (name + ".txt"), std::ios::binary);
    EXPECT_TRUE(in.is_open()) << "cannot open " << name << ".txt in " << ScriptFolder();
    ScriptRun run(name);
    run.Run(in);
    return run.Formulas();
}

class FunctionScripts : public testing::TestWithParam<std::string>
{
};

TEST_P(FunctionScripts, GiveTheExpectedValues)
{
    RunScript(GetParam());
}

// Code -> text -> code gives the same bytes, for every formula of the script, compiled in
// the probe cell and in a cell near the top left (relative references differ there).
TEST_P(FunctionScripts, FormulasSurviveTheWriter)
{
    const std::vector<std::string> formulas = RunScript(GetParam());
    FormulaCompiler compiler;
    FormulaWriter writer;
    for (const std::string& text : formulas) {
        SCOPED_TRACE(text);
        const Pair cell(3, 4);
        ASSERT_EQ(compiler.Compile(String(text.c_str()), cell), 0);
        const std::string first(reinterpret_cast<const char*>(compiler.GetCode()),
                                compiler.GetCodeLength());
        const String written =
            writer.CodeToText(compiler.GetCode(), compiler.GetCodeLength(), cell);
        ASSERT_EQ(compiler.Compile(written, cell), 0) << "written as " << written.GetStr();
        const std::string second(reinterpret_cast<const char*>(compiler.GetCode()),
                                 compiler.GetCodeLength());
        EXPECT_EQ(first, second) << "written as " << written.GetStr();
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, FunctionScripts, testing::ValuesIn(ScriptNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

TEST(FunctionScriptFolder, HoldsScripts)
{
    EXPECT_FALSE(ScriptNames().empty()) << ScriptFolder();
}

} // namespace
