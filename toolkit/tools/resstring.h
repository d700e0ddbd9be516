#pragma once
// String resources: texts addressed by number, from the table the program installs at start.
#include "toolkit/tools/restable.h"

#include <cstdint>

/// One string resource. The text is 8-bit Windows-1252.
struct ResString
{
    uint16_t id;
    const char* text;
};

/// Makes this table the one String(ResId) reads from (not copied; it must outlive its use). A
/// default-constructed table removes it.
void SetResStrings(const ResTable<ResString>& table);
/// The text of the string resource with the given number, or nullptr when there is none.
const char* FindResString(uint16_t id);
