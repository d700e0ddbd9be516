#include "files/docreader.h"

#include "core/formulacode.h"
#include "core/sheetmodel.h"
#include "files/chartrecord.h"
#include "files/docobjecthandler.h"
#include "files/docrecordtag.h"
#include "files/evalstateguard.h"
#include "toolkit/tools/string.h"
#include "toolkit/win/font.h"

#include <algorithm>

namespace {

// Cells may name fonts 0..65535; a font record beyond that could never be used.
const uint32_t MAX_FONT_COUNT = 65536;

// 256 and 8192 mark the default records; anything beyond is no position of a sheet.
bool IsRecordPosition(uint16_t column, uint16_t row)
{
    return column <= MAX_COLUMNS && row <= MAX_ROWS;
}

bool IsGridPosition(uint16_t column, uint16_t row)
{
    return column < MAX_COLUMNS && row < MAX_ROWS;
}

} // namespace

bool DocReader::Probe(const uint8_t* head, size_t length)
{
    const auto word = [head](size_t at) { return uint16_t(head[at] | head[at + 1] << 8); };
    return length >= 6 && word(0) == REC_HEADER && word(4) == 0;
}

DocReader::DocReader(Stream& stream, SheetModel& sheet, const LengthScale& scale,
                     DocObjectHandler* objects)
    : m_in(stream), m_sheet(sheet), m_scale(scale), m_objects(objects)
{
}

bool DocReader::ReadAll()
{
    while (ReadRecord()) {
    }
    return m_reachedEnd;
}

// Reads the tag and hands the record to its reader. The record readers return true when the
// reading goes on; every way of stopping other than REC_END sets m_error.
bool DocReader::ReadRecord()
{
    if (m_reachedEnd || !m_error.IsOk())
        return false;
    EvalStateGuard evalState;
    m_recordOffset = m_in.GetOffset();
    m_recordTag = 0;
    if (m_in.IsAtEnd()) {
        if (!m_in.IsOk())
            return Fail(ERR_READ, "the file cannot be read");
        return Fail(m_recordOffset == 0 ? ERR_FORMAT : ERR_CORRUPT,
                    m_recordOffset == 0 ? "the file is empty"
                                        : "the file ends before its end record");
    }
    uint16_t tag;
    if (!m_in.ReadU16(tag))
        return Corrupt("the file ends inside a record tag");
    m_recordTag = tag;
    return ReadTaggedRecord(tag);
}

bool DocReader::ReadTaggedRecord(uint16_t tag)
{
    switch (tag) {
    case REC_HEADER:
        return ReadHeader();
    case REC_END:
        m_reachedEnd = true;
        return false;
    case REC_GRID:
    case REC_AUTO_RECALC:
        return ReadFlag(tag);
    case REC_COLUMN_WIDTH:
    case REC_ROW_HEIGHT:
        return ReadSize(tag);
    case REC_FONT:
        return ReadFont();
    case REC_TEXT_CELL:
    case REC_NUMBER_CELL:
    case REC_ATTRIBUTE_CELL:
        return ReadValueCell(tag);
    case REC_FORMULA_CELL:
        return ReadFormulaCell();
    case REC_CHART:
    case REC_OBJECT:
        return ReadObjectRecord(tag);
    default:
        // Without record lengths nothing after an unknown tag can be found again.
        return Fail(ERR_FORMAT, "a record tag this program does not know");
    }
}

// REC_HEADER: system type u16, reserved u16; both ignored. The header may stand anywhere.
bool DocReader::ReadHeader()
{
    uint16_t systemType, reserved;
    if (!m_in.ReadU16(systemType) || !m_in.ReadU16(reserved))
        return Corrupt("header record cut short");
    return true;
}

// REC_GRID, REC_AUTO_RECALC: one u8 flag.
bool DocReader::ReadFlag(uint16_t tag)
{
    uint8_t flag;
    if (!m_in.ReadU8(flag))
        return Corrupt("flag record cut short");
    if (tag == REC_GRID)
        m_sheet.SetGridLines(flag != 0);
    else
        m_sheet.SetAutoRecalc(flag != 0);
    return true;
}

// REC_COLUMN_WIDTH, REC_ROW_HEIGHT: u16 line, u16 size in tenths of a millimetre. A line
// outside the grid is skipped (the model would ignore it as well; this keeps it explicit).
bool DocReader::ReadSize(uint16_t tag)
{
    uint16_t line, size;
    if (!m_in.ReadU16(line) || !m_in.ReadU16(size))
        return Corrupt("size record cut short");
    if (tag == REC_COLUMN_WIDTH) {
        if (line < MAX_COLUMNS)
            m_sheet.SetColumnWidth(line, m_scale.TenthMmToPixelX(size));
    } else if (line < MAX_ROWS) {
        m_sheet.SetRowHeight(line, m_scale.TenthMmToPixelY(size));
    }
    return true;
}

// REC_FONT: a font body, appended to the font list, so fonts keep the numbers of their order.
bool DocReader::ReadFont()
{
    Font font;
    if (!ReadFontBody(m_in, m_scale, font))
        return m_in.IsOk() ? Corrupt("font name too long") : Corrupt("font record cut short");
    if (m_sheet.GetFontCount() >= MAX_FONT_COUNT)
        return true;
    const uint32_t before = m_sheet.GetFontCount();
    (void)m_sheet.AddFont(font);
    if (m_sheet.GetFontCount() == before)
        return Fail(ERR_NOMEM, "no memory for a font");
    return true;
}

bool DocReader::ReadFontBody(ByteReader& in, const LengthScale& scale, Font& font)
{
    uint16_t family, pitch, weight, underline, strikeout, red, green, blue, width, height;
    if (!in.ReadU16(family) || !in.ReadU16(pitch) || !in.ReadU16(weight) ||
        !in.ReadU16(underline) || !in.ReadU16(strikeout) || !in.ReadU16(red) ||
        !in.ReadU16(green) || !in.ReadU16(blue) || !in.ReadU16(width) || !in.ReadU16(height))
        return false;
    String name;
    if (!ReadString(in, name))
        return false;
    // The enumerations are 16 bits wide, so any stored number is kept as it stands and written
    // back unchanged.
    font = Font();
    font.ChangeFamily(FontFamily(family));
    font.ChangePitch(FontPitch(pitch));
    font.ChangeWeight(FontWeight(weight));
    font.ChangeUnderline(FontUnderline(underline));
    font.ChangeStrikeout(FontStrikeout(strikeout));
    font.ChangeColor(Color(red, green, blue));
    font.ChangeTransparent(true);
    font.ChangeCharSet(0);
    font.ChangeSize(Size(scale.TenthMmToPixelX(width), scale.TenthMmToPixelY(height)));
    font.ChangeName(name);
    return true;
}

bool DocReader::ReadString(ByteReader& in, String& text)
{
    std::string bytes;
    if (!in.ReadCString(bytes, STRING_MAXLEN))
        return false;
    text = String(bytes.data(), uint16_t(bytes.size()));
    return true;
}

// Column u16, row u16, FormatKind u16, decimals u8, HorzAlign u8, VertAlign u8.
bool DocReader::ReadCellHead(CellFields& f)
{
    return m_in.ReadU16(f.column) && m_in.ReadU16(f.row) && m_in.ReadU16(f.format) &&
           m_in.ReadU8(f.decimals) && m_in.ReadU8(f.horzAlign) && m_in.ReadU8(f.vertAlign);
}

// Font number u16, background colour name u8, FrameWord u16.
bool DocReader::ReadCellTail(CellFields& f)
{
    return m_in.ReadU16(f.font) && m_in.ReadU8(f.background) && m_in.ReadU16(f.frame);
}

// The record a cell record fills: a cell, a line default or the sheet default. nullptr with
// the reading going on (m_error clear) for a position beyond the sheet, nullptr with ERR_NOMEM
// when memory ran out.
Cell* DocReader::TakeCell(const CellFields& f)
{
    if (!IsRecordPosition(f.column, f.row))
        return nullptr;
    Cell* cell = m_sheet.GetOrCreateCell(f.column, f.row);
    if (!cell)
        (void)Fail(ERR_NOMEM, "no memory for a cell");
    return cell;
}

void DocReader::ApplyAttributes(const CellFields& f, Cell& cell) const
{
    cell.format = f.format;
    cell.decimals = f.decimals;
    cell.horzAlign = f.horzAlign;
    cell.vertAlign = f.vertAlign;
    // A font the list does not hold would be looked up on every paint; the default font
    // stands in for it.
    cell.font = f.font < m_sheet.GetFontCount() ? f.font : 0;
    cell.SetBackground(f.background & 0x0F);
    cell.SetFrame(f.frame);
}

// REC_TEXT_CELL, REC_NUMBER_CELL, REC_ATTRIBUTE_CELL: the cell fields around the payload (a
// string, an f64, an f64 that is dropped). The cell holds no code afterwards.
bool DocReader::ReadValueCell(uint16_t tag)
{
    CellFields f;
    double number = 0.0;
    if (!ReadCellHead(f))
        return Corrupt("cell record cut short");
    if (tag == REC_TEXT_CELL) {
        if (!m_in.ReadCString(m_text, STRING_MAXLEN))
            return m_in.IsOk() ? Corrupt("text longer than a cell holds")
                               : Corrupt("text cut short");
    } else if (!m_in.ReadDouble(number)) {
        return Corrupt("cell record cut short");
    }
    if (!ReadCellTail(f))
        return Corrupt("cell record cut short");

    Cell* cell = TakeCell(f);
    if (!cell)
        return m_error.IsOk();
    ApplyAttributes(f, *cell);
    cell->ReleaseCode(); // a formula read before for this cell is dropped with its code
    if (tag == REC_TEXT_CELL) {
        cell->SetText(String(m_text.data(), uint16_t(m_text.size())));
        if (!cell->value.IsText()) // the value is ERROR when the text found no memory
            return Fail(ERR_NOMEM, "no memory for a text");
    } else if (tag == REC_NUMBER_CELL)
        cell->SetNumber(number);
    else
        cell->value.SetEmpty();
    cell->flags |= CF_PRESENT | CF_COMPUTED;
    return true;
}

// REC_FORMULA_CELL: column, row, code length n, FormatKind, decimals, alignments, the n code
// bytes, font, background, frame. The code is kept only when it passes the validator.
bool DocReader::ReadFormulaCell()
{
    CellFields f;
    uint16_t length;
    if (!m_in.ReadU16(f.column) || !m_in.ReadU16(f.row) || !m_in.ReadU16(length) ||
        !m_in.ReadU16(f.format) || !m_in.ReadU8(f.decimals) || !m_in.ReadU8(f.horzAlign) ||
        !m_in.ReadU8(f.vertAlign))
        return Corrupt("formula record cut short");
    m_code.resize(length); // at most 64 KB, whatever the file says
    if (!m_in.ReadBytes(m_code.data(), length) || !ReadCellTail(f))
        return Corrupt("formula record cut short");

    Cell* cell = TakeCell(f);
    if (!cell)
        return m_error.IsOk();
    ApplyAttributes(f, *cell);
    if (!IsGridPosition(f.column, f.row)) {
        // A line default with code would hand a code length without code to every cell made
        // in its line; its attributes are kept, the formula is not.
        cell->ReleaseCode();
        cell->value.SetEmpty();
        cell->flags |= CF_PRESENT | CF_COMPUTED;
        return true;
    }
    // Code that fails the validator is kept byte for byte (the evaluator never runs it, and a
    // save writes it back unchanged); only a length no cell can hold is replaced by ERROR().
    // Equal codes share one block, checked once when it was made.
    const bool keepable = length >= 1 && length <= MAX_CODE_LENGTH;
    const bool stored =
        keepable ? m_codes.SetCode(*cell, m_code.data(), length)
                 : m_codes.SetCode(*cell, ERROR_FORMULA_CODE, sizeof(ERROR_FORMULA_CODE));
    if (!stored)
        return Fail(ERR_NOMEM, "no memory for formula code");
    if (keepable && cell->IsCodeSound())
        cell->value.SetPending(); // computed by the next recalculation
    else
        cell->value.SetError();
    cell->flags = uint8_t((cell->flags | CF_PRESENT) & ~CF_COMPUTED);
    return true;
}

namespace {

// A stored side of an anchor, held on the grid's lines 0..count - 1.
int32_t OnGrid(int16_t side, int32_t count)
{
    return std::clamp<int32_t>(side, 0, count - 1);
}

} // namespace

// Anchor i16 x 4, pixel offset i16 x 2, window width and height u16.
bool DocReader::ReadObjectPlace(ByteReader& in, ObjectPlace& place)
{
    int16_t left, top, right, bottom, x, y;
    uint16_t width, height;
    if (!in.ReadI16(left) || !in.ReadI16(top) || !in.ReadI16(right) || !in.ReadI16(bottom) ||
        !in.ReadI16(x) || !in.ReadI16(y) || !in.ReadU16(width) || !in.ReadU16(height))
        return false;
    // A damaged anchor would index the line sizes outside the grid and grow the used area
    // beyond it; a damaged size would ask for a window of gigabytes.
    const int32_t l = OnGrid(left, MAX_COLUMNS);
    const int32_t t = OnGrid(top, MAX_ROWS);
    place.anchor =
        Rectangle(l, t, right == RECT_EMPTY ? l : std::max(l, OnGrid(right, MAX_COLUMNS)),
                  bottom == RECT_EMPTY ? t : std::max(t, OnGrid(bottom, MAX_ROWS)));
    place.pixelOffset = Point(x, y);
    place.sizePx =
        Size(std::min<int32_t>(width, MAX_OBJECT_SIZE), std::min<int32_t>(height, MAX_OBJECT_SIZE));
    return true;
}

// REC_CHART after its tag; see files/docrecordtag.h. The fonts are read at a fixed 96 dpi.
bool DocReader::ReadChartRecord(ByteReader& in, ChartRecord& chart)
{
    int16_t left, top, right, bottom;
    uint8_t flags[4];
    if (!ReadObjectPlace(in, chart.place) || !in.ReadU16(chart.chartType) || !in.ReadI16(left) ||
        !in.ReadI16(top) || !in.ReadI16(right) || !in.ReadI16(bottom) ||
        !in.ReadBytes(flags, sizeof(flags)))
        return false;
    chart.dataRange = Rectangle(left, top, right, bottom);
    chart.textRow = flags[0] ? 1 : 0;
    chart.textColumn = flags[1] ? 1 : 0;
    chart.threeD = flags[2] ? 1 : 0;
    chart.valuesInColumns = flags[3] ? 1 : 0;
    const LengthScale fixed;
    return ReadFontBody(in, fixed, chart.headlineFont) &&
           ReadFontBody(in, fixed, chart.labelFont) && ReadString(in, chart.headline);
}

namespace {

// The object stream's header: nine little-endian i32, the lengths at 20 (object name), 24
// (class name), 28 (native part) and 32 (picture part).
constexpr size_t OBJECT_HEADER = 36;
constexpr int32_t OBJECT_MAGIC = 0x534F6D64;
constexpr int32_t MAX_NAME = 128;
constexpr int32_t MAX_PART = 256 << 20;

int32_t HeaderValue(const std::vector<uint8_t>& bytes, size_t index)
{
    const uint8_t* p = bytes.data() + 4 * index;
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                   uint32_t(p[3]) << 24);
}

// The bytes the header announces after itself; 0 when it is not an object stream's header.
uint64_t AnnouncedLength(const std::vector<uint8_t>& header)
{
    if (HeaderValue(header, 0) != int32_t(OBJECT_HEADER) || HeaderValue(header, 1) != OBJECT_MAGIC)
        return 0;
    const int32_t objectName = HeaderValue(header, 5);
    const int32_t className = HeaderValue(header, 6);
    const int32_t native = HeaderValue(header, 7);
    const int32_t picture = HeaderValue(header, 8);
    if (objectName < 1 || objectName > MAX_NAME || className < 1 || className > MAX_NAME ||
        native < 0 || native > MAX_PART || picture < 0 || picture > MAX_PART)
        return 0;
    return uint64_t(objectName) + uint64_t(className) + uint64_t(native) + uint64_t(picture);
}

} // namespace

// REC_OBJECT after its tag; see files/docrecordtag.h. The parts are read in pieces, so a
// length that runs past the file fails at its end without a large allocation first.
bool DocReader::ReadObjectRecord(ByteReader& in, ObjectRecord& object)
{
    std::vector<uint8_t>& bytes = object.objectStream;
    bytes.assign(OBJECT_HEADER, 0);
    if (!ReadObjectPlace(in, object.place) || !in.ReadBytes(bytes.data(), OBJECT_HEADER))
        return false;
    uint64_t left = AnnouncedLength(bytes);
    while (left > 0) {
        const size_t piece = size_t(std::min<uint64_t>(left, 65536));
        const size_t at = bytes.size();
        bytes.resize(at + piece);
        if (!in.ReadBytes(bytes.data() + at, piece))
            return false;
        left -= piece;
    }
    return true;
}

bool DocReader::ReadObjectRecord(uint16_t tag)
{
    if (!m_objects)
        return Fail(ERR_FORMAT, "an object record, and no reader for objects");
    const bool more =
        tag == REC_CHART ? m_objects->ReadChart(m_in) : m_objects->ReadEmbeddedObject(m_in);
    if (!m_in.IsOk())
        return Corrupt("object record cut short");
    if (!more && m_error.IsOk())
        return Fail(ERR_CORRUPT, "an object record was refused");
    return more;
}

// Every rejection of file content passes here: one breakpoint finds them all.
bool DocReader::Corrupt(const char* why)
{
    if (m_in.GetError() != SE_NONE && m_in.GetError() != SE_EOF)
        return Fail(ERR_READ, why);
    return Fail(ERR_CORRUPT, why);
}

bool DocReader::Fail(ErrCode code, const char* why)
{
    m_error =
        ErrInfo{code, uint32_t(std::min<uint64_t>(m_recordOffset, UINT32_MAX)), m_recordTag, why};
    return false;
}
