#pragma once
// Writing the program's own document format (records in files/docrecordtag.h).
#include "files/bytewriter.h"
#include "files/errinfo.h"
#include "files/filterpulse.h"
#include "files/lengthscale.h"

#include <cstdint>

struct Cell;
struct ChartRecord;
struct ObjectRecord;
struct ObjectPlace;
class DocObjectHandler;
class Font;
class SheetModel;
class Stream;

/// Writes a whole sheet as a document: header, grid-lines and automatic-recalculation flags,
/// the column widths and row heights that differ from the default, fonts 1 and up, every
/// present cell in the store's order, the column defaults, the row defaults, the sheet default,
/// the object records and REC_END. The stream, sheet and object handler outlive the writer.
class DocWriter
{
public:
    /// scale converts pixel sizes to the stored tenths of a millimetre; objects (may be
    /// nullptr) writes the object records.
    DocWriter(Stream& stream, SheetModel& sheet, const LengthScale& scale,
              DocObjectHandler* objects = nullptr);

    /// True when every byte reached the stream (flushed); false when the stream failed
    /// (GetError: ERR_WRITE or ERR_DISKFULL, with the offset reached).
    [[nodiscard]] bool WriteAll();
    const ErrInfo& GetError() const { return m_error; }

    /// A font body: family, pitch, weight, underline, strikeout, colour, size converted to
    /// tenths of a millimetre, face name.
    static void WriteFontBody(ByteWriter& out, const LengthScale& scale, const Font& font);
    /// The place fields of an object record (after its tag).
    static void WriteObjectPlace(ByteWriter& out, const ObjectPlace& place);
    /// A whole REC_CHART record, tag included.
    static void WriteChartRecord(ByteWriter& out, const ChartRecord& chart);
    /// A whole REC_OBJECT record, tag included.
    static void WriteObjectRecord(ByteWriter& out, const ObjectRecord& object);

    /// The status window whose Pulse runs now and then while the work goes on (none: nothing).
    void SetStatus(FilterStatus* status) { m_pulse.SetStatus(status); }

private:
    void WriteHeader();
    void WriteSizes();
    void WriteFonts();
    void WriteCells();
    void WriteCell(const Cell& cell, uint16_t column, uint16_t row);
    bool Check(const char* why);

    ByteWriter m_out;
    SheetModel& m_sheet;
    LengthScale m_scale;
    DocObjectHandler* m_objects;
    ErrInfo m_error;
    FilterPulse m_pulse{PULSE_CELLS};
};
