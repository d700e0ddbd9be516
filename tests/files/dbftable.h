/*
 * Builds a whole dBASE table in memory, front to back: a 32-byte header, ten 32-byte descriptors,
 * the terminator, the records and the end byte. Field widths appear in the descriptors, in the
 * record length and in the print format, and the three must agree because records have no
 * separators. The contents depend only on the record number and the count.
 */
#pragma once
// A dBASE table as a real program writes one, for benchmarks and full-size fuzz inputs.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace dbftable {

/// A dBASE table of records records of 10 fields: names, amounts, flags and dates.
inline std::vector<uint8_t> BuildTable(int records)
{
    struct Field
    {
        const char* name;
        char type;
        uint8_t length;
        uint8_t decimals;
    };
    const Field fields[10] = {{"NAME", 'C', 20, 0}, {"CITY", 'C', 15, 0}, {"AMOUNT", 'N', 10, 2},
                              {"COUNT", 'N', 6, 0}, {"PAID", 'L', 1, 0},  {"DAY", 'D', 8, 0},
                              {"CODE", 'C', 5, 0},  {"RATE", 'N', 8, 4},  {"NOTE", 'M', 10, 0},
                              {"DONE", 'L', 1, 0}};
    std::vector<uint8_t> b = {0x03, 95, 3, 15};
    auto u16 = [&](uint32_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    u16(uint32_t(records));
    u16(0);
    u16(32 + 32 * 10 + 1);
    // The leading 1 is the deletion flag; the sum is 85 bytes.
    u16(1 + 20 + 15 + 10 + 6 + 1 + 8 + 5 + 8 + 10 + 1);
    b.insert(b.end(), 20, 0);
    for (const Field& f : fields) {
        std::string name = f.name;
        name.resize(11, '\0');
        b.insert(b.end(), name.begin(), name.end());
        b.push_back(uint8_t(f.type));
        b.insert(b.end(), 4, 0);
        b.push_back(f.length);
        b.push_back(f.decimals);
        b.insert(b.end(), 14, 0);
    }
    b.push_back(0x0D);
    char text[128];
    for (int r = 0; r < records; ++r) {
        // The first blank is the deletion flag. Record 13 gives 16.25, 13, T, 19630214 and a final
        // J.
        std::snprintf(text, sizeof(text), " %-20s%-15s%10.2f%6d%c%04d%02d%02d%-5s%8.4f%010d%c",
                      ("Name " + std::to_string(r)).c_str(), "Springfield", r * 1.25, r % 1000,
                      r % 2 ? 'T' : 'F', 1950 + r % 100, 1 + r % 12, 1 + r % 28, "AB",
                      r / double(records), r, r % 3 ? 'J' : 'N');
        b.insert(b.end(), text, text + std::strlen(text));
    }
    b.push_back(0x1A);
    return b;
}

} // namespace dbftable
