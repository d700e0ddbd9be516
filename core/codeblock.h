#pragma once
// The storage of the formula code that cells hold.
#include <cstdint>

/// A formula code as the cells keep it: one heap block with a small header in front of the
/// code bytes. The cells point at the bytes (Cell::code), so everything that reads code reads
/// it as before; the header counts the records that hold the block, keeps the length and
/// remembers whether the code passed FormulaCode::Validate when it was made.
///
/// A block is immutable while more than one record holds it: a record whose code changes gets
/// a block of its own (copy-on-write: Cell::ReplaceCode, the reference shift). So a
/// filled-down column or a loaded worksheet keeps one block per distinct code instead of one
/// per cell. Blocks are shared only between the records of one sheet (and the records of an
/// operation that builds cells for it): a copy into another sheet gets blocks of its own
/// (CodeShare), so that each sheet owns its code. The program is single-threaded; the counts
/// are plain integers.
class CodeBlock
{
public:
    /// A new block holding a copy of length bytes (1..MAX_CODE_LENGTH), checked by the
    /// validator once here; held once. nullptr when the length is out of range or memory runs
    /// out (an allocation of the program's allocator, with its fault hook).
    static const uint8_t* Create(const uint8_t* bytes, uint16_t length);
    /// One more holder of the block of code (a pointer a record got from Create).
    static void Retain(const uint8_t* code) { ++HeaderOf(code)->holders; }
    /// One holder less; the last release frees the block. nullptr does nothing.
    static void Release(const uint8_t* code);

    static uint32_t GetHolders(const uint8_t* code) { return HeaderOf(code)->holders; }
    /// The length the block was made with.
    static uint16_t GetLength(const uint8_t* code) { return HeaderOf(code)->length; }
    /// True when the code passed the validator when the block was made (and every change
    /// since kept it so: the reference words, which are all that changes in place, do not
    /// matter to the validator).
    static bool IsSound(const uint8_t* code) { return HeaderOf(code)->sound != 0; }
    /// The bytes to change in place, or nullptr when more than one record holds the block.
    static uint8_t* GetWritable(const uint8_t* code)
    {
        return HeaderOf(code)->holders == 1 ? const_cast<uint8_t*>(code) : nullptr;
    }
    /// Checks the code anew after its bytes changed in place.
    static void Revalidate(const uint8_t* code);

private:
    // In front of the bytes; 8 bytes keep the code as aligned as the allocation.
    struct Header
    {
        uint32_t holders;
        uint16_t length;
        uint8_t sound;
        uint8_t reserved;
    };
    static_assert(sizeof(Header) == 8);

    static Header* HeaderOf(const uint8_t* code)
    {
        return reinterpret_cast<Header*>(const_cast<uint8_t*>(code) - sizeof(Header));
    }
};
