#pragma once
// What the file fuzz targets share: a sheet like the program's, and the round trips whose
// results must not change once a file has been read.
#include "core/sheetmodel.h"
#include "files/csvreader.h"
#include "files/csvwriter.h"
#include "files/dbfreader.h"
#include "files/docreader.h"
#include "files/docwriter.h"
#include "files/wksreader.h"
#include "files/wkswriter.h"
#include "resources/resources.h"
#include "toolkit/tools/stream.h"
#include "toolkit/win/font.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace fuzzsheet {

inline std::unique_ptr<SheetModel> MakeSheet()
{
    InstallResources(); // the texts the readers and the core show, as the program has them
    auto sheet = std::make_unique<SheetModel>();
    sheet->Reset(10, 18, Pair(401, 301), Font(String("Courier"), Size(0, 12)));
    return sheet;
}

inline std::vector<uint8_t> WriteDoc(SheetModel& sheet)
{
    MemoryStream out;
    DocWriter writer(out, sheet, LengthScale());
    if (!writer.WriteAll())
        std::abort(); // writing to memory cannot fail
    return out.GetData();
}

inline std::unique_ptr<SheetModel> ReadDoc(const std::vector<uint8_t>& bytes)
{
    auto sheet = MakeSheet();
    MemoryStream in(bytes);
    DocReader reader(in, *sheet, LengthScale());
    reader.ReadAll();
    return sheet;
}

inline std::vector<uint8_t> WriteWks(SheetModel& sheet)
{
    MemoryStream out;
    WksWriter writer(out, sheet, true, 8);
    if (!writer.WriteAll())
        std::abort();
    return out.GetData();
}

inline std::unique_ptr<SheetModel> ReadWks(const std::vector<uint8_t>& bytes)
{
    auto sheet = MakeSheet();
    MemoryStream in(bytes);
    WksReader reader(in, *sheet, 8, 2);
    reader.ReadAll();
    return sheet;
}

/// A document written from whatever a reader made of its input must read back to the same
/// document: the reader keeps only what the writer can write again.
inline void CheckDocumentIsStable(SheetModel& sheet)
{
    const std::vector<uint8_t> first = WriteDoc(sheet);
    const std::vector<uint8_t> second = WriteDoc(*ReadDoc(first));
    if (first != second)
        std::abort();
}

// One input of each fuzz target; the corpus test runs the same.

inline void RunDocInput(const uint8_t* data, size_t size)
{
    auto sheet = ReadDoc(std::vector<uint8_t>(data, data + size));
    CheckDocumentIsStable(*sheet);
}

inline void RunWksInput(const uint8_t* data, size_t size)
{
    auto sheet = ReadWks(std::vector<uint8_t>(data, data + size));
    // The first pass may map formats and widths; after it nothing may change.
    auto second = ReadWks(WriteWks(*sheet));
    const std::vector<uint8_t> once = WriteWks(*second);
    if (WriteWks(*ReadWks(once)) != once)
        std::abort();
    CheckDocumentIsStable(*sheet);
}

inline void RunCsvInput(const uint8_t* data, size_t size)
{
    const CsvSeparators german{';', '.', ','};
    const CsvSeparators us{',', ',', '.'};
    const CsvSeparators& separators = size > 0 && (data[0] & 1) ? german : us;
    auto sheet = MakeSheet();
    MemoryStream in(data, size);
    CsvReader reader(in, *sheet, separators);
    (void)reader.Import();
    MemoryStream out;
    CsvWriter writer(out, *sheet, separators);
    if (!writer.Export())
        std::abort();
    CheckDocumentIsStable(*sheet);
}

inline void RunDbfInput(const uint8_t* data, size_t size)
{
    auto sheet = MakeSheet();
    MemoryStream in(data, size);
    DbfReader reader(in, *sheet, 8);
    (void)reader.Import();
    CheckDocumentIsStable(*sheet);
}

} // namespace fuzzsheet
