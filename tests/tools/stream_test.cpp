/*
 * Runs one fixed sequence of values through memory, fault-injecting and file streams, and compares
 * the bytes with a single golden array. WriteSample, SAMPLE and ExpectSample describe the same
 * sequence, so a change to one needs the same change in the other two. The remaining tests look at
 * failure: the first error sticks until ResetError, a failed read leaves its output variable
 * alone, and a failed write keeps the bytes before the fault. File tests work in a temporary
 * directory and read results back through the standard library, so FileStream is not checked
 * against itself.
 */
#include "toolkit/tools/stream.h"

#include "toolkit/tools/direntry.h"
#include "toolkit/tools/test/faultstream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

using Bytes = std::vector<uint8_t>;

namespace {

// A fresh directory under the temp dir, removed with its files at the end.
class TempDir
{
public:
    // mkdtemp replaces the six X characters in place, which is why it gets the string's own
    // writable buffer. When it fails the path stays empty, and tests must ask IsOk before they use
    // File.
    TempDir()
    {
        std::string pattern = DirEntry::GetTempDir().GetSystemPath() + "/tktools_XXXXXX";
        m_path = mkdtemp(pattern.data()) ? pattern : "";
    }
    ~TempDir()
    {
        // Without this test a failed constructor would lead to an rm -rf on an empty name.
        if (!m_path.empty())
            std::system(("rm -rf '" + m_path + "'").c_str());
    }
    String File(const char* name) const { return String((m_path + "/" + name).c_str()); }
    bool IsOk() const { return !m_path.empty(); }

private:
    std::string m_path;
};

// A file that cannot be opened gives an empty result, the same as an empty file.
Bytes ReadFile(const String& path)
{
    std::ifstream in(path.GetStr(), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ASSERT_TRUE leaves only this function when it fails. The calling test goes on, and its own
// comparison of the bytes then fails too.
void WriteSample(Stream& s)
{
    ASSERT_TRUE(s.WriteU8(0x81));
    ASSERT_TRUE(s.WriteI8(-2));
    ASSERT_TRUE(s.WriteU16(0x1234));
    ASSERT_TRUE(s.WriteI16(-2));
    ASSERT_TRUE(s.WriteU32(0x89ABCDEF));
    ASSERT_TRUE(s.WriteI32(-100000));
    ASSERT_TRUE(s.WriteDouble(1.0));
    ASSERT_TRUE(s.WriteCString(String("ab")));
}

// The sizes are 1 + 1 + 2 + 2 + 4 + 4 + 8 bytes and three for the terminated text, 25 in all. The
// low byte comes first, so 0x1234 is stored as 0x34, 0x12.
const Bytes SAMPLE = {0x81, 0xFE, 0x34, 0x12, 0xFE, 0xFF, 0xEF, 0xCD, 0xAB, 0x89, 0x60, 0x79, 0xFE,
                      0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F, 'a',  'b',  0x00};

void ExpectSample(Stream& s)
{
    uint8_t u8;
    int8_t i8;
    uint16_t u16;
    int16_t i16;
    uint32_t u32;
    int32_t i32;
    double d;
    String text;
    // The reads run from left to right and stop at the first failure. The assertion then returns
    // before any variable that was never filled is compared.
    ASSERT_TRUE(s.ReadU8(u8) && s.ReadI8(i8) && s.ReadU16(u16) && s.ReadI16(i16) &&
                s.ReadU32(u32) && s.ReadI32(i32) && s.ReadDouble(d) && s.ReadCString(text, 10));
    EXPECT_EQ(u8, 0x81);
    EXPECT_EQ(i8, -2);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(u32, 0x89ABCDEFu);
    EXPECT_EQ(i32, -100000);
    EXPECT_EQ(d, 1.0);
    EXPECT_EQ(text, String("ab"));
}

} // namespace

TEST(MemoryStream, WritesLittleEndianGoldenBytes)
{
    MemoryStream out;
    WriteSample(out);
    EXPECT_EQ(out.GetData(), SAMPLE);
    EXPECT_EQ(out.Tell(), SAMPLE.size());
    MemoryStream in(SAMPLE);
    ExpectSample(in);
    EXPECT_TRUE(in.IsOk());
}

TEST(MemoryStream, ReadPastTheEndIsStickyAndLeavesTheOutput)
{
    MemoryStream in(Bytes{0x01, 0x02, 0x03});
    uint16_t u16 = 0;
    ASSERT_TRUE(in.ReadU16(u16));
    uint32_t u32 = 0xDEADBEEF;
    // Four bytes are wanted and one is left, so nothing is delivered, not even a part of the
    // value.
    EXPECT_FALSE(in.ReadU32(u32));
    EXPECT_EQ(u32, 0xDEADBEEFu);
    EXPECT_TRUE(in.IsEof());
    uint8_t u8 = 0x55;
    EXPECT_FALSE(in.ReadU8(u8)); // sticky, although one byte is left
    EXPECT_EQ(u8, 0x55);
    EXPECT_FALSE(in.WriteU8(1));
    in.ResetError();
    // The position is set explicitly, so the test does not rely on where the failed read left it.
    ASSERT_TRUE(in.Seek(2));
    EXPECT_TRUE(in.ReadU8(u8));
    EXPECT_EQ(u8, 0x03);
    double d = 2.5;
    EXPECT_FALSE(in.ReadDouble(d));
    EXPECT_EQ(d, 2.5);
}

TEST(MemoryStream, CStringNeedsItsTerminator)
{
    const char raw[] = {'a', 'b', 'c', 'd', 0};
    String s("old");
    // The limit counts characters without the terminator: "abcd" fails with a limit of 3 and
    // passes with 4.
    MemoryStream tooLong(raw, sizeof(raw));
    EXPECT_FALSE(tooLong.ReadCString(s, 3));
    EXPECT_EQ(s, String("old"));
    EXPECT_EQ(tooLong.GetError(), SE_READ);
    MemoryStream exact(raw, sizeof(raw));
    EXPECT_TRUE(exact.ReadCString(s, 4));
    EXPECT_EQ(s, String("abcd"));
    // Here the data ends before the limit does, which counts as end of file and not as a text that
    // is too long.
    MemoryStream unterminated(raw, 4);
    EXPECT_FALSE(unterminated.ReadCString(s, 100));
    EXPECT_TRUE(unterminated.IsEof());
    EXPECT_EQ(s, String("abcd"));
}

TEST(MemoryStream, SeekPastTheEndThenWriteFillsWithZeros)
{
    MemoryStream s;
    // Seeking beyond the end succeeds by itself; the gap at 0 to 2 is filled by the write that
    // follows.
    ASSERT_TRUE(s.Seek(3));
    ASSERT_TRUE(s.WriteU8(9));
    EXPECT_EQ(s.GetData(), (Bytes{0, 0, 0, 9}));
    ASSERT_TRUE(s.Seek(1));
    ASSERT_TRUE(s.WriteU8(7));
    EXPECT_EQ(s.GetData(), (Bytes{0, 7, 0, 9}));
    EXPECT_EQ(s.GetSize(), 4u);
    // Taking the data hands over the buffer and leaves the stream empty.
    EXPECT_EQ(s.TakeData().size(), 4u);
    EXPECT_EQ(s.GetSize(), 0u);
}

TEST(FaultStream, FailsWritesAtTheGivenByte)
{
    // Every fault position inside the sample: the bytes before it are written, the rest not.
    for (uint64_t n = 0; n < SAMPLE.size(); ++n) {
        SCOPED_TRACE(n);
        for (bool full : {false, true}) {
            FaultStream::Options options;
            (full ? options.fullAt : options.failWriteAt) = n;
            FaultStream s(options);
            const bool ok = s.WriteU8(0x81) && s.WriteI8(-2) && s.WriteU16(0x1234) &&
                            s.WriteI16(-2) && s.WriteU32(0x89ABCDEF) && s.WriteI32(-100000) &&
                            s.WriteDouble(1.0) && s.WriteCString(String("ab"));
            EXPECT_FALSE(ok);
            EXPECT_EQ(s.GetError(), full ? SE_FULL : SE_WRITE);
            // A fault can split a value: with n = 3 the stream holds 0x81, 0xFE and 0x34, the
            // first half of 0x1234.
            EXPECT_EQ(s.GetData(), Bytes(SAMPLE.begin(), SAMPLE.begin() + n));
            EXPECT_FALSE(s.WriteU8(0)); // sticky
        }
    }
    FaultStream whole(FaultStream::Options{});
    WriteSample(whole);
    EXPECT_EQ(whole.GetData(), SAMPLE);
    FaultStream::Options flushFails;
    flushFails.failFlush = true;
    FaultStream f(flushFails);
    EXPECT_FALSE(f.Flush());
    EXPECT_EQ(f.GetError(), SE_WRITE);
}

TEST(FaultStream, ShortReadsStillDeliverWholeValues)
{
    // Even the largest chunk, 7, is shorter than the 8-byte double, so that value has to be put
    // together from several reads in each round.
    for (size_t chunk : {1, 2, 3, 7}) {
        SCOPED_TRACE(chunk);
        FaultStream::Options options;
        options.readChunk = chunk;
        FaultStream s(SAMPLE, options);
        ExpectSample(s);
        uint8_t extra;
        EXPECT_FALSE(s.ReadU8(extra));
        EXPECT_TRUE(s.IsEof());
    }
    FaultStream::Options options;
    // ReadU32 uses bytes 0 to 3. ReadU16 then needs bytes 4 and 5 and meets the fault on its
    // second byte, yet u16 must stay whole.
    options.failReadAt = 5;
    FaultStream s(SAMPLE, options);
    uint32_t u32 = 0;
    ASSERT_TRUE(s.ReadU32(u32));
    uint16_t u16 = 0xAAAA;
    EXPECT_FALSE(s.ReadU16(u16));
    EXPECT_EQ(s.GetError(), SE_READ);
    EXPECT_EQ(u16, 0xAAAA);
}

TEST(FileStream, RoundTripsAndNeverCreatesOnRead)
{
    TempDir dir;
    ASSERT_TRUE(dir.IsOk());
    const String path = dir.File("data.bin");
    FileStream in;
    EXPECT_FALSE(in.OpenRead(path)); // missing: no file appears
    EXPECT_EQ(in.GetError(), SE_OPEN);
    EXPECT_FALSE(DirEntry(path).Exists());

    FileStream out;
    ASSERT_TRUE(out.OpenWrite(path));
    WriteSample(out);
    EXPECT_EQ(out.GetSize(), SAMPLE.size());
    uint8_t byte;
    EXPECT_FALSE(out.ReadU8(byte)); // written files are not read
    // The refused read has left a sticky error, which is cleared before Close is expected to
    // succeed.
    out.ResetError();
    ASSERT_TRUE(out.Close());
    EXPECT_FALSE(out.IsOpen());
    EXPECT_EQ(ReadFile(path), SAMPLE);

    ASSERT_TRUE(in.OpenRead(path));
    EXPECT_EQ(in.GetSize(), SAMPLE.size());
    ExpectSample(in);
    EXPECT_FALSE(in.ReadU8(byte));
    EXPECT_TRUE(in.IsEof());
    EXPECT_FALSE(in.WriteU8(1));
    ASSERT_TRUE(in.Close());
    EXPECT_EQ(ReadFile(path), SAMPLE); // reading changed nothing

    ASSERT_TRUE(out.OpenWrite(path)); // truncates
    ASSERT_TRUE(out.Close());
    EXPECT_TRUE(ReadFile(path).empty());
    // An empty name leaves the directory's own path with a slash at the end.
    EXPECT_FALSE(in.OpenRead(String(dir.File("")))); // a directory is not a file
}

TEST(FileStream, FullDiskIsReported)
{
    // On Linux, writes to this device fail as if the disk had no space left. Systems without it
    // skip the test.
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    FileStream out;
    ASSERT_TRUE(out.OpenWrite(String("/dev/full")));
    const std::vector<uint8_t> block(1 << 16, 0xAB);
    // The first write may only fill the buffer; then the flush in Close must fail.
    const bool written = out.WriteBytes(block.data(), block.size());
    // Close runs even after a failed write, and the error must still be readable once the file is
    // closed.
    const bool closed = out.Close();
    EXPECT_FALSE(written && closed);
    EXPECT_EQ(out.GetError(), SE_FULL);
}
