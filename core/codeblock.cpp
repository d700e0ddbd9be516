#include "core/codeblock.h"

#include "core/formulacode.h"
#include "toolkit/tools/memory.h"

#include <cstring>
#include <new>

namespace {

// In front of the bytes; 8 bytes keep the code as aligned as the allocation.
struct Header
{
    uint32_t holders;
    uint16_t length;
    uint8_t sound;
    uint8_t reserved;
};
static_assert(sizeof(Header) == 8);

Header* HeaderOf(const uint8_t* code)
{
    return reinterpret_cast<Header*>(const_cast<uint8_t*>(code) - sizeof(Header));
}

} // namespace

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
    header->sound = FormulaCode::Validate(code, length) == CODE_OK ? 1 : 0;
    return code;
}

void CodeBlock::Retain(const uint8_t* code)
{
    ++HeaderOf(code)->holders;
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

uint32_t CodeBlock::GetHolders(const uint8_t* code)
{
    return HeaderOf(code)->holders;
}

uint16_t CodeBlock::GetLength(const uint8_t* code)
{
    return HeaderOf(code)->length;
}

bool CodeBlock::IsSound(const uint8_t* code)
{
    return HeaderOf(code)->sound != 0;
}

uint8_t* CodeBlock::GetWritable(const uint8_t* code)
{
    return HeaderOf(code)->holders == 1 ? const_cast<uint8_t*>(code) : nullptr;
}

void CodeBlock::Revalidate(const uint8_t* code)
{
    Header* header = HeaderOf(code);
    header->sound = FormulaCode::Validate(code, header->length) == CODE_OK ? 1 : 0;
}
