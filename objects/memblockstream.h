#pragma once
// An embedded object's native data: the server's own bytes, which the program never
// interprets, in a global memory block that can be handed to and taken from the embedding
// library.
#include "toolkit/system/globalmemory.h"

#include <cstdint>

class Stream;

/// A movable global memory block with its size and a flag that says whether this stream frees
/// it. The block stays locked while the stream holds it; sizes are 32-bit, so a block may be
/// larger than 64 KB. In a document the data is a signed 32-bit little-endian length followed
/// by the bytes.
///
/// Ownership: a block given to the constructor is freed only when the constructor's flag says
/// so; a block the stream allocates for an empty stream (SetSize, ReadFrom) is not freed by it,
/// since it is meant to be handed to the embedding library, which takes it over; a block the
/// stream has resized is its own and freed by it. Whoever keeps a stream with a block it does
/// not own must see that the block is taken over or freed.
class MemBlockStream
{
public:
    /// An empty stream: no block, size 0, not the owner.
    MemBlockStream() = default;
    /// Adopts the block: size = GlobalSize of it, locked, positions 0; freed by the stream when
    /// owns is not 0. A dead handle gives an empty stream.
    MemBlockStream(HGLOBAL block, uint8_t owns);
    /// SetSize(0): the block is unlocked, and freed when the stream owns it.
    ~MemBlockStream();
    MemBlockStream(const MemBlockStream&) = delete;
    MemBlockStream& operator=(const MemBlockStream&) = delete;

    // The block
    /// The handle (0 without block), e.g. to pass the native data to the embedding library.
    HGLOBAL GetBlock() const { return m_block; }
    int32_t GetSize() const { return m_size; }
    /// The locked address of the block's first byte; nullptr without block.
    uint8_t* GetData() { return m_base; }
    const uint8_t* GetData() const { return m_base; }
    bool IsOwner() const { return m_owns != 0; }
    /// Whether the stream frees its block (e.g. after the library gave up a block it had).
    void ChangeOwner(bool owns) { m_owns = owns ? 1 : 0; }
    /// n = 0: lets the block go (unlocked; freed when owned); size, positions 0, the owner flag
    /// unchanged. n > 0 with a block: resizes it keeping its first bytes, clamps the positions
    /// and makes the stream the owner; when memory runs out the old block stays. n > 0 without
    /// block: a new zero-filled one, the owner flag unchanged. False when memory runs out or n
    /// is negative.
    [[nodiscard]] bool SetSize(int32_t n);

    // Positioned access (nothing in the program uses it; the positions stay 0)
    /// Up to count bytes from the read position, which moves past them; fewer (and the error
    /// flag set) at the end of the block. Write likewise, within the block (it does not grow).
    uint32_t Read(void* buffer, uint32_t count);
    uint32_t Write(const void* data, uint32_t count);
    /// Moves a position; past the end of the block the position stays and the error flag is
    /// set.
    bool SeekRead(int32_t pos);
    bool SeekWrite(int32_t pos);
    int32_t GetReadPos() const { return m_readPos; }
    int32_t GetWritePos() const { return m_writePos; }
    bool GetError() const { return m_error != 0; }
    void ResetError() { m_error = 0; }

    // Document form
    /// Replaces the block with the data that follows in the stream: a length, then as many
    /// bytes, copied in pieces of 8192 bytes. Does nothing when in has failed already. A
    /// negative length, one larger than what is left of in, no memory, or a short read fail in
    /// and leave the stream without block (a block it allocated for this is freed). A length
    /// of 0 leaves it without block. The caller tests in's state.
    void ReadFrom(Stream& in);
    /// Writes the length and the bytes (all GlobalSize bytes, in pieces of 8192), stopping at
    /// the first piece that fails; the caller tests out's state.
    void WriteTo(Stream& out) const;

private:
    void SetPointers();
    bool Seek(int32_t pos, int32_t& position);

    uint8_t m_error = 0;
    HGLOBAL m_block = 0;
    uint8_t* m_base = nullptr;
    uint8_t* m_readPtr = nullptr;
    uint8_t* m_writePtr = nullptr;
    int32_t m_readPos = 0;
    int32_t m_writePos = 0;
    int32_t m_size = 0;
    uint8_t m_owns = 0;
};
