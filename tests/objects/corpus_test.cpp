// Replays the picture fuzz targets' corpora (seeds, crashers, interesting inputs) through the
// readers, the players and the round trips.
#include "tests/fuzz/fuzzpicture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<std::vector<uint8_t>> LoadCorpus(const char* name)
{
    std::vector<std::vector<uint8_t>> files;
    const char* root = std::getenv("TABRIX_SOURCE_DIR");
    if (!root)
        root = TABRIX_SOURCE_DIR;
    const std::string dirPath = std::string(root) + "/tests/fuzz/corpus/" + name;
    DIR* dir = opendir(dirPath.c_str());
    if (!dir)
        return files;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream in(dirPath + "/" + entry->d_name, std::ios::binary);
        files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    closedir(dir);
    return files;
}

void Replay(const char* name, void (*run)(const uint8_t*, size_t))
{
    const std::vector<std::vector<uint8_t>> files = LoadCorpus(name);
    EXPECT_FALSE(files.empty()) << "no corpus for " << name;
    for (const std::vector<uint8_t>& bytes : files)
        run(bytes.data(), bytes.size()); // aborts on a broken round trip
}

} // namespace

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
