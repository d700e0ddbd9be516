#include "core/formulacode.h"

#include <cstring>

static_assert(sizeof(double) == 8, "formula code stores IEEE 754 64-bit numbers");

double FormulaCode::ReadNumber(const uint8_t* p)
{
    // The bytes are little-endian; assemble them so that the host's byte order does not matter.
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | p[i];
    double number;
    std::memcpy(&number, &bits, sizeof(number));
    return number;
}

void FormulaCode::WriteNumber(uint8_t* p, double number)
{
    uint64_t bits;
    std::memcpy(&bits, &number, sizeof(bits));
    for (int i = 0; i < 8; ++i) {
        p[i] = static_cast<uint8_t>(bits & 0xFF);
        bits >>= 8;
    }
}

bool FormulaCode::GetItemSize(const uint8_t* code, uint16_t length, uint16_t pos, uint16_t& size)
{
    if (!code || pos >= length)
        return false;
    const uint16_t remaining = static_cast<uint16_t>(length - pos); // opcode included
    uint16_t need = 1;
    switch (code[pos]) {
    case OP_NUMBER:
    case OP_RANGE:
        need = 9;
        break;
    case OP_REF:
        need = 5;
        break;
    case OP_INTEGER:
        need = 3;
        break;
    case OP_STRING:
    case OP_NAME: {
        const void* nul = std::memchr(code + pos + 1, 0, remaining - 1u);
        if (!nul)
            return false;
        need = static_cast<uint16_t>(static_cast<const uint8_t*>(nul) - (code + pos) + 1);
        break;
    }
    default:
        if (FunctionTable::HasCountByte(code[pos]))
            need = 2;
        break;
    }
    if (need > remaining)
        return false;
    size = need;
    return true;
}

namespace {

// How many values an item needs on the stack and by how much it changes the depth, by the
// evaluator's rules. Items with a count byte are handled by the caller.
struct StackEffect
{
    int need;
    int change;
};

StackEffect GetStackEffect(uint8_t opcode)
{
    switch (opcode) {
    case OP_NUMBER:
    case OP_REF:
    case OP_RANGE:
    case OP_INTEGER:
    case OP_STRING:
        return {0, 1};
    case OP_END:
    case OP_PAREN:
    case OP_NEG:
    case OP_NOT:
    case OP_PLUS:
        return {1, 0};
    case OP_ADD:
    case OP_SUB:
    case OP_MUL:
    case OP_DIV:
    case OP_POW:
    case OP_EQ:
    case OP_NE:
    case OP_LE:
    case OP_GE:
    case OP_LT:
    case OP_GT:
    case OP_AND:
    case OP_OR:
    case OP_CONCAT:
        return {2, -1};
    default:
        break;
    }
    const FunctionEntry* entry = FunctionTable::FindByCode(opcode);
    if (entry && !entry->IsUnused())
        return {entry->argCount, 1 - entry->argCount};
    // Codes without meaning turn the top value into ERROR, popping nothing.
    return {1, 0};
}

} // namespace

CodeFault FormulaCode::Validate(const uint8_t* code, uint16_t length, uint16_t* faultPos)
{
    uint16_t pos = 0;
    auto fail = [&](CodeFault fault) {
        if (faultPos)
            *faultPos = pos;
        return fault;
    };
    if (!code || length == 0)
        return fail(CODE_EMPTY);
    if (length > MAX_CODE_LENGTH)
        return fail(CODE_TOO_LONG);

    int depth = 0;
    while (pos < length) {
        // At this point pos is the offset of an opcode and every item before it is sound.
        const uint8_t opcode = code[pos];
        if (opcode == OP_NAME)
            return fail(CODE_NAME);
        uint16_t size = 0;
        if (!GetItemSize(code, length, pos, size))
            return fail(CODE_TRUNCATED);
        if (FunctionTable::HasCountByte(opcode)) {
            const int count = code[pos + 1];
            if (count == 0 || count > depth)
                return fail(CODE_BAD_COUNT);
            depth += 1 - count;
        } else {
            const StackEffect effect = GetStackEffect(opcode);
            if (depth < effect.need)
                return fail(opcode == OP_END ? CODE_NO_RESULT : CODE_UNDERFLOW);
            depth += effect.change;
            if (depth > MAX_CODE_DEPTH)
                return fail(CODE_OVERFLOW);
        }
        if (opcode == OP_END)
            return pos == length - 1 ? CODE_OK : fail(CODE_TRAILING_BYTES);
        pos = static_cast<uint16_t>(pos + size);
    }
    return fail(CODE_NO_END);
}
