/*
 * Checks the stored form of an embedded object at its byte offsets, and that reading it back
 * re-creates the object at the scripted server. The form is a 36-byte header, the two names with
 * their closing zeros, a native part and a picture part; the header announces the length of each
 * name and part. Tests write an object, some then change or cut the bytes, and read them into a
 * fresh object. The last test checks instead what Insert and DoVerb refuse.
 */
#include "objects/oleobject.h"

#include "objects/picture.h"
#include "olefixture.h"
#include "toolkit/system/sysdepen.h"
#include "toolkit/tools/stream.h"
#include "toolkit/win/gdimetafile.h"
#include "toolkit/win/mapmode.h"

namespace {

// The smallest metafile: its header and the end record.
const std::vector<uint8_t> TINY_WMF = {1, 0, 9, 0, 0, 3, 12, 0, 0, 0, 0, 0,
                                       3, 0, 0, 0, 0, 0, 3,  0, 0, 0, 0, 0};

// An object "Object" of class "TestSrv", 100 x 100 pixels at 96 dpi, nothing else.
const std::vector<uint8_t> EMPTY_OBJECT = {
    0x24, 0x00, 0x00, 0x00, 0x64, 0x6d, 0x4f, 0x53, 0x02, 0x00, 0x00, 0x00, 0x56,
    0x0a, 0x00, 0x00, 0x56, 0x0a, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x08, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 'O',  'b',  'j',
    'e',  'c',  't',  0x00, 'T',  'e',  's',  't',  'S',  'r',  'v',  0x00};

std::vector<uint8_t> Write(const OleObject& object)
{
    MemoryStream out;
    EXPECT_TRUE(WriteOleObject(out, object).IsOk());
    return out.GetData();
}

// Widens each byte to 32 unsigned bits before shifting, so the top byte cannot overflow a signed
// int.
int32_t I32At(const std::vector<uint8_t>& bytes, size_t at)
{
    return int32_t(uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 |
                   uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 3]) << 24);
}

// Overwrites four bytes in place, low byte first; they must exist, as the vector does not grow.
void PutI32(std::vector<uint8_t>& bytes, size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
}

class OleObjectTest : public OleFixture
{
protected:
    static void Name(OleObject& object, const char* objectName, const char* className)
    {
        (void)object.SetObjectName(String(objectName));
        (void)object.SetClassName(String(className));
    }
    // A picture as a document gives it back: a metafile in thousandths of an inch.
    static GDIMetaFile* TinyPicture()
    {
        auto* picture = new GDIMetaFile;
        Sysdepen::SethMetaFile(*picture,
                               CreateMetaFileFromBytes(TINY_WMF.data(), uint32_t(TINY_WMF.size())));
        picture->ChangePrefMapMode(MapMode(MAP_1000TH_INCH));
        picture->ChangePrefSize(Size(1000, 500));
        return picture;
    }
};

TEST_F(OleObjectTest, AnObjectWithoutDataIsItsHeaderAndNamesAndReadsBackEmpty)
{
    OleObject object;
    Name(object, "Object", "TestSrv");
    (void)object.SetSize(Size(2646, 2646));
    const std::vector<uint8_t> bytes = Write(object);
    // 100 pixels at 96 dpi are 100 * 2540 / 96 = 2645.8 hundredths of a mm, rounded to 2646.
    EXPECT_EQ(bytes, EMPTY_OBJECT);

    // What follows the object is still read: the object is empty, not damage.
    std::vector<uint8_t> withMore = bytes;
    withMore.push_back(0x5A);
    MemoryStream in(withMore);
    OleObject back;
    ASSERT_TRUE(ReadOleObject(in, back).IsOk());
    EXPECT_EQ(in.Tell(), bytes.size());
    EXPECT_EQ(back.GetObjectName(), String("Object"));
    EXPECT_EQ(back.GetClassName(), String("TestSrv"));
    EXPECT_EQ(back.GetSize(), Size(2646, 2646));
    EXPECT_TRUE(back.GetItem().IsEmpty());
    // Without native data or picture there is nothing to re-create, so the server is not asked.
    EXPECT_TRUE(server.GetCalls().empty());
    EXPECT_EQ(Write(back), EMPTY_OBJECT);
}

TEST_F(OleObjectTest, NativeDataAndPictureReCreateTheObjectAndWriteTheSameBytes)
{
    OleObject object;
    Name(object, "Object", "TestSrv");
    object.GetItem().SetNativeData(Native({1, 2, 3}));
    object.GetItem().SetPicture(TinyPicture());
    (void)object.SetSize(Size(2540, -1270));
    const std::vector<uint8_t> bytes = Write(object);
    // Header and names take 36 + 7 + 8 = 51 bytes, the native part 4 + 3 = 7, and the metafile's
    // placeable header 22.
    ASSERT_GT(bytes.size(), 51u + 7u + PictureHeader::SIZE + 22u);
    EXPECT_EQ(I32At(bytes, 12), 2540);
    EXPECT_EQ(I32At(bytes, 16), -1270); // written sign-extended
    EXPECT_EQ(I32At(bytes, 28), 7);
    // The picture's length covers all that follows the native part.
    EXPECT_EQ(I32At(bytes, 32), int32_t(bytes.size() - 51 - 7));
    // The native part carries its own length before its data, so the header announces 7 for three
    // bytes.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 51, bytes.begin() + 58),
              (std::vector<uint8_t>{3, 0, 0, 0, 1, 2, 3}));
    EXPECT_EQ(I32At(bytes, 58), PK_SYSMETAFILE);
    // The picture part starts at 58 with its kind and then its data length, here 22 + 24 = 46.
    EXPECT_EQ(I32At(bytes, 62), 22 + int32_t(TINY_WMF.size()));
    // The metafile is kept as it came, after its placeable header.
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - long(TINY_WMF.size()), bytes.end()), TINY_WMF);

    MemoryStream in(bytes);
    OleObject back;
    ASSERT_TRUE(ReadOleObject(in, back).IsOk());
    const std::vector<ScriptedCall>& calls = server.GetCalls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].request.type, ORQ_CREATE);
    EXPECT_FALSE(calls[0].request.visible);
    EXPECT_EQ(calls[0].request.objectName, "Object");
    EXPECT_EQ(calls[1].request.format, "Native");
    EXPECT_EQ(calls[1].request.data, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(back.GetItem().IsEmpty());
    // The size comes from the picture, 1000 x 500 thousandths of an inch, and not from the header,
    // whose height is -1270. The sign has to be set again before the bytes can match.
    EXPECT_EQ(back.GetSize(), Size(2540, 1270));
    (void)back.SetSize(Size(2540, -1270));
    EXPECT_EQ(Write(back), bytes);
}

TEST_F(OleObjectTest, DamagedStreamsFailAndLeaveTheObjectReleased)
{
    OleObject source;
    Name(source, "Object", "TestSrv");
    source.GetItem().SetNativeData(Native({1, 2, 3}));
    const std::vector<uint8_t> good = Write(source);
    struct Case
    {
        const char* name;
        size_t at; // an i32 to change, or the size to cut to
        int32_t value;
        bool cut;
        // Whether the stored object name has replaced the old one when the damage is found. Damage
        // in the class name counts as true, since the object name is read before it.
        bool namesRead;
    };
    // The undamaged stream has 58 bytes: 51 for header and names and 7 for the native part. An
    // announced 70 therefore runs past the end, 5 cannot hold the length and three bytes, and any
    // picture length above 0 has no data behind it. Cutting to 56 leaves the native length and one
    // byte of the three.
    const Case cases[] = {
        {"header length", 0, 35, false, false},
        {"magic", 4, 0x534F6D65, false, false},
        {"version 3", 8, 3, false, false},
        {"version 0x10002", 8, 0x00010002, false, false},
        {"object name of 0 bytes", 20, 0, false, false},
        {"object name of 129 bytes", 20, 129, false, false},
        {"class name beyond the stream", 24, 100, false, true},
        {"native part beyond the stream", 28, 70, false, true},
        {"native part shorter than its data", 28, 5, false, true},
        {"picture beyond the stream", 32, 10, false, true},
        {"cut in the header", 20, 0, true, false},
        {"cut in the native data", 56, 0, true, true},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        if (c.cut)
            bytes.resize(c.at);
        else
            PutI32(bytes, c.at, c.value);
        MemoryStream in(bytes);
        OleObject object;
        (void)object.SetObjectName(String("GridlyObject"));
        EXPECT_FALSE(ReadOleObject(in, object).IsOk()) << c.name;
        EXPECT_EQ(object.GetItem().GetNativeData(), nullptr) << c.name;
        EXPECT_EQ(object.GetItem().GetPicture(), nullptr) << c.name;
        EXPECT_TRUE(object.GetItem().IsEmpty()) << c.name;
        EXPECT_EQ(object.GetObjectName(), String(c.namesRead ? "Object" : "GridlyObject"))
            << c.name;
        if (c.at == 0) {
            // A wrong header length leaves the input at 0, not at 4 behind the value.
            EXPECT_EQ(in.Tell(), 0u) << c.name; // nothing read past the first value
        }
    }
}

TEST_F(OleObjectTest, PartsAreLeftByTheirAnnouncedLengthsAndNamesGetTheirNul)
{
    OleObject source;
    Name(source, "Object", "TestSrv");
    source.GetItem().SetNativeData(Native({1, 2, 3}));
    std::vector<uint8_t> bytes = Write(source);
    // A name stored without its NUL, a native part with room to spare, a picture part of
    // bytes no reader needs.
    bytes[42] = 'X';
    // Byte 42, at 36 + 6, was the closing zero of the object name; the reader must put a zero
    // there itself. The native part now announces 9 bytes, 7 in use and the two inserted behind
    // them at 58.
    PutI32(bytes, 28, 9);
    bytes.insert(bytes.begin() + 58, {0xEE, 0xEE});
    const std::vector<uint8_t> trailer = {0xAB, 0xCD};
    bytes.push_back(0x77);
    // With a picture length of 0, the 0x77 just added belongs to no part and stays unread like the
    // trailer.
    PutI32(bytes, 32, 0);
    bytes.insert(bytes.end(), trailer.begin(), trailer.end());
    MemoryStream in(bytes);
    OleObject object;
    ASSERT_TRUE(ReadOleObject(in, object).IsOk());
    EXPECT_EQ(object.GetObjectName(), String("Object"));
    // Reading ends at 60, so the two spare native bytes were skipped by the announced length.
    EXPECT_EQ(in.Tell(), 36u + 7u + 8u + 9u);
    // Without picture, the header's size stays.
    EXPECT_EQ(object.GetSize(), Size(0, 0));
    EXPECT_EQ(object.GetItem().GetPicture(), nullptr);
}

TEST_F(OleObjectTest, AZeroSizeNativeBlockWritesNoNativePart)
{
    OleObject object;
    Name(object, "Object", "TestSrv");
    (void)object.SetSize(Size(2646, 2646));
    // The stream exists but has size 0; not even its length may be written, or the bytes would
    // differ from an object without data.
    object.GetItem().SetNativeData(new MemBlockStream);
    EXPECT_EQ(Write(object), EMPTY_OBJECT);
}

TEST_F(OleObjectTest, InsertAndVerbRefuseWhatCannotBeDoneNow)
{
    RecordingObject object;
    (void)object.SetClassName(String("TestSrv"));
    object.Insert(String("New Object"));
    server.SendChanged({1}, ScriptedServer::RedPicture(), 100, 100);
    // Closing matters: the item now holds data but is not open, so the second Insert is refused
    // with OE_EXISTS rather than OE_ACTIVE.
    server.SendClosed();
    Pump();
    ASSERT_NE(object.GetItem().GetNativeData(), nullptr);
    // Forgets the requests of the first insert, so the empty list below proves that both refusals
    // came before anything was sent.
    server.ClearCalls();
    object.Insert(String("New Object"));
    (void)object.SetClassName(String());
    object.DoVerb(0);
    Pump();
    EXPECT_EQ(object.Errors(), (std::vector<OleError>{OE_EXISTS, OE_NO_SERVER}));
    EXPECT_TRUE(server.GetCalls().empty());
}

} // namespace
