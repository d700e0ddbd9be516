#pragma once
// Equal formula codes of one operation kept in one block.
#include <cstdint>

struct Cell;

/// The blocks of code one operation hands out (a worksheet or document being read, a copy
/// into the copy buffer, a paste, a fill, a reference shift), found again by their bytes: the
/// cells that get equal code share one block (core/codeblock.h). It holds every block it
/// lists once itself until it goes, so an entry stays valid when the cell that first got the
/// block changes meanwhile. The table is fixed: an operation with more distinct codes than it
/// holds shares the first ones only. Allocates nothing but new blocks. Not copyable.
class CodeShare
{
public:
    CodeShare() = default;
    ~CodeShare();
    CodeShare(const CodeShare&) = delete;
    CodeShare& operator=(const CodeShare&) = delete;

    /// Gives cell length bytes of code (1..MAX_CODE_LENGTH): the block of this operation with
    /// the same bytes, else a new one. False, with cell a constant as after Cell::SetCode,
    /// when the length is out of range or memory runs out.
    [[nodiscard]] bool SetCode(Cell& cell, const uint8_t* bytes, uint16_t length);
    /// The same with source's code and code length; a source without code (or with a length
    /// its code does not have) makes cell a constant and counts as done.
    [[nodiscard]] bool CopyCode(Cell& cell, const Cell& source);

    /// The listed block with these bytes, or nullptr.
    const uint8_t* Find(const uint8_t* bytes, uint16_t length) const;
    /// Lists a block (a record's `code`), held once more by the table; nothing happens when
    /// the table is full or holds equal bytes already.
    void Add(const uint8_t* code);

private:
    /// The slot of the entry with these bytes, or of the free slot where it would go.
    uint32_t Probe(uint32_t hash, const uint8_t* bytes, uint16_t length) const;

    static constexpr uint32_t SLOTS = 512;       // a power of two
    static constexpr uint32_t MAX_ENTRIES = 384; // three quarters of the slots

    struct Entry
    {
        uint32_t hash;
        const uint8_t* code; // nullptr: a free slot
    };

    Entry m_entries[SLOTS] = {};
    uint32_t m_count = 0;
};
