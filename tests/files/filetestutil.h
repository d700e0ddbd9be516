#pragma once
// Shared pieces of the file format tests: a sheet to fill, a dump that shows every field a
// format can hold, a byte builder with one call per field, and a scratch directory.
#include "core/sheetmodel.h"
#include "toolkit/tools/string.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace filetest {

/// Columns 90 pixels wide (9 x 10), rows 18 high, at most 400 x 300; font 0 "Courier" 12 high.
std::unique_ptr<SheetModel> MakeSheet();

/// Every field of the sheet the files touch: flags, sizes that differ from the default, fonts
/// 1 and up, each present cell, the line defaults and the sheet default with all attributes,
/// value (numbers by their bits) and code. withValuesOfFormulas false leaves out the value of
/// cells with code (the files do not store it).
std::string DumpSheet(SheetModel& sheet, bool withValuesOfFormulas = true);
std::string DumpCell(const Cell& cell, bool withValue = true);

/// Bytes built field by field, little-endian.
class Bytes
{
public:
    Bytes& U8(uint32_t v);
    Bytes& U16(uint32_t v);
    Bytes& U32(uint32_t v);
    Bytes& F64(double v);
    Bytes& Str(const std::string& text);  // the text and a NUL
    Bytes& Raw(const std::string& bytes); // the bytes as they stand
    Bytes& Raw(const std::vector<uint8_t>& bytes);
    Bytes& Fill(size_t count, uint8_t byte);
    const std::vector<uint8_t>& Get() const { return m_bytes; }
    size_t Size() const { return m_bytes.size(); }

private:
    std::vector<uint8_t> m_bytes;
};

/// Hex text of bytes, 16 a line, for readable failure messages.
std::string Hex(const std::vector<uint8_t>& bytes);

/// Gives a cell code (copied).
void GiveCode(Cell& cell, const std::vector<uint8_t>& code);
/// The code of =<ref>+<n>: a relative reference (dc, dr) plus an integer.
std::vector<uint8_t> RefPlusCode(int dc, int dr, int16_t n);

/// A fresh directory under the temporary directory, removed with its files at the end.
class ScratchDir
{
public:
    ScratchDir();
    ~ScratchDir();
    String Path(const char* name) const;
    std::vector<std::string> List() const; // names of the files in it

private:
    std::string m_path;
};

std::vector<uint8_t> ReadFileBytes(const String& path);
bool WriteFileBytes(const String& path, const std::vector<uint8_t>& bytes);

} // namespace filetest
