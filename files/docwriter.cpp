/*
 * Turns a sheet into a run of records, each opened by a 16-bit tag, through the one ByteWriter
 * that the sections share. WriteAll fixes the order of the sections and stops at the first that
 * fails. The section writers don't test their writes; Check looks at the writer's state after them
 * and fills m_error. The static functions use only their arguments, so code that holds a
 * ByteWriter can call them without a DocWriter.
 */
#include "files/docwriter.h"

#include "core/sheetmodel.h"
#include "files/chartrecord.h"
#include "files/docobjecthandler.h"
#include "files/docrecordtag.h"
#include "files/evalstateguard.h"
#include "toolkit/win/font.h"

#include <algorithm>
#include <cstring>

namespace {

// The length of a text up to its first NUL: a string in the file ends at the first NUL, so
// the bytes after one would be read as the next fields.
size_t StoredLength(const String& text)
{
    // The text "ab", NUL, "cd" has Len() 5 but a stored length of 2.
    const void* nul = std::memchr(text.GetStr(), 0, text.Len());
    return nul ? size_t(static_cast<const char*>(nul) - text.GetStr()) : text.Len();
}

} // namespace

DocWriter::DocWriter(Stream& stream, SheetModel& sheet, const LengthScale& scale,
                     DocObjectHandler* objects)
    : m_out(stream), m_sheet(sheet), m_scale(scale), m_objects(objects)
{
}

bool DocWriter::WriteAll()
{
    // Lives until whichever return is taken, so a failed save restores the evaluator's state as
    // well.
    EvalStateGuard evalState;
    WriteHeader();
    if (!Check("writing the header"))
        return false;
    WriteSizes();
    WriteFonts();
    if (!Check("writing sizes and fonts"))
        return false;
    WriteCells();
    if (!Check("writing the cells"))
        return false;
    if (m_objects && !m_objects->WriteObjects(m_out)) {
        // One false covers two cases. If the stream failed, Check has filled m_error and returns
        // false; if the stream is still good, the handler itself gave up, and without this entry
        // the caller would get false with ERR_NONE.
        if (Check("writing the objects"))
            m_error =
                ErrInfo{ERR_WRITE, uint32_t(std::min<uint64_t>(m_out.GetOffset(), UINT32_MAX)), 0,
                        "an object could not be written"};
        return false;
    }
    // A reader takes running out of data as damage, so this tag must close the file, after the
    // last object.
    m_out.WriteU16(REC_END);
    if (!m_out.Finish())
        return Check("finishing the file");
    return true;
}

// REC_HEADER, REC_GRID, REC_AUTO_RECALC.
void DocWriter::WriteHeader()
{
    m_out.WriteU16(REC_HEADER);
    m_out.WriteU16(DOC_SYSTEM_TYPE);
    m_out.WriteU16(0);
    m_out.WriteU16(REC_GRID);
    m_out.WriteU8(m_sheet.HasGridLines() ? 1 : 0);
    m_out.WriteU16(REC_AUTO_RECALC);
    m_out.WriteU8(m_sheet.IsAutoRecalc() ? 1 : 0);
}

// Only the sizes that differ from the default cell size.
void DocWriter::WriteSizes()
{
    const Pair& standard = m_sheet.GetDefaultCellSize();
    for (int32_t column = 0; column < MAX_COLUMNS; ++column) {
        const uint16_t width = m_sheet.GetColumnWidth(column);
        if (width == standard.A())
            continue;
        m_out.WriteU16(REC_COLUMN_WIDTH);
        m_out.WriteU16(uint16_t(column));
        m_out.WriteU16(m_scale.PixelToTenthMmX(width));
    }
    // Counts the rows still to be found, so the scan ends at the last sized row instead of running
    // to MAX_ROWS. The count must match the test in the loop: too small a number would drop the
    // rows at the end.
    uint32_t sizedRows = m_sheet.GetSizedRowCount();
    for (int32_t row = 0; sizedRows > 0 && row < MAX_ROWS; ++row) {
        const uint16_t height = m_sheet.GetRowHeight(row);
        if (height == standard.B())
            continue;
        --sizedRows;
        m_out.WriteU16(REC_ROW_HEIGHT);
        m_out.WriteU16(uint16_t(row));
        m_out.WriteU16(m_scale.PixelToTenthMmY(height));
    }
}

// Fonts 1, 2, ... in list order; font 0 belongs to the reading program.
void DocWriter::WriteFonts()
{
    // The counter is 32 bits wide because a 16-bit one would wrap from 65535 to 0 and never end
    // the loop. The record holds no font number, so order alone tells the fonts apart.
    for (uint32_t number = 1; number <= UINT16_MAX; ++number) {
        const Font* font = m_sheet.GetFontAt(uint16_t(number));
        if (!font)
            break;
        m_out.WriteU16(REC_FONT);
        WriteFontBody(m_out, m_scale, *font);
    }
}

// Writes no tag, so the same body serves REC_FONT and the two fonts inside a chart record. A
// change to the fields changes both.
void DocWriter::WriteFontBody(ByteWriter& out, const LengthScale& scale, const Font& font)
{
    out.WriteU16(font.GetFamily());
    out.WriteU16(font.GetPitch());
    out.WriteU16(font.GetWeight());
    out.WriteU16(font.GetUnderline());
    out.WriteU16(font.GetStrikeout());
    out.WriteU16(font.GetColor().GetRed());
    out.WriteU16(font.GetColor().GetGreen());
    out.WriteU16(font.GetColor().GetBlue());
    out.WriteU16(scale.PixelToTenthMmX(font.GetSize().Width()));
    out.WriteU16(scale.PixelToTenthMmY(font.GetSize().Height()));
    out.WriteCString(font.GetName().GetStr(), StoredLength(font.GetName()));
}

// Present cells in the store's order, then the column defaults, the row defaults and the
// sheet default.
void DocWriter::WriteCells()
{
    // The sheet keeps the position of this walk, so nothing called in the loop may start another
    // one. With a status window set, Pulse runs after cells 256, 512 and so on.
    for (Cell* cell = m_sheet.FirstCell(); cell; cell = m_sheet.NextCell(), m_pulse.Step())
        WriteCell(*cell, uint16_t(cell->column), uint16_t(cell->row));
    // The defaults use the ordinary cell record with a reserved coordinate: a column default has
    // the reserved row, a row default the reserved column, and the sheet default has both.
    Table<Cell>& columns = m_sheet.GetColumnDefaults();
    for (uint32_t i = 0; i < columns.Count(); ++i)
        WriteCell(*columns.GetObject(i), uint16_t(columns.GetKey(i)), COLUMN_DEFAULT_ROW);
    Table<Cell>& rows = m_sheet.GetRowDefaults();
    for (uint32_t i = 0; i < rows.Count(); ++i)
        WriteCell(*rows.GetObject(i), ROW_DEFAULT_COLUMN, uint16_t(rows.GetKey(i)));
    WriteCell(m_sheet.GetSheetDefault(), ROW_DEFAULT_COLUMN, COLUMN_DEFAULT_ROW);
}

// The record by content: code (whatever the value) a formula record; an empty value an
// attribute record; a number a number record; anything else a text record (ERROR and NA of
// a constant give the empty text).
void DocWriter::WriteCell(const Cell& cell, uint16_t column, uint16_t row)
{
    const bool formula = cell.HasFormula();
    uint16_t tag = REC_TEXT_CELL;
    // The tests run from special to general: a formula keeps its code even when its value is
    // empty, and an empty value is caught before IsNumberOrEmpty can take it for a number.
    if (formula)
        tag = REC_FORMULA_CELL;
    else if (cell.value.IsEmpty())
        tag = REC_ATTRIBUTE_CELL;
    else if (cell.IsNumberOrEmpty())
        tag = REC_NUMBER_CELL;

    m_out.WriteU16(tag);
    m_out.WriteU16(column);
    m_out.WriteU16(row);
    // Just formula records have this field. The code itself comes after the alignment bytes, so a
    // reader has to keep the length until then.
    if (formula)
        m_out.WriteU16(cell.GetCodeLength());
    m_out.WriteU16(cell.format);
    m_out.WriteU8(cell.decimals);
    m_out.WriteU8(cell.horzAlign);
    m_out.WriteU8(cell.vertAlign);
    // A formula's computed value is not stored, just its code.
    if (formula) {
        m_out.WriteBytes(cell.code, cell.GetCodeLength());
    } else if (tag == REC_TEXT_CELL) {
        const String* text = cell.value.GetTextPtr();
        if (text)
            m_out.WriteCString(text->GetStr(), StoredLength(*text));
        else
            m_out.WriteU8(0);
    } else {
        // An attribute record carries an unused 0.0 so that it has the same layout as a number
        // record.
        m_out.WriteDouble(tag == REC_NUMBER_CELL ? cell.value.GetVal() : 0.0);
    }
    m_out.WriteU16(cell.font);
    m_out.WriteU8(cell.GetBackground());
    m_out.WriteU16(cell.GetFrame());
}

// Gives true and leaves m_error alone while the writer is good. The offset is how far the writer
// got, capped to fit the 32-bit field. ErrInfo keeps the pointer why, so pass text that outlives
// the writer, such as a literal.
bool DocWriter::Check(const char* why)
{
    if (m_out.IsOk())
        return true;
    m_error = ErrInfo{WriteErrCode(m_out.GetError()),
                      uint32_t(std::min<uint64_t>(m_out.GetOffset(), UINT32_MAX)), 0, why};
    return false;
}

void DocWriter::WriteObjectPlace(ByteWriter& out, const ObjectPlace& place)
{
    const Rectangle& a = place.anchor;
    out.WriteI16(int16_t(a.Left()));
    out.WriteI16(int16_t(a.Top()));
    out.WriteI16(int16_t(a.Right()));
    out.WriteI16(int16_t(a.Bottom()));
    out.WriteI16(int16_t(place.pixelOffset.X()));
    out.WriteI16(int16_t(place.pixelOffset.Y()));
    // Clamped because a bare cast would wrap: 70000 is stored as 65535, not 4464, and -5 as 0, not
    // 65531. The size stays in pixels; no LengthScale is applied.
    out.WriteU16(uint16_t(std::clamp<int32_t>(place.sizePx.Width(), 0, UINT16_MAX)));
    out.WriteU16(uint16_t(std::clamp<int32_t>(place.sizePx.Height(), 0, UINT16_MAX)));
}

// REC_CHART; see files/docrecordtag.h. The fonts are written at a fixed 96 dpi.
void DocWriter::WriteChartRecord(ByteWriter& out, const ChartRecord& chart)
{
    out.WriteU16(REC_CHART);
    WriteObjectPlace(out, chart.place);
    out.WriteU16(chart.chartType);
    const Rectangle& r = chart.dataRange;
    out.WriteI16(int16_t(r.Left()));
    out.WriteI16(int16_t(r.Top()));
    out.WriteI16(int16_t(r.Right()));
    out.WriteI16(int16_t(r.Bottom()));
    out.WriteU8(chart.textRow);
    out.WriteU8(chart.textColumn);
    out.WriteU8(chart.threeD);
    out.WriteU8(chart.valuesInColumns);
    // With the default scale the same chart gives the same bytes on every screen: a font 16 pixels
    // high is stored as 42.
    const LengthScale fixed;
    WriteFontBody(out, fixed, chart.headlineFont);
    WriteFontBody(out, fixed, chart.labelFont);
    out.WriteCString(chart.headline.GetStr(), chart.headline.Len());
}

// REC_OBJECT; see files/docrecordtag.h.
void DocWriter::WriteObjectRecord(ByteWriter& out, const ObjectRecord& object)
{
    out.WriteU16(REC_OBJECT);
    WriteObjectPlace(out, object.place);
    // No length goes ahead of these bytes, so their own content must show a reader where they end.
    out.WriteBytes(object.objectStream.data(), object.objectStream.size());
}
