// Runs every input of a fuzz target's corpus (seeds, inputs that once broke a reader, inputs
// that reach new code) through the target, as the fuzzer does. A broken round trip aborts;
// the name of the input then goes to the error output first.
#include "tests/fuzz/fuzzsheet.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Targets that need the window system start it here, once (weak: most have none).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace {

std::string g_current;

void ReportInput(int signal)
{
    std::fprintf(stderr, "while replaying %s\n", g_current.c_str());
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

std::filesystem::path CorpusDir()
{
    const char* root = std::getenv("TABRIX_SOURCE_DIR");
    return std::filesystem::path(root && *root ? root : TABRIX_SOURCE_DIR) / "tests/fuzz/corpus" /
           FUZZ_TARGET;
}

} // namespace

TEST(FuzzCorpus, EveryInputPasses)
{
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(CorpusDir(), ec))
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
            files.push_back(entry.path());
    ASSERT_FALSE(files.empty()) << "no corpus in " << CorpusDir();
    fuzzsheet::SetReplaying();
    std::signal(SIGABRT, ReportInput);
    std::signal(SIGSEGV, ReportInput);
    for (const std::filesystem::path& file : files) {
        g_current = file.string();
        std::ifstream in(file, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    return RUN_ALL_TESTS();
}
