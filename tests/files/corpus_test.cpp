// Replays the fuzz targets' corpus (seeds, crashers, interesting inputs) through the readers.
#include "filetestutil.h"

#include "tests/fuzz/fuzzsheet.h"

#include <gtest/gtest.h>

using namespace filetest;

namespace {

void Replay(const char* name, void (*run)(const uint8_t*, size_t))
{
    const std::vector<std::vector<uint8_t>> files = LoadCorpus(name);
    EXPECT_FALSE(files.empty()) << "no corpus for " << name << " (is TABRIX_SOURCE_DIR set?)";
    for (const std::vector<uint8_t>& bytes : files)
        run(bytes.data(), bytes.size()); // aborts on a broken round trip
}

} // namespace

TEST(FilterCorpus, DocumentReaderReplaysItsCorpus)
{
    Replay("doc_fuzz", fuzzsheet::RunDocInput);
}

TEST(FilterCorpus, WorksheetReaderReplaysItsCorpus)
{
    Replay("wks_fuzz", fuzzsheet::RunWksInput);
}

TEST(FilterCorpus, CsvImportReplaysItsCorpus)
{
    Replay("csv_fuzz", fuzzsheet::RunCsvInput);
}

TEST(FilterCorpus, DbfImportReplaysItsCorpus)
{
    Replay("dbf_fuzz", fuzzsheet::RunDbfInput);
}
