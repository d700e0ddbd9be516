/*
 * Makes, frees and rechecks counted blocks of formula code; callers keep only the address of the
 * bytes, from which the header is reached by stepping back.
 */
#include "core/codeblock.h"

#include "core/formulacode.h"
#include "toolkit/tools/memory.h"

#include <cstring>
#include <new>

const uint8_t* CodeBlock::Create(const uint8_t* bytes, uint16_t length)
{
    if (!bytes || length == 0 || length > MAX_CODE_LENGTH)
        return nullptr;
    void* memory = TryAlloc(sizeof(Header) + length);
    if (!memory)
        return nullptr;
    Header* header = new (memory) Header{1, length, 0, 0};
    uint8_t* code = reinterpret_cast<uint8_t*>(header + 1);
    std::memcpy(code, bytes, length);
    // Code that fails the check is still stored and returned; only this flag, read through
    // IsSound, tells the caller.
    header->sound = FormulaCode::Validate(code, length) == CODE_OK ? 1 : 0;
    return code;
}

void CodeBlock::Release(const uint8_t* code)
{
    if (!code)
        return;
    Header* header = HeaderOf(code);
    if (--header->holders == 0) {
        header->~Header();
        TryFree(header);
    }
}

void CodeBlock::Revalidate(const uint8_t* code)
{
    Header* header = HeaderOf(code);
    header->sound = FormulaCode::Validate(code, header->length) == CODE_OK ? 1 : 0;
}
