#pragma once
// Reading the program's own document format (records in files/docrecordtag.h).
#include "core/codeshare.h"
#include "files/bytereader.h"
#include "files/errinfo.h"
#include "files/lengthscale.h"

#include <cstdint>
#include <string>
#include <vector>

struct Cell;
struct ChartRecord;
struct ObjectRecord;
struct ObjectPlace;
class DocObjectHandler;
class Font;
class SheetModel;
class Stream;
class String;

/// Reads a document record by record into a sheet, which is normally fresh (cells, fonts and
/// objects are added to it). Every field is checked before use: sizes for lines outside the
/// grid are skipped, cells outside the grid and its default lines are skipped, an unknown font
/// number becomes the default font, formula code must pass FormulaCode::Validate (a code that
/// fails makes the cell the formula ERROR() with the value ERROR, and the reading goes on). A
/// record cut short by the end of the file is dropped whole. The reading stops at REC_END, at
/// the end of the file, at the first tag it does not know and when memory runs out; the sheet
/// keeps what was read. Nothing here leaves the evaluator's state changed.
/// The stream, sheet and object handler outlive the reader; it owns none of them.
class DocReader
{
public:
    /// scale converts the stored sizes to pixels; objects (may be nullptr) reads the records
    /// of charts and embedded objects.
    DocReader(Stream& stream, SheetModel& sheet, const LengthScale& scale,
              DocObjectHandler* objects = nullptr);

    /// True when the first bytes of a file (length of them) begin as the program's documents
    /// do: a REC_HEADER with its reserved word 0.
    static bool Probe(const uint8_t* head, size_t length);

    /// Reads and applies one record. True while more records may follow; false at REC_END
    /// (GetError is then ERR_NONE), at the end of the data, at an unknown tag or on a failure.
    [[nodiscard]] bool ReadRecord();
    /// Every record up to the end; true when the document ended with REC_END.
    bool ReadAll();
    const ErrInfo& GetError() const { return m_error; }
    /// True once REC_END was read.
    bool HasReachedEnd() const { return m_reachedEnd; }

    // Pieces shared with the object records
    /// A font body (sizes converted to pixels; transparent, character set 0). False when the
    /// data ends or the face name is longer than a String holds.
    [[nodiscard]] static bool ReadFontBody(ByteReader& in, const LengthScale& scale, Font& font);
    /// A NUL-terminated string. False when the data ends first or it is too long for a String.
    [[nodiscard]] static bool ReadString(ByteReader& in, String& text);
    /// The place fields of an object record after its tag; false when the data ends first.
    [[nodiscard]] static bool ReadObjectPlace(ByteReader& in, ObjectPlace& place);
    /// The rest of a REC_CHART record after its tag. False when the data ends first or a font
    /// name or the headline is longer than a String holds. The anchor it gives back lies on
    /// the grid (each side held at its edges, right and bottom never before left and top), the
    /// window is at most MAX_OBJECT_SIZE pixels each way, the flags are 0 or 1; the data range
    /// is as stored (the chart cuts it to what it can show).
    [[nodiscard]] static bool ReadChartRecord(ByteReader& in, ChartRecord& chart);
    /// The rest of a REC_OBJECT record after its tag: the place, then the object stream's
    /// header and the parts it announces, as bytes. A header that is not the object stream's
    /// (wrong length or magic) or announces impossible lengths gives the header alone, which
    /// the object's reader refuses. False when the data ends first.
    [[nodiscard]] static bool ReadObjectRecord(ByteReader& in, ObjectRecord& object);
    /// The largest object window a record may ask for, pixels each way.
    static constexpr int32_t MAX_OBJECT_SIZE = 4096;

private:
    // The cell fields every cell record has, read before anything is applied.
    struct CellFields
    {
        uint16_t column = 0;
        uint16_t row = 0;
        uint16_t format = 0;
        uint8_t decimals = 0;
        uint8_t horzAlign = 0;
        uint8_t vertAlign = 0;
        uint16_t font = 0;
        uint8_t background = 0;
        uint16_t frame = 0;
    };

    bool ReadTaggedRecord(uint16_t tag);
    bool ReadHeader();
    bool ReadFlag(uint16_t tag);
    bool ReadSize(uint16_t tag);
    bool ReadFont();
    bool ReadValueCell(uint16_t tag);
    bool ReadFormulaCell();
    bool ReadObjectRecord(uint16_t tag);
    bool ReadCellHead(CellFields& fields);
    bool ReadCellTail(CellFields& fields);
    Cell* TakeCell(const CellFields& fields);
    void ApplyAttributes(const CellFields& fields, Cell& cell) const;
    bool Corrupt(const char* why);
    bool Fail(ErrCode code, const char* why);

    ByteReader m_in;
    SheetModel& m_sheet;
    LengthScale m_scale;
    DocObjectHandler* m_objects;
    std::vector<uint8_t> m_code; // the code of the formula record being read
    CodeShare m_codes;           // equal codes of the document share one block
    std::string m_text;          // the text of the text record being read
    ErrInfo m_error;
    uint64_t m_recordOffset = 0;
    uint16_t m_recordTag = 0;
    bool m_reachedEnd = false;
};
