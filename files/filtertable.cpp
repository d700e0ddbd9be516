/*
 * Picks the reader for a file by asking each probe about its first bytes, and falls back on the
 * extension, then on a fixed type.
 */
#include "files/filtertable.h"

#include "files/dbfreader.h"
#include "files/docreader.h"
#include "files/wksreader.h"
#include "toolkit/tools/direntry.h"
#include "toolkit/tools/stream.h"

#include <cstdint>

namespace {

const size_t PROBE_SIZE = 32;

struct TypeEntry
{
    const char* type;
    // Gets the bytes and how many of them were really read, which may be fewer than PROBE_SIZE.
    bool (*probe)(const uint8_t* head, size_t length); // nullptr: text, known by its name
    const char* extensions[2];
};

// Probed in this order: a Lotus BOF and the own format's header both begin with the word 0.
const TypeEntry TYPES[] = {
    {"WK?", &WksReader::Probe, {"WKS", "WK1"}},
    {"Tabrix", &DocReader::Probe, {"TB", nullptr}},
    {"DBF", &DbfReader::Probe, {"DBF", nullptr}},
    {"CSV", nullptr, {"CSV", "TXT"}},
};

} // namespace

String FilterTable::ChooseReadType(const String& path)
{
    uint8_t head[PROBE_SIZE] = {};
    size_t length = 0;
    FileStream in;
    // If opening fails, length stays 0 and the probes are asked about no data.
    if (in.OpenRead(path)) {
        while (length < PROBE_SIZE && in.ReadU8(head[length]))
            ++length;
        (void)in.Close();
    }
    // Content goes before the name, so a dBASE table called list.csv is still read as DBF.
    for (const TypeEntry& entry : TYPES)
        if (entry.probe && entry.probe(head, length))
            return String(entry.type);
    const String extension = DirEntry(path).GetExtension();
    for (const TypeEntry& entry : TYPES)
        for (const char* name : entry.extensions)
            if (name && extension.EqualsIgnoreCase(String(name)))
                return String(entry.type);
    return String("Tabrix");
}
