// Runs a fuzz target without libFuzzer, inside the game's own builds and suite: every seed of its
// corpus, then a fixed number of inputs made from the seeds by small random edits. The generator is
// seeded, so a run is the same every time and a failure comes back on the rerun. This is the suite's
// check that each target still builds and holds its promises on inputs near the seeds; the
// coverage-guided search is fuzz/build.sh and fuzz/run.sh.
// Usage: replay_<target> CORPUS_DIR [--runs N] [--seed S] [--crash FILE]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

using Bytes = std::vector<std::uint8_t>;

// The input being run, kept where a crash can write it out: a signal handler may only use plain
// system calls, so the path is a fixed buffer and the input a pointer and a size.
char crashPath[4096] = "fuzz-replay-crash";
const std::uint8_t* currentData = nullptr;
std::size_t currentSize = 0;

void keepCurrentInput()
{
    if (!currentData)
        return;
    const int fd = ::open(crashPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    std::size_t done = 0;
    while (done < currentSize) {
        const ssize_t n = ::write(fd, currentData + done, currentSize - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    static const char note[] = "fuzz replay: the input that failed is kept in ";
    [[maybe_unused]] ssize_t ignored = ::write(2, note, sizeof note - 1);
    ignored = ::write(2, crashPath, std::strlen(crashPath));
    ignored = ::write(2, "\n", 1);
    currentData = nullptr;
}

void onFatalSignal(int sig)
{
    keepCurrentInput();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

Bytes readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Bytes that matter to the readers: the JSON, form, header and number punctuation.
constexpr char kInteresting[] = "{}[]\",:-+.eE0123456789\\/%&=?#\r\n \t\0\x7f\x80\xff";
const char* const kTokens[] = {"null", "true", "false", "-1", "0", "1e308", "-9223372036854775809",
                               "18446744073709551616", "0.5", "\"\"", "[]", "{}", "%00", "%ff", "\\u0000",
                               "\xe4\xb8\xad", "\r\n\r\n", "Content-Length: 99999999\r\n"};

class Mutator {
public:
    explicit Mutator(std::uint64_t seed) : random_(seed) {}

    Bytes next(const std::vector<Bytes>& seeds, std::size_t maxSize)
    {
        Bytes out = seeds[below(seeds.size())];
        const std::size_t edits = 1 + below(4);
        for (std::size_t i = 0; i < edits; ++i)
            edit(out, seeds);
        if (out.size() > maxSize)
            out.resize(maxSize);
        return out;
    }

private:
    std::size_t below(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

    void edit(Bytes& b, const std::vector<Bytes>& seeds)
    {
        const std::size_t at = below(b.size() + 1);
        switch (below(8)) {
        case 0:  // flip one bit
            if (!b.empty())
                b[below(b.size())] ^= static_cast<std::uint8_t>(1u << below(8));
            break;
        case 1:  // one byte anything
            if (!b.empty())
                b[below(b.size())] = static_cast<std::uint8_t>(below(256));
            break;
        case 2:  // one byte of punctuation
            if (!b.empty())
                b[below(b.size())] = static_cast<std::uint8_t>(kInteresting[below(sizeof kInteresting - 1)]);
            break;
        case 3: {  // cut a stretch out
            const std::size_t len = std::min(b.size() - std::min(at, b.size()), 1 + below(32));
            b.erase(b.begin() + static_cast<std::ptrdiff_t>(std::min(at, b.size())),
                    b.begin() + static_cast<std::ptrdiff_t>(std::min(at + len, b.size())));
            break;
        }
        case 4: {  // a token in
            const char* token = kTokens[below(std::size(kTokens))];
            b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), token, token + std::strlen(token));
            break;
        }
        case 5: {  // a stretch of the input again, elsewhere
            if (b.empty())
                break;
            const std::size_t from = below(b.size());
            const std::size_t len = std::min(b.size() - from, 1 + below(64));
            const Bytes chunk(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(from + len));
            b.insert(b.begin() + static_cast<std::ptrdiff_t>(std::min(at, b.size())), chunk.begin(), chunk.end());
            break;
        }
        case 6: {  // this one's start, another seed's end
            const Bytes& other = seeds[below(seeds.size())];
            const std::size_t tail = below(other.size() + 1);
            b.resize(std::min(at, b.size()));
            b.insert(b.end(), other.begin() + static_cast<std::ptrdiff_t>(tail), other.end());
            break;
        }
        default:  // cut short
            b.resize(std::min(at, b.size()));
            break;
        }
    }

    std::mt19937_64 random_;
};

int usage()
{
    std::fprintf(stderr, "usage: replay_<target> CORPUS_DIR [--runs N] [--seed S] [--crash FILE]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    const std::filesystem::path corpus = argv[1];
    long long runs = 2000;
    std::uint64_t seed = 1;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return usage();
        const char* value = argv[++i];
        if (arg == "--runs")
            runs = std::atoll(value);
        else if (arg == "--seed")
            seed = std::strtoull(value, nullptr, 10);
        else if (arg == "--crash")
            std::snprintf(crashPath, sizeof crashPath, "%s", value);
        else
            return usage();
    }

    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(corpus, ec))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    if (ec || files.empty()) {
        std::fprintf(stderr, "fuzz replay: no seeds in %s\n", corpus.c_str());
        return 2;
    }
    // Directory order differs between machines; the edits must not.
    std::sort(files.begin(), files.end());
    std::vector<Bytes> seeds;
    std::size_t largest = 0;
    for (const auto& file : files) {
        seeds.push_back(readFile(file));
        largest = std::max(largest, seeds.back().size());
    }

    std::signal(SIGABRT, onFatalSignal);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers report a bad access themselves, then call this.
    __sanitizer_set_death_callback(keepCurrentInput);
#else
    std::signal(SIGSEGV, onFatalSignal);
#endif
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);

    auto run = [](const Bytes& input) {
        currentData = input.data();
        currentSize = input.size();
        LLVMFuzzerTestOneInput(input.data(), input.size());
        currentData = nullptr;
    };
    for (const Bytes& s : seeds)
        run(s);
    Mutator mutator(seed);
    for (long long i = 0; i < runs; ++i)
        run(mutator.next(seeds, 2 * largest + 64));
    std::printf("fuzz replay: %zu seeds and %lld edited inputs held (seed %llu)\n", seeds.size(), runs,
                static_cast<unsigned long long>(seed));
    return 0;
}
