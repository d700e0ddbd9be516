/*
 * Supplies file format tests with a sheet, raw bytes, formula code and a throwaway directory, and
 * turns a sheet into text so that two sheets can be compared as strings. DumpSheet writes
 * settings, odd sizes, fonts and cells line by line and leaves details to DumpFont and DumpCell,
 * which use Escaped and Number to keep unlike values apart. Bytes grows one vector through chained
 * calls, with the wider integers built up from U8. A ScratchDir or GiveCode that fails aborts the
 * process, as neither returns an error.
 */
#include "filetestutil.h"

#include "toolkit/win/font.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace filetest {

std::unique_ptr<SheetModel> MakeSheet()
{
    auto sheet = std::make_unique<SheetModel>();
    sheet->Reset(10, 18, Pair(401, 301), Font(String("Courier"), Size(0, 12)));
    return sheet;
}

namespace {

// The bits follow the decimal text because values can compare equal or print alike and still
// differ, such as 0.0 and -0.0; 1.0 gives 1/3ff0000000000000.
std::string Number(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof(bits));
    char text[64];
    std::snprintf(text, sizeof(text), "%.17g/%016llx", v, static_cast<unsigned long long>(bits));
    return text;
}

std::string Escaped(const String& s)
{
    std::string out;
    for (uint16_t i = 0; i < s.Len(); ++i) {
        // The unsigned cast keeps a byte such as 0xE4 from being sign-extended, which would print
        // as FFFFFFE4. The backslash is escaped too (\x5C), so a literal \x41 in the text cannot
        // pass for an escape.
        const unsigned char c = static_cast<unsigned char>(s.GetChar(i));
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += char(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof(hex), "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string DumpFont(const Font& f)
{
    char text[160];
    std::snprintf(text, sizeof(text),
                  "fam=%u pitch=%u weight=%u ul=%u so=%u rgb=%u,%u,%u size=%dx%d "
                  "italic=%d cs=%u transp=%d name=",
                  f.GetFamily(), f.GetPitch(), f.GetWeight(), f.GetUnderline(), f.GetStrikeout(),
                  f.GetColor().GetRed(), f.GetColor().GetGreen(), f.GetColor().GetBlue(),
                  f.GetSize().Width(), f.GetSize().Height(), f.IsItalic() ? 1 : 0, f.GetCharSet(),
                  f.IsTransparent() ? 1 : 0);
    return text + Escaped(f.GetName());
}

} // namespace

std::string DumpCell(const Cell& c, bool withValue)
{
    char text[160];
    std::snprintf(text, sizeof(text),
                  "%d,%d fmt=%u dec=%u h=%u v=%u font=%u bg=%u frame=%04x flags=%02x len=%u",
                  c.column, c.row, c.format, c.decimals, c.horzAlign, c.vertAlign, c.font,
                  c.GetBackground(), c.GetFrame(), c.flags, c.codeLength);
    std::string out = text;
    if (c.HasFormula()) {
        out += " code=";
        for (uint16_t i = 0; i < c.GetCodeLength(); ++i) {
            char hex[4];
            std::snprintf(hex, sizeof(hex), "%02x", c.code[i]);
            out += hex;
        }
        // Only a cell with code can stop here; a plain cell shows its value whatever withValue
        // says.
        if (!withValue)
            return out;
    }
    out += " kind=" + std::to_string(c.value.GetKind());
    if (c.value.IsNumber())
        out += " " + Number(c.value.GetVal());
    if (c.value.IsText())
        out += " \"" + Escaped(c.value.GetText()) + "\"";
    return out;
}

std::string DumpSheet(SheetModel& sheet, bool withValuesOfFormulas)
{
    std::string out = "grid=" + std::to_string(sheet.HasGridLines()) +
                      " auto=" + std::to_string(sheet.IsAutoRecalc()) + "\n";
    for (int32_t c = 0; c < MAX_COLUMNS; ++c) {
        if (sheet.GetColumnWidth(c) != sheet.GetDefaultCellSize().A())
            out +=
                "width " + std::to_string(c) + "=" + std::to_string(sheet.GetColumnWidth(c)) + "\n";
    }
    for (int32_t r = 0; r < MAX_ROWS; ++r) {
        if (sheet.GetRowHeight(r) != sheet.GetDefaultCellSize().B())
            out +=
                "height " + std::to_string(r) + "=" + std::to_string(sheet.GetRowHeight(r)) + "\n";
    }
    // The counter is wider than the font index on purpose: a 16-bit n would wrap from 65535 to 0
    // and the bound would never end the loop. The first index without a font ends the list.
    for (uint32_t n = 1; n <= UINT16_MAX && sheet.GetFontAt(uint16_t(n)); ++n)
        out += "font " + std::to_string(n) + " " + DumpFont(*sheet.GetFontAt(uint16_t(n))) + "\n";
    // NextCell takes no position, so the sheet itself keeps the place of this walk; do not start
    // another one inside the loop.
    for (Cell* c = sheet.FirstCell(); c; c = sheet.NextCell())
        out += "cell " + DumpCell(*c, withValuesOfFormulas) + "\n";
    for (uint32_t i = 0; i < sheet.GetColumnDefaults().Count(); ++i)
        out += "coldef " + DumpCell(*sheet.GetColumnDefaults().GetObject(i)) + "\n";
    for (uint32_t i = 0; i < sheet.GetRowDefaults().Count(); ++i)
        out += "rowdef " + DumpCell(*sheet.GetRowDefaults().GetObject(i)) + "\n";
    out += "sheetdef " + DumpCell(sheet.GetSheetDefault()) + "\n";
    return out;
}

Bytes& Bytes::U8(uint32_t v)
{
    m_bytes.push_back(uint8_t(v));
    return *this;
}

Bytes& Bytes::U16(uint32_t v)
{
    return U8(v & 0xFF).U8((v >> 8) & 0xFF);
}

Bytes& Bytes::U32(uint32_t v)
{
    return U16(v & 0xFFFF).U16(v >> 16);
}

Bytes& Bytes::F64(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof(bits));
    // Shifting the bits out puts the lowest byte first whatever the host's byte order; 1.0 ends in
    // F0 3F.
    for (int i = 0; i < 8; ++i)
        U8(uint8_t(bits >> (8 * i)));
    return *this;
}

Bytes& Bytes::Str(const std::string& text)
{
    return Raw(text).U8(0);
}

Bytes& Bytes::Raw(const std::string& bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

Bytes& Bytes::Raw(const std::vector<uint8_t>& bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

Bytes& Bytes::Fill(size_t count, uint8_t byte)
{
    m_bytes.insert(m_bytes.end(), count, byte);
    return *this;
}

std::string Hex(const std::vector<uint8_t>& bytes)
{
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        char hex[4];
        std::snprintf(hex, sizeof(hex), "%02X", bytes[i]);
        out += hex;
        out += (i % 16 == 15) ? '\n' : ' ';
    }
    return out;
}

// The new code makes the old result stale, so the value becomes pending and the computed flag is
// cleared. The length is passed as 16 bits, so code must stay within 65535 bytes.
void GiveCode(Cell& cell, const std::vector<uint8_t>& code)
{
    if (!cell.SetCode(code.data(), uint16_t(code.size())))
        std::abort();
    cell.value.SetPending();
    cell.flags &= uint8_t(~CF_COMPUTED);
}

std::vector<uint8_t> RefPlusCode(int dc, int dr, int16_t n)
{
    // Each offset is cut to its low 14 bits and gets the top bit set. For (-1, 0, 1) the column is
    // 0xBFFF and the row 0x8000, so the bytes are 01 FF BF 00 80 05 01 00 09 03.
    const uint16_t col = uint16_t(0x8000 | (dc & 0x3FFF));
    const uint16_t row = uint16_t(0x8000 | (dr & 0x3FFF));
    return {0x01, uint8_t(col), uint8_t(col >> 8),         uint8_t(row), uint8_t(row >> 8),
            0x05, uint8_t(n),   uint8_t(uint16_t(n) >> 8), 0x09,         0x03};
}

ScratchDir::ScratchDir()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tabrix-files-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable copy that ends in NUL.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        std::abort();
    m_path = buffer.data();
}

ScratchDir::~ScratchDir()
{
    // rmdir removes only an empty directory, so the files have to go first.
    for (const std::string& name : List())
        std::remove((m_path + "/" + name).c_str());
    rmdir(m_path.c_str());
}

String ScratchDir::Path(const char* name) const
{
    return String((m_path + "/" + name).c_str());
}

std::vector<std::string> ScratchDir::List() const
{
    std::vector<std::string> names;
    // A directory that cannot be opened gives an empty list. The order is whatever readdir yields,
    // so sort before comparing several names.
    if (DIR* dir = opendir(m_path.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}

std::vector<uint8_t> ReadFileBytes(const String& path)
{
    std::ifstream in(path.GetStr(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

bool WriteFileBytes(const String& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path.GetStr(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

} // namespace filetest
