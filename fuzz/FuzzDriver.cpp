// A bounded mutational fuzzing loop for the targets in this folder, for machines without
// libFuzzer: each target defines LLVMFuzzerTestOneInput (the libFuzzer interface), this driver
// feeds it the corpus files and mutations of them for a number of seconds. The build adds
// AddressSanitizer and UndefinedBehaviorSanitizer (float-cast-overflow included), which stop the
// process at the first fault; the input that caused it is written beside the corpus first.
//
//   fuzz_TARGET SECONDS CORPUS_FOLDER [RANDOM_START]
#include <sanitizer/common_interface_defs.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::string g_current;
std::string g_crashPath = "crash-input";

void writeCrash()
{
    std::ofstream out(g_crashPath, std::ios::binary);
    out << g_current;
    std::fprintf(stderr, "fuzz: the failing input is in %s (%zu bytes)\n", g_crashPath.c_str(), g_current.size());
}

std::vector<std::string> readCorpus(const std::string& folder)
{
    std::vector<std::string> corpus;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            std::ifstream in(folder + "/" + name, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            corpus.push_back(bytes.str());
        }
        ::closedir(dir);
    }
    if (corpus.empty())
        corpus.push_back("");
    return corpus;
}

// Tokens that tend to break number and date handling, and JSON structure.
const char* const kTokens[] = { "-9223372036854775808000", "9223372036854775807", "1e300", "-1e300", "1e25", "nan", "inf",
    "0.1", "-0", "\"", "{", "}", "[", "]", ",", ":", "null", "true", "\\u0000", "\\ud800", "99999999", "-", "T", "+0800", "/Date(",
    ")/", "\xff", "\xe4\xb8\xad", "2024-05-01 08:30:15", "1714552215000" };

std::string mutate(std::string input, const std::vector<std::string>& corpus, std::mt19937_64& rng)
{
    int steps = 1 + static_cast<int>(rng() % 4);
    for (int s = 0; s < steps; ++s) {
        size_t pos = input.empty() ? 0 : rng() % (input.size() + 1);
        switch (rng() % 7) {
        case 0: // flip a bit
            if (!input.empty())
                input[pos % input.size()] ^= static_cast<char>(1u << (rng() % 8));
            break;
        case 1: // a random byte
            input.insert(pos, 1, static_cast<char>(rng() % 256));
            break;
        case 2: // cut some bytes
            if (!input.empty())
                input.erase(pos % input.size(), 1 + rng() % 8);
            break;
        case 3: // an interesting token
            input.insert(pos, kTokens[rng() % (sizeof kTokens / sizeof kTokens[0])]);
            break;
        case 4: { // bytes copied from another corpus input
            const std::string& other = corpus[rng() % corpus.size()];
            if (!other.empty()) {
                size_t from = rng() % other.size();
                input.insert(pos, other.substr(from, 1 + rng() % 32));
            }
            break;
        }
        case 5: // truncate
            input.resize(pos);
            break;
        default: // repeat a few bytes (deep nesting, long texts)
            if (!input.empty()) {
                size_t from = rng() % input.size();
                std::string chunk = input.substr(from, 1 + rng() % 4);
                for (int i = 0, n = static_cast<int>(rng() % 64); i < n; ++i)
                    input.insert(pos, chunk);
            }
            break;
        }
    }
    if (input.size() > 1 << 16)
        input.resize(1 << 16);
    return input;
}

}

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SECONDS CORPUS_FOLDER [RANDOM_START]\n", argv[0]);
        return 2;
    }
    double seconds = std::atof(argv[1]);
    std::string corpusFolder = argv[2];
    uint64_t randomStart = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : std::random_device {}();
    g_crashPath = corpusFolder + "/../crash-" + std::string(argv[0]).substr(std::string(argv[0]).find_last_of('/') + 1);
    __sanitizer_set_death_callback(writeCrash);

    auto corpus = readCorpus(corpusFolder);
    std::mt19937_64 rng(randomStart);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    size_t runs = 0;
    for (const auto& s : corpus) {
        g_current = s;
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(g_current.data()), g_current.size());
        ++runs;
    }
    while (std::chrono::steady_clock::now() < deadline) {
        for (int i = 0; i < 64; ++i) {
            g_current = mutate(corpus[rng() % corpus.size()], corpus, rng);
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(g_current.data()), g_current.size());
            ++runs;
        }
    }
    std::printf("%s: %zu inputs, no fault (random start %llu)\n", argv[0], runs, static_cast<unsigned long long>(randomStart));
    return 0;
}
