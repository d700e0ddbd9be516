// BMPs of other programs read by us, and ours read by them, with the same pixels: ImageMagick
// writes 1, 4, 8 and 24 bits and RLE8 (it writes no RLE4, so an RLE4 file of ours is decoded
// by it and by us); Qt's image reader reads every BMP we write.
#include "objects/bmpfile.h"
#include "tests/peertool.h"
#include "toolkit/tools/stream.h"
#include "toolkit/win/bitmap.h"
#include "toolkit/win/test/testseam.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// At 24 bits a row is 39 bytes padded to 40, at 8 bits 13 padded to 16, at 4 bits 7 padded to 8,
// and at 1 bit 2 padded to 4.
constexpr int32_t W = 13; // odd: rows are padded
constexpr int32_t H = 7;

// Prefers the magick command and falls back to convert. An empty result makes the tests skip.
std::string ImageMagick()
{
    const std::string magick = peertool::Find("magick");
    return magick.empty() ? peertool::Find("convert") : magick;
}

// A W x H picture of count colours (0xRRGGBB), rows from the top.
std::vector<uint32_t> Picture(int count)
{
    // Two colours are plain black and white, so a bilevel conversion keeps them exactly. Otherwise
    // each channel steps by its own factor modulo 256: colour 1 is 53, 97, 244, which is 0x3561F4.
    std::vector<uint32_t> colours;
    for (int i = 0; i < count; ++i)
        colours.push_back(count == 2 ? (i ? 0xFFFFFFu : 0u)
                                     : uint32_t((i * 53 % 256) << 16 | (i * 97 % 256) << 8 |
                                                (255 - i * 11 % 256)));
    std::vector<uint32_t> rgb;
    // The index mixes x and y so that rows differ: with 5 colours, pixel (2, 1) takes (6 + 5 + 2)
    // % 5 = 3. With 40 colours the first two rows already use 20, too many for a 4-bit table.
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x)
            rgb.push_back(colours[size_t((x * 3 + y * 5 + x * y) % count)]);
    return rgb;
}

bool WritePpm(const std::string& path, const std::vector<uint32_t>& rgb)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << W << " " << H << "\n255\n";
    for (uint32_t c : rgb) {
        const char px[3] = {char(c >> 16), char(c >> 8), char(c)};
        out.write(px, 3);
    }
    return bool(out);
}

// The iterators read the buffer directly and leave the stream state alone, so a file that did not
// open still gives false, with bytes empty.
bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return bool(in) || in.eof();
}

// Rows run from the top, as in Picture and in a PPM, so the vectors compare directly.
std::vector<uint32_t> Pixels(const Bitmap& bmp)
{
    std::vector<uint32_t> rgb;
    const Size s = bmp.GetSizePixel();
    for (int32_t y = 0; y < s.Height(); ++y)
        for (int32_t x = 0; x < s.Width(); ++x)
            rgb.push_back(bmp.GetPixelRgb(x, y));
    return rgb;
}

// Writes the bitmap as a BMP file and reads it with Qt's image reader.
void ExpectQtReadsTheSame(const Bitmap& bmp, const std::string& path, const char* what)
{
    MemoryStream out;
    WriteBmp(out, bmp);
    // A failed ASSERT leaves only this helper; the calling test carries on with its next step.
    ASSERT_TRUE(out.IsOk()) << what;
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(out.GetData().data(), 1, out.GetData().size(), f);
    // Closing flushes the buffered bytes, which must be in the file before Qt opens it.
    std::fclose(f);
    Size size;
    std::vector<uint32_t> rgb;
    ASSERT_TRUE(TestSeam::DecodeImageFile(String(path.c_str()), size, rgb)) << what;
    EXPECT_EQ(size, bmp.GetSizePixel()) << what;
    EXPECT_EQ(rgb, Pixels(bmp)) << what;
}

} // namespace

TEST(BmpPeer, ImageMagickFilesReadWithTheSamePixels)
{
    const std::string im = ImageMagick();
    if (im.empty())
        GTEST_SKIP() << "ImageMagick is not installed";
    struct Case
    {
        const char* what;
        int colours;
        const char* options;
        uint16_t bits;
        uint32_t compression;
    };
    // The options end in the output format prefix, which the shell joins to the quoted path that
    // follows: BMP3:'.../magick.bmp'.
    const Case cases[] = {
        {"1 bit", 2, "-type bilevel -compress none BMP3:", 1, BMP_RGB},
        {"4 bits", 5, "-type palette -compress none BMP3:", 4, BMP_RGB},
        {"8 bits", 40, "-type palette -compress none BMP3:", 8, BMP_RGB},
        {"24 bits", 40, "-type truecolor -compress none BMP3:", 24, BMP_RGB},
        {"RLE8", 40, "-type palette -compress RLE BMP3:", 8, BMP_RLE8},
        {"24 bits, version 5 header", 40, "-type truecolor -compress none BMP:", 24, BMP_RGB},
    };
    peertool::TempDir dir;
    for (const Case& c : cases) {
        const std::vector<uint32_t> source = Picture(c.colours);
        const std::string ppm = dir.File("source.ppm"), bmpPath = dir.File("magick.bmp");
        ASSERT_TRUE(WritePpm(ppm, source));
        ASSERT_TRUE(
            peertool::Run("'" + im + "' '" + ppm + "' " + c.options + "'" + bmpPath + "' 2>&1"))
            << c.what;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ReadFile(bmpPath, bytes)) << c.what;
        MemoryStream in(bytes);
        Bitmap bmp;
        ReadBmp(in, bmp);
        ASSERT_TRUE(in.IsOk()) << c.what;
        // Depth and compression are checked first because ImageMagick chooses the final encoding;
        // matching pixels alone would not show that the intended format was read.
        EXPECT_EQ(bmp.GetBitCount(), c.bits) << c.what;
        EXPECT_EQ(bmp.GetHeader().compression, c.compression) << c.what;
        EXPECT_EQ(Pixels(bmp), source) << c.what;
        // The bitmap just read goes out through our writer, so every case tests both directions.
        ExpectQtReadsTheSame(bmp, dir.File("ours.bmp"), c.what);
    }
}

TEST(BmpPeer, ImageMagickDecodesOurRle4AsWeDo)
{
    const std::string im = ImageMagick();
    if (im.empty())
        GTEST_SKIP() << "ImageMagick is not installed";
    // 5 x 3, 4 bits, RLE4: runs, an absolute run with its padding, end of line, end of bitmap.
    BitmapHeader h;
    h.width = 5;
    h.height = 3;
    h.bitCount = 4;
    h.compression = BMP_RLE4;
    std::vector<uint8_t> palette;
    const uint32_t colours[4] = {0x000000, 0xFF0000, 0x00A000, 0x2040FF};
    // Table entries are blue, green, red, zero: 0x2040FF is stored as FF 40 20 00.
    for (uint32_t c : colours)
        palette.insert(palette.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 0});
    // The bottom row comes first. A run alternates the two nibbles of its byte, so 5, 0x12 gives 1
    // 2 1 2 1. The absolute run of five needs three bytes, the last nibble unused, and a fourth to
    // reach an even length.
    const std::vector<uint8_t> bits = {5, 0x12, 0,    0,                   // 1 2 1 2 1
                                       0, 5,    0x31, 0x23, 0x10, 0, 0, 0, // 3 1 2 3 1, padded
                                       2, 0x33, 3,    0x02, 0,    1};      // 3 3 0 2 0
    Bitmap bmp;
    ASSERT_TRUE(bmp.SetDIB(h, palette.data(), uint32_t(palette.size()), bits.data(),
                           uint32_t(bits.size())));
    peertool::TempDir dir;
    const std::string path = dir.File("rle4.bmp");
    MemoryStream out;
    WriteBmp(out, bmp);
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(out.GetData().data(), 1, out.GetData().size(), f);
    std::fclose(f);
    std::string ppm;
    // Depth 8 gives one byte per channel, as the loop below expects. Error output is not merged in
    // here, since it would mix with the image bytes.
    ASSERT_TRUE(peertool::Run("'" + im + "' '" + path + "' -depth 8 ppm:-", &ppm));
    std::istringstream in(ppm);
    std::string magic;
    int w = 0, hgt = 0, max = 0;
    in >> magic >> w >> hgt >> max;
    // Exactly one whitespace byte separates the header from the pixels. Skipping more could
    // swallow a pixel byte that happens to equal a space or newline.
    in.get();
    ASSERT_EQ(magic, "P6");
    ASSERT_EQ(w, 5);
    ASSERT_EQ(hgt, 3);
    std::vector<uint32_t> theirs;
    for (int i = 0; i < w * hgt; ++i) {
        unsigned char px[3] = {};
        in.read(reinterpret_cast<char*>(px), 3);
        theirs.push_back(uint32_t(px[0]) << 16 | px[1] << 8 | px[2]);
    }
    const std::vector<uint32_t> ours = Pixels(bmp);
    EXPECT_EQ(ours, theirs);
    // Fixed values catch the case where both decoders agree on a wrong picture. Index 10 is the
    // start of the third row, 2 * 5.
    EXPECT_EQ(ours[0], 0x2040FFu);  // top row: 3 3 0 2 0
    EXPECT_EQ(ours[10], 0xFF0000u); // bottom row: 1 2 1 2 1
    ExpectQtReadsTheSame(bmp, dir.File("again.bmp"), "RLE4");
}
