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
    mutable QImage image; // decoded on first use
};

namespace {

const BitmapHeader EMPTY_HEADER;
const std::vector<uint8_t> EMPTY_BYTES;

bool IsValidDepth(uint16_t bitCount)
{
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
           bitCount == 32;
}

QRgb PaletteColor(const std::vector<uint8_t>& palette, uint32_t index)
{
    if (uint64_t(index) * 4 + 3 >= palette.size())
        return qRgb(0, 0, 0);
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
            out[x] = PaletteColor(d.palette, (row[x / 8] >> (7 - x % 8)) & 1);
            break;
        case 4:
            out[x] = PaletteColor(d.palette, (row[x / 2] >> (x % 2 ? 0 : 4)) & 15);
            break;
        case 8:
            out[x] = PaletteColor(d.palette, row[x]);
            break;
        case 16: {
            const uint16_t v = uint16_t(row[2 * x] | (row[2 * x + 1] << 8));
            out[x] =
                qRgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
            break;
        }
        case 24:
            out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
            break;
        default:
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
            x += b[i];
            y += b[i + 1];
            i += 2;
        } else { // absolute run of value pixels, padded to 16 bits
            const size_t bytes = four ? (value + 1u) / 2 : value;
            if (bytes > b.size() - i)
                break;
            for (int k = 0; k < value; ++k)
                put(four ? (k % 2 ? b[i + k / 2] & 15 : b[i + k / 2] >> 4) : b[i + k]);
            i += bytes + (bytes & 1);
        }
    }
}

QImage Decode(const Bitmap::Data& d)
{
    const int32_t w = d.header.width;
    const int32_t h = d.header.height < 0 ? -d.header.height : d.header.height;
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.fill(qRgb(0, 0, 0));
    if (d.header.compression != BMP_RGB) {
        DecodeRle(d, image);
        return image;
    }
    const uint64_t rowBytes = Bitmap::GetRowBytes(w, d.header.bitCount);
    for (int32_t row = 0; row < h; ++row) {
        // Checked in SetDIB: every row lies inside the bits.
        const uint8_t* src = d.bits.data() + rowBytes * uint64_t(row);
        const int32_t y = d.header.height < 0 ? row : h - 1 - row;
        DecodeRow(d, src, reinterpret_cast<QRgb*>(image.scanLine(y)));
    }
    return image;
}

} // namespace

Bitmap::Bitmap(const ResId& id)
{
    const ResBitmap* res = FindResBitmap(id.GetId());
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
        uint8_t* row = bits.data() + rowBytes * (res->height - 1 - y);
        for (uint16_t x = 0; x < res->width; ++x) {
            const char c = res->pixels[size_t(y) * res->width + x];
            const uint8_t v = uint8_t(
                c >= 'A' && c <= 'F'
                    ? c - 'A' + 10
                    : (c >= 'a' && c <= 'f' ? c - 'a' + 10 : (c >= '0' && c <= '9' ? c - '0' : 0)));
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
    return (uint64_t(width) * bitCount + 31) / 32 * 4;
}

bool Bitmap::SetDIB(const BitmapHeader& header, const uint8_t* palette, uint32_t paletteBytes,
                    const uint8_t* bits, uint32_t bitsBytes)
{
    const int64_t height = header.height < 0 ? -int64_t(header.height) : header.height;
    if (header.width < 1 || header.width > 32767 || height < 1 || height > 32767 ||
        !IsValidDepth(header.bitCount))
        return false;
    if (header.compression == BMP_RLE8   ? header.bitCount != 8
        : header.compression == BMP_RLE4 ? header.bitCount != 4
                                         : header.compression != BMP_RGB)
        return false;
    const uint32_t maxEntries = header.bitCount <= 8 ? (1u << header.bitCount) : 256u;
    if (paletteBytes % 4 != 0 || paletteBytes / 4 > maxEntries || (paletteBytes && !palette))
        return false;
    if (!bits || bitsBytes == 0)
        return false;
    if (header.compression == BMP_RGB &&
        GetRowBytes(header.width, header.bitCount) * uint64_t(height) > bitsBytes)
        return false;
    auto* data = new (std::nothrow) Data;
    if (!data)
        return false;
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
    if (!image.valid(x, y))
        return 0;
    return image.pixel(x, y) & 0xFFFFFFu;
}

QImage QtBridge::ToQImage(const Bitmap& bitmap)
{
    if (!bitmap.m_data)
        return QImage();
    const Bitmap::Data& d = *bitmap.m_data;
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
    return std::memcmp(&x, &y, sizeof(BitmapHeader)) == 0 &&
           a.m_data->palette == b.m_data->palette && a.m_data->bits == b.m_data->bits;
}
