#pragma once
// The three characters that shape comma-separated text.
#include "toolkit/tools/international.h"

/// The list separator ends a field; the thousands and decimal separators are what the import's
/// number test looks past. Taken once from the international settings when a filter is built.
struct CsvSeparators
{
    char list = ',';
    char thousands = ',';
    char decimal = '.';

    static CsvSeparators FromInternational(const International& international)
    {
        return CsvSeparators{international.GetListSep(), international.GetNumThousandSep(),
                             international.GetNumDecimalSep()};
    }
};
