/*
 * Lets cells with equal code bytes share one block, found through a hash table with linear
 * probing. SetCode looks the bytes up first and lists a new block only on a miss; CopyCode ends in
 * the same path. Entries are not removed singly, so a search may stop at the first free slot.
 */
#include "core/codeshare.h"

#include "core/cell.h"
#include "core/codeblock.h"

#include <cstring>

namespace {

// Eight bytes at a time, mixed by multiplication; the tail byte by byte.
uint32_t HashOf(const uint8_t* bytes, uint16_t length)
{
    uint64_t hash = 0x9E3779B97F4A7C15u ^ length;
    uint16_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDu;
        hash ^= hash >> 32;
    }
    for (; i < length; ++i)
        hash = (hash ^ bytes[i]) * 0x100000001B3u;
    return uint32_t(hash ^ (hash >> 29));
}

} // namespace

CodeShare::~CodeShare()
{
    for (const Entry& entry : m_entries)
        CodeBlock::Release(entry.code);
}

uint32_t CodeShare::Probe(uint32_t hash, const uint8_t* bytes, uint16_t length) const
{
    // A collision moves on to the next slot, wrapping from 511 to 0. The loop ends because Add
    // stops at 384 entries, which leaves free slots.
    uint32_t slot = hash & (SLOTS - 1);
    for (; m_entries[slot].code; slot = (slot + 1) & (SLOTS - 1)) {
        const Entry& entry = m_entries[slot];
        if (entry.hash == hash && CodeBlock::GetLength(entry.code) == length &&
            std::memcmp(entry.code, bytes, length) == 0)
            break;
    }
    return slot;
}

const uint8_t* CodeShare::Find(const uint8_t* bytes, uint16_t length) const
{
    if (m_count == 0 || !bytes || length == 0)
        return nullptr;
    return m_entries[Probe(HashOf(bytes, length), bytes, length)].code;
}

void CodeShare::Add(const uint8_t* code)
{
    if (!code || m_count >= MAX_ENTRIES)
        return;
    const uint16_t length = CodeBlock::GetLength(code);
    const uint32_t hash = HashOf(code, length);
    Entry& entry = m_entries[Probe(hash, code, length)];
    if (entry.code)
        return;
    // With this hold the count is at least 2 while a cell has the block too, so GetWritable
    // refuses changes in place and the bytes keep matching the stored hash.
    CodeBlock::Retain(code);
    entry = Entry{hash, code};
    ++m_count;
}

bool CodeShare::SetCode(Cell& cell, const uint8_t* bytes, uint16_t length)
{
    if (const uint8_t* block = Find(bytes, length)) {
        cell.ShareCode(block);
        return true;
    }
    if (!cell.SetCode(bytes, length))
        return false;
    Add(cell.code);
    return true;
}

bool CodeShare::CopyCode(Cell& cell, const Cell& source)
{
    const uint16_t length = source.GetCodeLength();
    // A length beyond the block's own would make the hash and the copy read past its end.
    if (!source.HasFormula() || length == 0 || length > CodeBlock::GetLength(source.code)) {
        cell.ReleaseCode();
        return true;
    }
    return SetCode(cell, source.code, length);
}
