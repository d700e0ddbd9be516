#pragma once
// The document types the program reads, told apart by their content or their name.
#include "toolkit/tools/string.h"

/// The file types ("Tabrix", "WK?", "CSV", "DBF": the file-dialog filter names that choose a
/// reader) with what recognises their files: the probes of the readers and the extensions.
class FilterTable
{
public:
    /// The type that reads the file at path: the program's own documents, Lotus worksheets
    /// and dBASE tables by their first bytes, else by the name's extension in any case (TB,
    /// WKS or WK1, CSV or TXT, DBF), else "Tabrix". A file that cannot be read gets the type
    /// of its extension.
    static String ChooseReadType(const String& path);
};
