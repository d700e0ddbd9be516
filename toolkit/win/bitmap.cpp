/*
 * Holds device-independent bitmaps in their stored form and decodes them to a QImage when pixels
 * are first needed. Resource pictures, RGB arrays and packed DIBs all end in the five-argument
 * SetDIB, which checks sizes before it stores anything; the decoder relies on those checks. After
 * that only the cached image is filled in, while header, palette and bits stay as stored.
 * GetPackedDIB writes the layout that SetPackedDIB reads: header, palette, pixels. An empty bitmap
 * has no data, and its getters answer with defaults or empty containers.
 */
#include "toolkit/win/bitmap.h"

#include "toolkit/win/color.h"
#include "toolkit/win/qtbridge.h"
#include "toolkit/win/resource.h"

#include <QImage>

#include <cstring>
#include <new>

struct Bitmap::Data
{
    BitmapHeader header;
    std::vector<uint8_t> palette;
    std::vector<uint8_t> bits;
    // Mutable because it only caches what header, palette and bits already say, and is filled in
    // through a const Data.
    mutable QImage image; // decoded on first use
};

namespace {

// Getters return references, so an empty bitmap needs objects that outlive the call.
const BitmapHeader EMPTY_HEADER;
const std::vector<uint8_t> EMPTY_BYTES;

bool IsValidDepth(uint16_t bitCount)
{
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
           bitCount == 32;
}

QRgb PaletteColor(const std::vector<uint8_t>& palette, uint32_t index)
{
    // An index beyond the palette gives black: 8 palette bytes hold entries 0 and 1, and index 2
    // fails as 11 >= 8. The 64-bit product cannot wrap.
    if (uint64_t(index) * 4 + 3 >= palette.size())
        return qRgb(0, 0, 0);
    // Entries are stored as blue, green, red and one unused byte.
    const uint8_t* e = palette.data() + size_t(index) * 4;
    return qRgb(e[2], e[1], e[0]);
}

// One uncompressed row into the image row y.
void DecodeRow(const Bitmap::Data& d, const uint8_t* row, QRgb* out)
{
    const int32_t w = d.header.width;
    for (int32_t x = 0; x < w; ++x) {
        switch (d.header.bitCount) {
        case 1:
            // The leftmost pixel sits in the highest bit: x = 10 reads byte 1 shifted right by 5.
            out[x] = PaletteColor(d.palette, (row[x / 8] >> (7 - x % 8)) & 1);
            break;
        case 4:
            // Even x takes the high half of the byte, odd x the low half.
            out[x] = PaletteColor(d.palette, (row[x / 2] >> (x % 2 ? 0 : 4)) & 15);
            break;
        case 8:
            out[x] = PaletteColor(d.palette, row[x]);
            break;
        case 16: {
            // Five bits per channel with red on top; the highest bit is ignored. Scaling maps 31
            // to 255 and 16 to 131.
            const uint16_t v = uint16_t(row[2 * x] | (row[2 * x + 1] << 8));
            out[x] =
                qRgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
            break;
        }
        case 24:
            out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
            break;
        default:
            // 32 bits: the fourth byte is ignored.
            out[x] = qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
            break;
        }
    }
}

// Run-length encoded pixels (RLE8 or RLE4), bottom-up; every write is checked against the image.
void DecodeRle(const Bitmap::Data& d, QImage& image)
{
    const int32_t w = d.header.width;
    const int32_t h = image.height();
    const bool four = d.header.compression == BMP_RLE4;
    const std::vector<uint8_t>& b = d.bits;
    size_t i = 0;
    int32_t x = 0;
    int32_t y = 0; // counted from the bottom
    // x advances even when the pixel falls outside, so a run that is too long is cut at the right
    // edge and does not wrap into the next row.
    auto put = [&](uint32_t index) {
        if (x < w && y < h)
            image.setPixel(x, h - 1 - y, PaletteColor(d.palette, index));
        ++x;
    };
    while (i + 1 < b.size() && y < h) {
        const uint8_t count = b[i];
        const uint8_t value = b[i + 1];
        i += 2;
        if (count > 0) {
            // In RLE4 one byte holds two colours that alternate: count 5 with value 0x3A gives 3,
            // A, 3, A, 3.
            for (int k = 0; k < count; ++k)
                put(four ? (k % 2 ? value & 15 : value >> 4) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of bitmap
            break;
        } else if (value == 2) { // delta
            if (i + 1 >= b.size())
                break;
            // A delta moves right and up, as y counts from the bottom.
            x += b[i];
            y += b[i + 1];
            i += 2;
        } else { // absolute run of value pixels, padded to 16 bits
            const size_t bytes = four ? (value + 1u) / 2 : value;
            // i is at most b.size() here, because the loop made sure of two bytes before i moved
            // on, so the subtraction cannot wrap.
            if (bytes > b.size() - i)
                break;
            for (int k = 0; k < value; ++k)
                put(four ? (k % 2 ? b[i + k / 2] & 15 : b[i + k / 2] >> 4) : b[i + k]);
            // Skips the pad byte of an odd length: 5 pixels take 5 bytes plus 1 in RLE8, 3 plus 1
            // in RLE4. If the last pad byte is missing, i passes the end and the loop stops.
            i += bytes + (bytes & 1);
        }
    }
}

QImage Decode(const Bitmap::Data& d)
{
    const int32_t w = d.header.width;
    // The negation cannot overflow, as SetDIB limits the height to 32767 in both directions.
    const int32_t h = d.header.height < 0 ? -d.header.height : d.header.height;
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    // RLE data may skip pixels with a delta or end early; those stay black.
    image.fill(qRgb(0, 0, 0));
    if (d.header.compression != BMP_RGB) {
        DecodeRle(d, image);
        return image;
    }
    const uint64_t rowBytes = Bitmap::GetRowBytes(w, d.header.bitCount);
    for (int32_t row = 0; row < h; ++row) {
        // Checked in SetDIB: every row lies inside the bits.
        const uint8_t* src = d.bits.data() + rowBytes * uint64_t(row);
        // A positive height means the bottom row is stored first: of 3 rows, row 0 lands on y = 2.
        // With a negative height the top row comes first.
        const int32_t y = d.header.height < 0 ? row : h - 1 - row;
        DecodeRow(d, src, reinterpret_cast<QRgb*>(image.scanLine(y)));
    }
    return image;
}

} // namespace

Bitmap::Bitmap(const ResId& id)
{
    const ResBitmap* res = FindResBitmap(id.GetId());
    // The string must cover width * height characters, since the loop below indexes it without
    // further checks. Otherwise the bitmap stays empty.
    if (!res || res->width == 0 || res->height == 0 || !res->pixels ||
        std::strlen(res->pixels) < size_t(res->width) * res->height)
        return;
    BitmapHeader header;
    header.width = res->width;
    header.height = res->height;
    header.bitCount = 4;
    header.colorsUsed = 16;
    std::vector<uint8_t> palette(16 * 4, 0);
    for (uint16_t i = 0; i < 16; ++i) {
        const Color c{ColorName(i)};
        palette[i * 4] = c.GetBlue8();
        palette[i * 4 + 1] = c.GetGreen8();
        palette[i * 4 + 2] = c.GetRed8();
    }
    const uint64_t rowBytes = GetRowBytes(res->width, 4);
    std::vector<uint8_t> bits(size_t(rowBytes * res->height), 0);
    for (uint16_t y = 0; y < res->height; ++y) {
        // Resource rows run from the top, stored rows from the bottom, to match the positive
        // height.
        uint8_t* row = bits.data() + rowBytes * (res->height - 1 - y);
        for (uint16_t x = 0; x < res->width; ++x) {
            const char c = res->pixels[size_t(y) * res->width + x];
            // A hex digit in either case is the palette index; other characters count as 0.
            const uint8_t v = uint8_t(
                c >= 'A' && c <= 'F'
                    ? c - 'A' + 10
                    : (c >= 'a' && c <= 'f' ? c - 'a' + 10 : (c >= '0' && c <= '9' ? c - '0' : 0)));
            // OR works because the bits start at zero: '7' then 'C' becomes 0x7C.
            row[x / 2] |= uint8_t(x % 2 ? v : v << 4);
        }
    }
    (void)SetDIB(header, palette.data(), uint32_t(palette.size()), bits.data(),
                 uint32_t(bits.size()));
}

uint64_t Bitmap::GetRowBytes(int32_t width, uint16_t bitCount)
{
    if (width <= 0)
        return 0;
    // Rounds up to whole 32-bit units: 10 pixels of 24 bits are 240 bits, 271 / 32 = 8 units, 32
    // bytes.
    return (uint64_t(width) * bitCount + 31) / 32 * 4;
}

// Checks the input, then copies it. m_data changes only in the last step, so a refused call keeps
// the previous picture.
bool Bitmap::SetDIB(const BitmapHeader& header, const uint8_t* palette, uint32_t paletteBytes,
                    const uint8_t* bits, uint32_t bitsBytes)
{
    // Widened first, because negating the smallest int32_t would overflow.
    const int64_t height = header.height < 0 ? -int64_t(header.height) : header.height;
    if (header.width < 1 || header.width > 32767 || height < 1 || height > 32767 ||
        uint64_t(header.width) * uint64_t(height) > DIB_MAX_PIXELS ||
        !IsValidDepth(header.bitCount))
        return false;
    // True when the compression does not fit the depth or is none of the three known kinds.
    if (header.compression == BMP_RLE8   ? header.bitCount != 8
        : header.compression == BMP_RLE4 ? header.bitCount != 4
                                         : header.compression != BMP_RGB)
        return false;
    const uint32_t maxEntries = header.bitCount <= 8 ? (1u << header.bitCount) : 256u;
    if (paletteBytes % 4 != 0 || paletteBytes / 4 > maxEntries || (paletteBytes && !palette))
        return false;
    if (!bits || bitsBytes == 0)
        return false;
    // Only uncompressed data has a size known in advance; DecodeRle checks its input as it goes.
    if (header.compression == BMP_RGB &&
        GetRowBytes(header.width, header.bitCount) * uint64_t(height) > bitsBytes)
        return false;
    auto* data = new (std::nothrow) Data;
    if (!data)
        return false;
    // Takes ownership before the copies below, so the object is freed if one of them throws.
    std::shared_ptr<const Data> owner(data);
    data->header = header;
    data->palette.assign(palette, palette + paletteBytes);
    data->bits.assign(bits, bits + bitsBytes);
    m_data = std::move(owner);
    return true;
}

Size Bitmap::GetSizePixel() const
{
    if (!m_data)
        return Size();
    const int32_t h = m_data->header.height;
    return Size(m_data->header.width, h < 0 ? -h : h);
}

uint16_t Bitmap::GetBitCount() const
{
    return m_data ? m_data->header.bitCount : 0;
}

const BitmapHeader& Bitmap::GetHeader() const
{
    return m_data ? m_data->header : EMPTY_HEADER;
}

const std::vector<uint8_t>& Bitmap::GetPalette() const
{
    return m_data ? m_data->palette : EMPTY_BYTES;
}

const std::vector<uint8_t>& Bitmap::GetBits() const
{
    return m_data ? m_data->bits : EMPTY_BYTES;
}

// rgb holds width * height values 0xRRGGBB, top row first. Bad arguments, or a size that SetDIB
// refuses, give an empty bitmap.
Bitmap Bitmap::FromRgb(int32_t width, int32_t height, const uint32_t* rgb)
{
    Bitmap result;
    if (width < 1 || height < 1 || width > 32767 || height > 32767 || !rgb)
        return result;
    BitmapHeader header;
    header.width = width;
    header.height = height;
    header.bitCount = 24;
    const uint64_t rowBytes = GetRowBytes(width, 24);
    std::vector<uint8_t> bits(size_t(rowBytes * height), 0);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = bits.data() + rowBytes * uint64_t(height - 1 - y);
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t c = rgb[size_t(y) * width + x];
            // Low byte first: 0x112233 is stored as 33 22 11, the order DecodeRow expects.
            row[3 * x] = uint8_t(c);
            row[3 * x + 1] = uint8_t(c >> 8);
            row[3 * x + 2] = uint8_t(c >> 16);
        }
    }
    (void)result.SetDIB(header, nullptr, 0, bits.data(), uint32_t(bits.size()));
    return result;
}

uint32_t Bitmap::GetPixelRgb(int32_t x, int32_t y) const
{
    const QImage image = QtBridge::ToQImage(*this);
    // An empty bitmap has a null image, in which no position is valid. The 0 returned then looks
    // the same as a black pixel.
    if (!image.valid(x, y))
        return 0;
    return image.pixel(x, y) & 0xFFFFFFu;
}

QImage QtBridge::ToQImage(const Bitmap& bitmap)
{
    if (!bitmap.m_data)
        return QImage();
    const Bitmap::Data& d = *bitmap.m_data;
    // Decoded on the first call and then reused. The returned QImage shares its pixels with the
    // cache; Qt copies them when a caller writes, so the cache stays as decoded.
    if (d.image.isNull())
        d.image = Decode(d);
    return d.image;
}

bool operator==(const Bitmap& a, const Bitmap& b)
{
    if (a.m_data == b.m_data)
        return true;
    if (!a.m_data || !b.m_data)
        return false;
    const BitmapHeader& x = a.m_data->header;
    const BitmapHeader& y = b.m_data->header;
    // Compares the stored form, not the picture: the same image at 4 and at 24 bits is unequal.
    return std::memcmp(&x, &y, sizeof(BitmapHeader)) == 0 &&
           a.m_data->palette == b.m_data->palette && a.m_data->bits == b.m_data->bits;
}

namespace {

// Reads up to 4 bytes, lowest first, whatever the machine's byte order: 34 12 gives 0x1234.
uint32_t GetLE(const uint8_t* p, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

void PutLE(uint8_t* p, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

bool FitsDepth(uint32_t compression, uint16_t bitCount)
{
    switch (compression) {
    case BMP_RGB:
        return true;
    case BMP_RLE8:
        return bitCount == 8;
    case BMP_RLE4:
        return bitCount == 4;
    default:
        return false;
    }
}

} // namespace

// Reads and checks the header alone; whether palette and pixels are present is for the caller to
// check, as SetPackedDIB does. layout is written only on success.
bool Bitmap::DecodeInfoHeader(const uint8_t* bytes, uint32_t count, DibLayout& layout)
{
    if (!bytes || count < 4)
        return false;
    DibLayout l;
    l.headerSize = GetLE(bytes, 4);
    BitmapHeader& h = l.header;
    if (l.headerSize == DIB_CORE_HEADER_BYTES) {
        if (count < DIB_CORE_HEADER_BYTES)
            return false;
        // The sizes are unsigned 16-bit values here, so the height cannot be negative and the rows
        // are bottom-up.
        h.width = int32_t(GetLE(bytes + 4, 2));
        h.height = int32_t(GetLE(bytes + 6, 2));
        h.planes = uint16_t(GetLE(bytes + 8, 2));
        h.bitCount = uint16_t(GetLE(bytes + 10, 2));
        l.paletteEntryBytes = 3;
    } else {
        // Width, height, planes and depth are the least a header must hold.
        if (l.headerSize < 16)
            return false;
        // A shorter header is filled up with zeros, and of a longer one only the known part is
        // read. headerSize keeps the full length, since the palette starts after it.
        const uint32_t used =
            l.headerSize < DIB_INFO_HEADER_BYTES ? l.headerSize : DIB_INFO_HEADER_BYTES;
        if (count < used)
            return false;
        uint8_t full[DIB_INFO_HEADER_BYTES] = {};
        std::memcpy(full, bytes, used);
        h.width = int32_t(GetLE(full + 4, 4));
        h.height = int32_t(GetLE(full + 8, 4));
        h.planes = uint16_t(GetLE(full + 12, 2));
        h.bitCount = uint16_t(GetLE(full + 14, 2));
        h.compression = GetLE(full + 16, 4);
        h.imageSize = GetLE(full + 20, 4);
        h.xPelsPerMeter = int32_t(GetLE(full + 24, 4));
        h.yPelsPerMeter = int32_t(GetLE(full + 28, 4));
        h.colorsUsed = GetLE(full + 32, 4);
        h.colorsImportant = GetLE(full + 36, 4);
    }
    const int64_t height = h.height < 0 ? -int64_t(h.height) : h.height;
    if (h.width < 1 || h.width > 32767 || height < 1 || height > 32767 ||
        uint64_t(h.width) * uint64_t(height) > DIB_MAX_PIXELS || !IsValidDepth(h.bitCount) ||
        !FitsDepth(h.compression, h.bitCount) || (h.compression != BMP_RGB && h.height < 0))
        return false;
    const uint32_t maxEntries = h.bitCount <= 8 ? (1u << h.bitCount) : 256u;
    if (h.colorsUsed > maxEntries)
        return false;
    // A count of 0 means the full table up to 8 bits, such as 256 entries at 8 bits, and no table
    // above that.
    l.paletteEntries = h.colorsUsed ? h.colorsUsed : (h.bitCount <= 8 ? maxEntries : 0);
    // At most 32767 rows of 32767 * 4 bytes: fits in 32 bits.
    const uint32_t rows = uint32_t(GetRowBytes(h.width, h.bitCount) * uint64_t(height));
    l.imageSize = h.imageSize ? h.imageSize : rows;
    if (h.compression == BMP_RGB && l.imageSize < rows)
        return false;
    layout = l;
    return true;
}

// palette and bits must hold as many bytes as layout announces; there is no length here to check
// them against.
bool Bitmap::SetDIB(const DibLayout& layout, const uint8_t* palette, const uint8_t* bits)
{
    std::vector<uint8_t> entries;
    const uint32_t n = layout.paletteEntries;
    if (n && !palette)
        return false;
    if (layout.paletteEntryBytes == 4) {
        entries.assign(palette, palette + size_t(n) * 4);
    } else {
        // Three-byte entries are widened to the four bytes PaletteColor expects: entry 2 moves
        // from offset 6 to 8, and its fourth byte stays 0.
        entries.assign(size_t(n) * 4, 0);
        for (uint32_t i = 0; i < n; ++i)
            std::memcpy(entries.data() + size_t(i) * 4, palette + size_t(i) * 3, 3);
    }
    // Uncompressed, bytes after the last row mean nothing: keep the rows, which write back
    // the same way.
    const BitmapHeader& h = layout.header;
    const uint64_t rows =
        GetRowBytes(h.width, h.bitCount) * uint64_t(h.height < 0 ? -int64_t(h.height) : h.height);
    const uint32_t size =
        h.compression == BMP_RGB && rows < layout.imageSize ? uint32_t(rows) : layout.imageSize;
    return SetDIB(h, entries.data(), uint32_t(entries.size()), bits, size);
}

bool Bitmap::SetPackedDIB(const uint8_t* data, uint32_t size)
{
    DibLayout layout;
    if (!DecodeInfoHeader(data, size, layout))
        return false;
    const uint64_t header = layout.headerSize;
    const uint64_t palette = layout.GetPaletteBytes();
    // The sum is 64-bit because a headerSize near 2^32 would wrap in 32. It also refuses a long
    // header that DecodeInfoHeader accepted with only its first part present.
    if (header + palette + layout.imageSize > size)
        return false;
    return SetDIB(layout, data + header, data + header + palette);
}

void Bitmap::GetInfoHeader(uint8_t out[DIB_INFO_HEADER_BYTES]) const
{
    std::memset(out, 0, DIB_INFO_HEADER_BYTES);
    if (!m_data)
        return;
    const BitmapHeader& h = m_data->header;
    PutLE(out, DIB_INFO_HEADER_BYTES, 4);
    PutLE(out + 4, uint32_t(h.width), 4);
    PutLE(out + 8, uint32_t(h.height), 4);
    PutLE(out + 12, 1, 2);
    PutLE(out + 14, h.bitCount, 2);
    PutLE(out + 16, h.compression, 4);
    // Run-length data needs its size stated; for uncompressed rows 0 is enough, because
    // DecodeInfoHeader computes it.
    PutLE(out + 20, h.compression != BMP_RGB ? uint32_t(m_data->bits.size()) : 0, 4);
    PutLE(out + 32, uint32_t(m_data->palette.size() / 4), 4);
}

std::vector<uint8_t> Bitmap::GetPackedDIB() const
{
    std::vector<uint8_t> dib;
    if (!m_data)
        return dib;
    // The full info header and four-byte palette entries are written even if the data came in with
    // a core header. A 24-bit picture of 2 x 2 without a palette gives 40 + 2 * 8 = 56 bytes.
    dib.resize(DIB_INFO_HEADER_BYTES);
    GetInfoHeader(dib.data());
    dib.insert(dib.end(), m_data->palette.begin(), m_data->palette.end());
    dib.insert(dib.end(), m_data->bits.begin(), m_data->bits.end());
    return dib;
}
