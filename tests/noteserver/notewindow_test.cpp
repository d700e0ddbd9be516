/*
 * Drives a note window from two sides: typed keys, and frames sent through one end of a socket
 * pair. The results are read back as text, as ink on an off-screen device, and as the frames the
 * window sends. Events have to be processed before typed or sent input is relied on, and the
 * frames are collected while the window still exists.
 */
#include "noteserver/notewindow.h"

#include "toolkit/system/embeddingserver.h"
#include "toolkit/system/metafile.h"
#include "toolkit/system/oleframe.h"
#include "toolkit/win/keycode.h"
#include "toolkit/win/mapmode.h"
#include "toolkit/win/test/testinput.h"
#include "toolkit/win/test/testseam.h"
#include "toolkit/win/virtualdevice.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// Dark pixels of the note's drawing: its text.
int32_t InkPixels(const String& text)
{
    VirtualDevice device;
    EXPECT_TRUE(device.SetOutputSizePixel(Size(160, 80)));
    const Size sizeHmm = device.PixelToLogic(Size(160, 80), MapMode(MAP_100TH_MM));
    NoteWindow::DrawNote(device, text, sizeHmm);
    int32_t ink = 0;
    // Any pixel that is not exactly white counts, so softened glyph edges add to the sum as well.
    for (int32_t y = 0; y < 80; ++y)
        for (int32_t x = 0; x < 160; ++x)
            ink += TestSeam::GetPixel(device, Point(x, y)) != Color(COL_WHITE) ? 1 : 0;
    return ink;
}

TEST(NoteWindow, TakesTypedLinesAndDrawsThem)
{
    NoteWindow window(-1);
    window.WorkWindow::Show();
    TestSeam::ProcessEvents();
    TestInput::Text(window, String("Hi"));
    TestInput::Key(window, KEY_RETURN);
    TestInput::Text(window, String("yo!"));
    TestInput::Key(window, KEY_BACKSPACE);
    EXPECT_EQ(window.GetNote(), String("Hi\nyo"));
    // No ink for an empty note shows that the device starts out white, so the pixels counted next
    // come from the text.
    EXPECT_EQ(InkPixels(String()), 0);
    EXPECT_GT(InkPixels(window.GetNote()), 20);
}

// The server side of a socket pair: requests answered, an update and the close sent.
TEST(NoteWindow, ServesItsNoteOverTheSocket)
{
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    {
        NoteWindow window(fds[1]);
        OleFrame data;
        data.type = OFT_SETDATA;
        data.seq = 5;
        data.texts = {"Native", "Loaded"};
        std::vector<uint8_t> bytes;
        data.Encode(bytes);
        ASSERT_TRUE(OleSendAll(fds[0], bytes, 1000));
        // Waits at most 20 rounds of 5 ms, about 100 ms plus event handling, and stops once text
        // arrives.
        for (int i = 0; i < 20 && window.GetNote().Len() == 0; ++i) {
            TestSeam::ProcessEvents();
            usleep(5000);
        }
        EXPECT_EQ(window.GetNote(), String("Loaded"));
        EXPECT_TRUE(window.Close());
        OleFrameReader reader;
        std::vector<OleFrame> frames;
        OleFrame frame;
        // One receive may bring several frames or part of one, so the reader is drained after
        // each.
        for (int i = 0; i < 50 && frames.size() < 3; ++i) {
            (void)OleReceive(fds[0], reader, 10);
            while (reader.Next(frame))
                frames.push_back(frame);
        }
        ASSERT_EQ(frames.size(), 3u);
        EXPECT_EQ(frames[0].type, OFT_DONE);
        // The answer carries the sequence number of the request it belongs to.
        EXPECT_EQ(frames[0].seq, 5u);
        EXPECT_EQ(frames[1].type, OFT_UPDATE);
        EXPECT_EQ(frames[1].Number(0), 1); // saved
        EXPECT_EQ(frames[1].Text(0), "Loaded");
        std::vector<uint8_t> wmf = frames[1].Bytes(1);
        const HMETAFILE mf = CreateMetaFileFromBytes(wmf.data(), uint32_t(wmf.size()));
        EXPECT_NE(mf, 0);
        (void)DeleteMetaFile(mf);
        EXPECT_EQ(frames[2].type, OFT_CLOSED);
    }
    close(fds[0]);
}

} // namespace
