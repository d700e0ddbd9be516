#pragma once
// Replays a fuzz target's corpus (tests/fuzz/corpus/<target>: seeds, crashers, interesting
// inputs) in the normal tests, so that what the fuzzer once found stays mended.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace corpusreplay {

/// Every file of the target's corpus, from TABRIX_SOURCE_DIR (set by the test build and
/// make test).
inline std::vector<std::vector<uint8_t>> LoadCorpus(const char* name)
{
    std::vector<std::vector<uint8_t>> files;
    const char* root = std::getenv("TABRIX_SOURCE_DIR");
#ifdef TABRIX_SOURCE_DIR
    if (!root)
        root = TABRIX_SOURCE_DIR;
#endif
    if (!root)
        return files;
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

/// Runs every corpus file through the target's input function (which aborts on a broken
/// round trip).
inline void Replay(const char* name, void (*run)(const uint8_t*, size_t))
{
    const std::vector<std::vector<uint8_t>> files = LoadCorpus(name);
    EXPECT_FALSE(files.empty()) << "no corpus for " << name << " (is TABRIX_SOURCE_DIR set?)";
    for (const std::vector<uint8_t>& bytes : files)
        run(bytes.data(), bytes.size());
}

} // namespace corpusreplay
