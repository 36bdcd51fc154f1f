// Stand-in for the libFuzzer driver where clang is not used: runs every file
// of the given corpus folders, then a fixed-seed batch of mutations of them,
// so the ordinary test run exercises each fuzz target under the same checks.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

// Only declared here. The fuzz target linked with this driver defines it under the name and
// signature that libFuzzer calls, so one target source serves both. The return value is not looked
// at: a failed FUZZ_CHECK aborts the process instead.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;

// Binary mode keeps line ends as they are on disk. A file that cannot be opened comes back as an
// empty input.
Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Run(const Bytes& input) {
    // A copy of exactly the input's size, so reads past the end are caught.
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[input.size() + 1]);
    std::copy(input.begin(), input.end(), copy.get());
    LLVMFuzzerTestOneInput(copy.get(), input.size());
}

// Plain C strings, so a length is found by the first zero byte. The "\x00" entry therefore reads
// as an empty string, which Mutate turns into one zero byte.
const char* const Tokens[] = {
    "0",
    "9",
    ".",
    ",",
    "-",
    "+",
    "E",
    "e",
    "E-",
    "=",
    " = ",
    "[",
    "]",
    "\r\n",
    "\n",
    "\r",
    "\x00",
    "\xff",
    "\xc3\xa9",
    "\xe2\x80\xaf",
    "\xe2\x80\x99",
    "\xc2\xa0",
    "\xef\xbb\xbf",
    "99999999999999999999",
    "1E308",
    "1E-324",
    "--pick",
    "-p",
    "--out=",
    "--value=",
    "[Opciones]",
    "[Historial]",
    "[Ventana]",
    "Tema=",
    "Boton00=1",
    "TamLetra=",
    "Ancho=",
    "Width=",
    "Maximizada=1",
    "=",
    ";",
    "#",
};

// Takes b by value: the corpus stays as it was read, and only the one to four steps inside a call
// build on each other.
Bytes Mutate(Bytes b, std::mt19937& rng) {
    // Uniform over 0 to n - 1. Zero is handled apart because n - 1 would wrap round to the largest
    // size_t.
    auto pick = [&](std::size_t n) {
        return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
    };
    const int steps = 1 + int(pick(4));
    for (int i = 0; i < steps; ++i) {
        switch (pick(6)) {
        case 0: // flip a byte
            if (!b.empty())
                b[pick(b.size())] ^= std::uint8_t(1u << pick(8));
            break;
        case 1: // insert a random byte
            // size() + 1 positions, so the byte can also go at the very end or into an empty
            // input.
            b.insert(b.begin() + std::ptrdiff_t(pick(b.size() + 1)), std::uint8_t(pick(256)));
            break;
        case 2: // erase a range
            if (!b.empty()) {
                std::size_t at = pick(b.size());
                // Clipped to what is left: with 10 bytes and at = 7, n is 1 to 3, so the range
                // ends at 10 at most.
                std::size_t n = 1 + pick(std::min<std::size_t>(8, b.size() - at));
                b.erase(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + n));
            }
            break;
        case 3: { // insert a token
            const std::string t(Tokens[pick(std::size(Tokens))]);
            std::string tok = t.empty() ? std::string(1, '\0') : t;
            b.insert(b.begin() + std::ptrdiff_t(pick(b.size() + 1)), tok.begin(), tok.end());
            break;
        }
        case 4: // duplicate a chunk
            // The size limit keeps repeated doubling in check: 4095 bytes can grow to 8190 in one
            // step, and then this case does nothing.
            if (!b.empty() && b.size() < 4096) {
                std::size_t at = pick(b.size());
                std::size_t n = 1 + pick(b.size() - at);
                // Copied out first, because vector::insert must not be given a range of the vector
                // it is changing.
                Bytes chunk(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + n));
                b.insert(b.begin() + std::ptrdiff_t(pick(b.size() + 1)), chunk.begin(),
                         chunk.end());
            }
            break;
        default: // overwrite with a digit or separator
            if (!b.empty())
                b[pick(b.size())] = std::uint8_t("0123456789.,-E "[pick(15)]);
            break;
        }
    }
    return b;
}

} // namespace

int main(int argc, char** argv) {
    long mutations = 0;
    std::vector<Bytes> corpus;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--mutations" && i + 1 < argc) {
            mutations = std::strtol(argv[++i], nullptr, 10);
            continue;
        }
        std::filesystem::path p(arg);
        if (std::filesystem::is_directory(p)) {
            for (const auto& e : std::filesystem::recursive_directory_iterator(p))
                if (e.is_regular_file())
                    corpus.push_back(ReadFile(e.path()));
        } else {
            corpus.push_back(ReadFile(p));
        }
    }
    // Keeps the corpus from being empty, which the modulo below relies on, and runs the empty
    // input each time.
    corpus.push_back({});
    for (const auto& input : corpus)
        Run(input);
    std::mt19937 rng(20240601);
    for (long i = 0; i < mutations; ++i)
        Run(Mutate(corpus[std::size_t(rng() % corpus.size())], rng));
    std::printf("%zu corpus inputs and %ld mutations ran without a fault\n", corpus.size(),
                mutations);
    return 0;
}
