// Replays the picture fuzz targets' corpora through the readers, the players and the round
// trips.
#include "tests/fuzz/corpusreplay.h"
#include "tests/fuzz/fuzzobject.h"
#include "tests/fuzz/fuzzpicture.h"

#include <gtest/gtest.h>

using corpusreplay::Replay;

TEST(PictureCorpus, BmpReaderReplaysItsCorpus)
{
    Replay("bmp_fuzz", fuzzpicture::RunBmpInput);
}

TEST(PictureCorpus, PlaceableReaderAndPlayerReplayTheirCorpus)
{
    Replay("placeable_fuzz", fuzzpicture::RunPlaceableInput);
}

TEST(PictureCorpus, RecordedDrawingReaderReplaysItsCorpus)
{
    Replay("svgdi_fuzz", fuzzpicture::RunSvgdiInput);
}

TEST(PictureCorpus, PictureContainerReplaysItsCorpus)
{
    Replay("picture_fuzz", fuzzpicture::RunPictureInput);
}

TEST(ObjectCorpus, ObjectStreamReaderReplaysItsCorpus)
{
    Replay("object_fuzz", fuzzobject::RunObjectInput);
}
