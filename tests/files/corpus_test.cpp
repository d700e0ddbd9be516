// Replays the fuzz targets' corpus (seeds, crashers, interesting inputs) through the readers.
#include "tests/fuzz/corpusreplay.h"
#include "tests/fuzz/fuzzsheet.h"

#include <gtest/gtest.h>

using corpusreplay::Replay;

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
