/*
 * Turns a print job's settings into a byte block and back, and derives the paper and printable
 * sizes from the orientation. Write, Read and GetSize rely on the same layout, so a change to one
 * field has to be made in all three. Read checks the whole block before it assigns the first
 * member, which is how a refused block leaves the object unchanged.
 */
#include "toolkit/win/jobsetup.h"

#include <algorithm>
#include <cstring>

namespace {

// Block layout (little-endian): "TKJS", u16 version 2, u16 orientation, i32 paper width,
// i32 paper height, i32 margins left, top, right and bottom, i32 resolution, u16 printer name
// length, the name, u16 output file length, the file name.
constexpr uint16_t VERSION = 2;
// Comes to 36, the offset of the printer name's length; Read's literal offsets 6 to 32 depend on
// the same order.
constexpr uint32_t FIXED = 4 + 2 + 2 + 7 * 4;

void Put16(uint8_t*& p, uint16_t v)
{
    *p++ = uint8_t(v);
    *p++ = uint8_t(v >> 8);
}

void Put32(uint8_t*& p, int32_t v)
{
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i)
        *p++ = uint8_t(u >> (8 * i));
}

uint16_t Get16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

int32_t Get32(const uint8_t* p)
{
    // Each byte is widened first, since a top byte of 128 or more shifted by 24 would not fit an
    // int.
    return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                   (uint32_t(p[3]) << 24));
}

} // namespace

JobSetup::JobSetup() = default;

Size JobSetup::GetPaperSize() const
{
    return m_orientation == ORIENTATION_LANDSCAPE ? Size(m_paper.Height(), m_paper.Width())
                                                  : m_paper;
}

Size JobSetup::GetPrintableSize() const
{
    const Size paper = GetPaperSize();
    // Margins of 1100 left and right on a 2100 wide paper would give -100; the result is 1
    // instead.
    return Size(std::max(1, paper.Width() - m_margins.left - m_margins.right),
                std::max(1, paper.Height() - m_margins.top - m_margins.bottom));
}

uint32_t JobSetup::GetSize() const
{
    // Names are stored without a terminator, so two empty ones give 36 + 2 + 2 = 40 bytes.
    return FIXED + 2 + m_printer.Len() + 2 + m_outputFile.Len();
}

bool JobSetup::Write(void* buffer, uint32_t size) const
{
    if (!buffer || size < GetSize())
        return false;
    auto* p = static_cast<uint8_t*>(buffer);
    std::memcpy(p, "TKJS", 4);
    p += 4;
    Put16(p, VERSION);
    Put16(p, m_orientation);
    Put32(p, m_paper.Width());
    Put32(p, m_paper.Height());
    Put32(p, m_margins.left);
    Put32(p, m_margins.top);
    Put32(p, m_margins.right);
    Put32(p, m_margins.bottom);
    Put32(p, m_resolution);
    Put16(p, m_printer.Len());
    std::memcpy(p, m_printer.GetStr(), m_printer.Len());
    p += m_printer.Len();
    Put16(p, m_outputFile.Len());
    std::memcpy(p, m_outputFile.GetStr(), m_outputFile.Len());
    return true;
}

bool JobSetup::Read(const void* data, uint32_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    // The size test comes before the first access, and 40 bytes is the smallest block, with both
    // names empty.
    if (!p || size < FIXED + 4 || std::memcmp(p, "TKJS", 4) != 0 || Get16(p + 4) != VERSION)
        return false;
    const uint16_t nameLen = Get16(p + FIXED);
    // The 4 covers both length fields, so the file length read next lies inside the block. A block
    // of 50 bytes leaves at most 10 for the names.
    if (nameLen > size - FIXED - 4)
        return false;
    const uint32_t fileAt = FIXED + 2 + nameLen;
    const uint16_t fileLen = Get16(p + fileAt);
    if (fileLen > size - fileAt - 2)
        return false;
    // A value other than 1 is read as portrait.
    const Orientation orientation =
        Get16(p + 6) == ORIENTATION_LANDSCAPE ? ORIENTATION_LANDSCAPE : ORIENTATION_PORTRAIT;
    const int32_t w = Get32(p + 8);
    const int32_t h = Get32(p + 12);
    const PageMargins margins{Get32(p + 16), Get32(p + 20), Get32(p + 24), Get32(p + 28)};
    const int32_t dpi = Get32(p + 32);
    if (w <= 0 || h <= 0 || w > 100000 || h > 100000 || dpi < 36 || dpi > 4800)
        return false;
    // The margins, as the paper lies, must leave something to print on.
    const int32_t across = orientation == ORIENTATION_LANDSCAPE ? h : w;
    const int32_t down = orientation == ORIENTATION_LANDSCAPE ? w : h;
    // The sums are made in 64 bits because two large margins could overflow int32_t. Margins that
    // exactly use up a side are refused too.
    if (margins.left < 0 || margins.top < 0 || margins.right < 0 || margins.bottom < 0 ||
        int64_t(margins.left) + margins.right >= across ||
        int64_t(margins.top) + margins.bottom >= down)
        return false;
    m_orientation = orientation;
    m_paper = Size(w, h);
    m_margins = margins;
    m_resolution = dpi;
    m_printer = String(reinterpret_cast<const char*>(p + FIXED + 2), nameLen);
    m_outputFile = String(reinterpret_cast<const char*>(p + fileAt + 2), fileLen);
    return true;
}

bool operator==(const JobSetup& a, const JobSetup& b)
{
    return a.m_printer == b.m_printer && a.m_outputFile == b.m_outputFile &&
           a.m_paper == b.m_paper && a.m_orientation == b.m_orientation &&
           a.m_margins == b.m_margins && a.m_resolution == b.m_resolution;
}
