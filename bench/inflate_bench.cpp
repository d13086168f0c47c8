// InflateMember against zlib's inflate() and libdeflate on the same raw deflate streams.
//
// All sides do the same work: the stream is read from a file on a tmpfs in pieces of 5000
// bytes, inflated, the output written to a file on the tmpfs in pieces of 32 KiB, and the
// CRC-32 of the output computed. Ours goes through the program's real input side
// (ReadArchive, NextInputByte) and output side (WriteOutput: _llseek, _lwrite, the CRC-32);
// zlib's side uses read(), inflate() into a 32 KiB buffer, write() and crc32(); libdeflate,
// which inflates whole buffers only, reads the whole stream first, inflates it into one
// buffer of the output's size (both kept from run to run) and then writes and sums it.
//
// Inputs, 24 MiB of output each. Made deterministically here: English-like text, binary
// records with moderate redundancy, C-like source code, and random bytes (which zlib stores).
// Taken from this machine (its files in name order, up to 24 MiB): the uncompressed files of
// /usr/share/doc (text), /usr/include (source) and the shared libraries of /usr/lib (binary).
// The streams are made with zlib at level 6; binary and text also with zlib in blocks of 128
// symbols (memLevel 1: the cost of each block's tables shows), text in dynamic blocks of one
// literal each (128 KiB of output: the worst case of that cost), and text, binary, source and
// the machine's files with 7-Zip at -mx=5 and -mx=9. After the runs a table of ratios is
// printed.
//
//   build-inflate/bench/inflate_bench --benchmark_repetitions=7
//   --benchmark_report_aggregates_only=true
//
// With repetitions the ratios are taken from each side's fastest repetition.
//
// For instruction counts, one member of one side without the benchmark around it (the streams
// made once and kept in the folder that SFX_BENCH_STREAMS names, so that a later run under
// valgrind does not make them again):
//
//   SFX_BENCH_STREAMS=/dev/shm/streams build-inflate/bench/inflate_bench --once ours binary [N]
//   SFX_BENCH_STREAMS=/dev/shm/streams valgrind --tool=cachegrind --branch-sim=yes
//       build-inflate/bench/inflate_bench --once zlib binary      (one command line)
//
// The sides are ours, zlib, libdeflate and bytewise (ours without the fast path). N runs the
// member N times (for perf or the processor time of many runs).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <io.h>
#include <libdeflate.h>
#include <unistd.h>
#include <windows.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "decode/inflate.h"
#include "platform/files/dos_environment.h"
#include "common/globals.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr size_t kOutputSize = 24u << 20;
constexpr size_t kReadPiece = 5000;

// --- Inputs --------------------------------------------------------------------------------

class Rng {
public:
    explicit Rng(uint32_t seed) : engine_(seed) {}
    uint32_t operator()(uint32_t n) { return static_cast<uint32_t>(engine_() % n); }
    // Roughly Zipf: small indexes far more often.
    uint32_t Skewed(uint32_t n) {
        const double u = std::uniform_real_distribution<double>(0, 1)(engine_);
        return static_cast<uint32_t>(static_cast<double>(n) * u * u * u) % n;
    }
    std::mt19937& Engine() { return engine_; }

private:
    std::mt19937 engine_;
};

std::vector<std::string> Vocabulary(Rng& rng, int count) {
    static const char* const syllables[] = {"ka",  "lo", "ve", "ran", "te", "mi",
                                            "sto", "el", "an", "ber", "gi", "us",
                                            "or",  "ne", "pa", "di",  "qu", "ix"};
    std::vector<std::string> words;
    for (int i = 0; i < count; ++i) {
        std::string w;
        const uint32_t n = 1 + rng(4);
        for (uint32_t s = 0; s < n; ++s) w += syllables[rng(18)];
        words.push_back(w);
    }
    return words;
}

Bytes MakeText() {
    Rng rng(1);
    const auto words = Vocabulary(rng, 3000);
    std::string out;
    size_t column = 0;
    bool capital = true;
    while (out.size() < kOutputSize) {
        std::string w = words[rng.Skewed(3000)];
        if (capital) w[0] = static_cast<char>(w[0] - 'a' + 'A');
        capital = false;
        const uint32_t p = rng(20);
        if (p == 0) w += ',';
        if (p == 1) {
            w += '.';
            capital = true;
        }
        if (column + w.size() > 72) {
            out += '\n';
            column = 0;
        } else if (column != 0) {
            out += ' ';
            ++column;
        }
        out += w;
        column += w.size();
    }
    out.resize(kOutputSize);
    return Bytes(out.begin(), out.end());
}

Bytes MakeRecords() {
    Rng rng(2);
    Bytes out;
    uint32_t id = 0;
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    while (out.size() < kOutputSize) {
        put(id += 1 + rng(3), 4);                                         // ascending key
        put(rng.Skewed(40), 2);                                           // type from a small set
        put(1000 + rng.Skewed(5000) * 10, 4);                             // amount, rounded
        put(rng.Skewed(12) == 0 ? rng(1u << 31) : 0, 4);                  // mostly empty field
        put(0x20260000 + rng.Skewed(365), 4);                             // date
        put(static_cast<uint32_t>(rng.Engine()()), rng(4) == 0 ? 4 : 0);  // sometimes noise
    }
    out.resize(kOutputSize);
    return out;
}

Bytes MakeSource() {
    Rng rng(3);
    const auto names = Vocabulary(rng, 400);
    static const char* const types[] = {"int",         "uint32_t", "int16_t",
                                        "const char*", "size_t",   "bool"};
    std::string out;
    int function = 0;
    while (out.size() < kOutputSize) {
        const std::string& name = names[rng.Skewed(400)];
        const char* type = types[rng(6)];
        out += "/* " + names[rng.Skewed(400)] + " the " + names[rng.Skewed(400)] + " of each " +
               names[rng.Skewed(400)] + ". */\n";
        out += "static " + std::string(type) + " " + name + "_" + std::to_string(function++) +
               "(struct " + names[rng.Skewed(400)] + "* state, int count) {\n";
        const uint32_t lines = 3 + rng(12);
        for (uint32_t l = 0; l < lines; ++l) {
            const std::string& a = names[rng.Skewed(400)];
            const std::string& b = names[rng.Skewed(400)];
            switch (rng(5)) {
                case 0:
                    out +=
                        "    for (int i = 0; i < count; ++i) state->" + a + "[i] = " + b + "(i);\n";
                    break;
                case 1:
                    out += "    if (state->" + a + " == " + std::to_string(rng(100)) + ") return " +
                           b + ";\n";
                    break;
                case 2:
                    out += "    " + std::string(type) + " " + a + " = state->" + b + " + " +
                           std::to_string(rng(16)) + ";\n";
                    break;
                case 3:
                    out += "    " + a + "(state, " + b + ", count);\n";
                    break;
                default:
                    out += "    state->" + a + " += state->" + b + " * count;\n";
                    break;
            }
        }
        out += "    return 0;\n}\n\n";
    }
    out.resize(kOutputSize);
    return Bytes(out.begin(), out.end());
}

Bytes MakeRandom() {
    Rng rng(4);
    Bytes out(kOutputSize);
    for (auto& b : out) b = static_cast<uint8_t>(rng.Engine()());
    return out;
}

// Files of this machine under root, in name order, whose names pass keep, joined up to
// kOutputSize bytes (fewer when there are not enough).
Bytes MachineFiles(const char* root, bool (*keep)(const std::string& name)) {
    std::vector<std::filesystem::path> paths;
    std::error_code error;
    const auto options = std::filesystem::directory_options::skip_permission_denied;
    for (std::filesystem::recursive_directory_iterator it(root, options, error), end;
         it != end && !error; it.increment(error)) {
        if (it->is_regular_file(error) && !it->is_symlink(error) &&
            keep(it->path().filename().string())) {
            paths.push_back(it->path());
        }
    }
    std::sort(paths.begin(), paths.end());
    Bytes out;
    for (const auto& path : paths) {
        std::ifstream file(path, std::ios::binary);
        out.insert(out.end(), std::istreambuf_iterator<char>(file),
                   std::istreambuf_iterator<char>());
        if (out.size() >= kOutputSize) break;
    }
    if (out.size() > kOutputSize) out.resize(kOutputSize);
    return out;
}

bool EndsWith(const std::string& name, const char* end) {
    const size_t n = std::strlen(end);
    return name.size() >= n && name.compare(name.size() - n, n, end) == 0;
}

// The documentation as it lies: text, HTML and the like, not what is compressed already.
Bytes MakeMachineText() {
    return MachineFiles("/usr/share/doc", [](const std::string& name) {
        for (const char* packed : {".gz", ".xz", ".bz2", ".zst", ".zip", ".png", ".jpg", ".gif",
                                   ".ico", ".svgz", ".woff", ".woff2", ".pdf"}) {
            if (EndsWith(name, packed)) return false;
        }
        return true;
    });
}

Bytes MakeMachineSource() {
    return MachineFiles("/usr/include", [](const std::string&) { return true; });
}

Bytes MakeMachineBinary() {
    return MachineFiles(
        "/usr/lib", [](const std::string& name) { return name.find(".so") != std::string::npos; });
}

// Raw deflate data of data from zlib. memLevel 1 makes zlib end a block every 128 symbols.
Bytes Deflate(const Bytes& data, int memLevel) {
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, -15, memLevel, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&z, data.size()));
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

uint32_t Le(const Bytes& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | b.at(at + static_cast<size_t>(i));
    return v;
}

// Raw deflate data of data from 7-Zip's ZIP writer at level (-mx), or nothing when 7z is
// missing or fails. The member's data is found through the central directory.
Bytes Deflate7Zip(const Bytes& data, int level, const std::filesystem::path& folder) {
    const std::filesystem::path raw = folder / "7zip-input.bin";
    const std::filesystem::path zip = folder / "7zip-output.zip";
    std::filesystem::remove(zip);
    FILE* f = fopen(raw.c_str(), "wb");
    fwrite(data.data(), 1, data.size(), f);
    fclose(f);
    const std::string command = "7z a -tzip -mx=" + std::to_string(level) + " -bso0 -bsp0 '" +
                                zip.string() + "' '" + raw.string() + "'";
    const int status = std::system(command.c_str());
    std::filesystem::remove(raw);
    if (status != 0) return {};
    std::ifstream file(zip, std::ios::binary);
    const Bytes archive((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::filesystem::remove(zip);
    if (archive.size() < 22) return {};
    size_t end = archive.size() - 22;  // the end record, found from the back
    while (end > 0 && Le(archive, end, 4) != 0x06054B50) --end;
    const size_t central = Le(archive, end + 16, 4);
    if (Le(archive, central, 4) != 0x02014B50 || Le(archive, central + 10, 2) != 8) return {};
    const size_t packed = Le(archive, central + 20, 4);
    const size_t local = Le(archive, central + 42, 4);
    const size_t start = local + 30 + Le(archive, local + 26, 2) + Le(archive, local + 28, 2);
    if (start + packed > archive.size()) return {};
    return Bytes(archive.begin() + static_cast<long>(start),
                 archive.begin() + static_cast<long>(start + packed));
}

// The first kHeaderHeavySize bytes of data as dynamic blocks of one literal each, a stream no
// encoder would write, made to cost the most in headers and tables per output byte: the
// slow-down attack of tiny blocks. Every block sends a whole literal/length code (0..254 of
// 8 bits, 255 and the end of the block of 9) and no distance code, in a code-length code of
// four 2-bit codes (0 = 00, 8 = 01, 9 = 10, 16 = 11): one 8 and repeats of it (16, 3..6
// times), two 9s, one 0.
constexpr size_t kHeaderHeavySize = 1u << 17;
constexpr size_t kHeaderHeavyBlock = 1;

Bytes HeaderHeavyBlocks(const Bytes& data) {
    Bytes out;
    uint64_t bitBuffer = 0;
    int bitCount = 0;
    auto bits = [&](uint32_t value, int n) {  // a field, its bit 0 first
        bitBuffer |= static_cast<uint64_t>(value) << bitCount;
        bitCount += n;
        for (; bitCount >= 8; bitCount -= 8, bitBuffer >>= 8)
            out.push_back(static_cast<uint8_t>(bitBuffer));
    };
    auto code = [&](uint32_t value, int n) {  // a Huffman code, its first bit the highest
        for (int i = n - 1; i >= 0; --i) bits((value >> i) & 1, 1);
    };
    const size_t size = std::min(data.size(), kHeaderHeavySize);
    for (size_t at = 0; at < size; at += kHeaderHeavyBlock) {
        bits(at + kHeaderHeavyBlock >= size ? 1 : 0, 1);  // the last block
        bits(2, 2);                                       // dynamic codes
        bits(0, 5);                                       // 257 literal/length lengths
        bits(0, 5);                                       // 1 distance length
        bits(3, 4);  // 7 code-length lengths, for 16 17 18 0 8 7 9
        for (uint32_t length : {2, 0, 0, 2, 2, 0, 2}) bits(length, 3);
        code(1, 2);                                           // 8
        for (int i = 0; i < 41; ++i) code(3, 2), bits(3, 2);  // 16: six more
        code(3, 2), bits(2, 2);                               // five more
        code(3, 2), bits(0, 2);                               // three more: 255 eights
        code(2, 2), code(2, 2);                               // 9, 9
        code(0, 2);                                           // 0: no distance code
        for (size_t i = at; i < std::min(at + kHeaderHeavyBlock, size); ++i) {
            if (data[i] < 255)
                code(data[i], 8);
            else
                code(510, 9);
        }
        code(511, 9);  // the end of the block
    }
    bits(0, 7);  // to the byte boundary
    return out;
}

struct Input {
    std::string name;
    std::string streamPath;  // host path of the stream file
    uint32_t crc = 0;
    size_t size = 0;
    size_t packed = 0;
};

// The streams: each input at zlib's level 6, two inputs in zlib's tiny blocks (memLevel 1),
// and six inputs from 7-Zip at -mx=5 and -mx=9 (blocks of some 9 KB, chosen by 7-Zip's own
// parser). doc, include and lib are the machine's own files.
enum class Encoder { kZlib, kZlibTiny, kHeaderHeavy, k7Zip5, k7Zip9 };
struct StreamKind {
    const char* name;
    const char* data;  // which input
    Encoder encoder;
};
constexpr StreamKind kStreams[] = {
    {"text", "text", Encoder::kZlib},
    {"binary", "binary", Encoder::kZlib},
    {"source", "source", Encoder::kZlib},
    {"random", "random", Encoder::kZlib},
    {"tiny-binary", "binary", Encoder::kZlibTiny},
    {"tiny-text", "text", Encoder::kZlibTiny},
    {"tiny-headers", "text", Encoder::kHeaderHeavy},
    {"7z5-binary", "binary", Encoder::k7Zip5},
    {"7z5-text", "text", Encoder::k7Zip5},
    {"7z5-source", "source", Encoder::k7Zip5},
    {"7z9-binary", "binary", Encoder::k7Zip9},
    {"7z9-text", "text", Encoder::k7Zip9},
    {"7z9-source", "source", Encoder::k7Zip9},
    {"doc", "doc", Encoder::kZlib},
    {"include", "include", Encoder::kZlib},
    {"lib", "lib", Encoder::kZlib},
    {"7z5-doc", "doc", Encoder::k7Zip5},
    {"7z5-include", "include", Encoder::k7Zip5},
    {"7z5-lib", "lib", Encoder::k7Zip5},
    {"7z9-doc", "doc", Encoder::k7Zip9},
    {"7z9-include", "include", Encoder::k7Zip9},
    {"7z9-lib", "lib", Encoder::k7Zip9},
};

// A folder on the tmpfs, mapped as drive D:, with one stream file per stream.
class Workspace {
public:
    Workspace() {
        if (const char* kept = getenv("SFX_BENCH_STREAMS")) {
            folder_ = kept;
            keep_ = true;
        } else {
            folder_ = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                          : std::filesystem::temp_directory_path();
            folder_ /= "sfx-inflate-bench-" + std::to_string(getpid());
        }
        std::filesystem::create_directories(folder_);
        platform::files::ResetForTests();
        platform::files::MapDrive('D', folder_.string());
        const std::pair<std::string, Bytes (*)()> makers[] = {
            {"text", MakeText},        {"binary", MakeRecords},  {"source", MakeSource},
            {"random", MakeRandom},    {"doc", MakeMachineText}, {"include", MakeMachineSource},
            {"lib", MakeMachineBinary}};
        std::map<std::string, Bytes> made;  // inputs made so far
        for (const StreamKind& kind : kStreams) {
            if (keep_ && Reuse(kind.name)) continue;
            Bytes& data = made[kind.data];
            if (data.empty()) {
                for (const auto& [name, make] : makers) {
                    if (name == kind.data) data = make();
                }
            }
            Bytes stream;
            if (data.empty()) {
                std::fprintf(stderr, "%s: no input on this machine, left out\n", kind.name);
                continue;
            }
            switch (kind.encoder) {
                case Encoder::kZlib:
                    stream = Deflate(data, 8);
                    break;
                case Encoder::kZlibTiny:
                    stream = Deflate(data, 1);
                    break;
                case Encoder::kHeaderHeavy:
                    stream = HeaderHeavyBlocks(data);
                    break;
                case Encoder::k7Zip5:
                    stream = Deflate7Zip(data, 5, folder_);
                    break;
                case Encoder::k7Zip9:
                    stream = Deflate7Zip(data, 9, folder_);
                    break;
            }
            if (stream.empty()) {
                std::fprintf(stderr, "%s: no stream (is 7z installed?), left out\n", kind.name);
                continue;
            }
            Input input;
            input.name = kind.name;
            input.streamPath = (folder_ / (std::string(kind.name) + ".def")).string();
            input.size = kind.encoder == Encoder::kHeaderHeavy
                             ? std::min(data.size(), kHeaderHeavySize)
                             : data.size();
            input.crc = static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(input.size)));
            input.packed = stream.size();
            FILE* f = fopen(input.streamPath.c_str(), "wb");
            fwrite(stream.data(), 1, stream.size(), f);
            fclose(f);
            if (keep_) {
                f = fopen((input.streamPath + ".sum").c_str(), "w");
                fprintf(f, "%08x %zu\n", input.crc, input.size);
                fclose(f);
            }
            inputs_.push_back(input);
        }
    }
    ~Workspace() {
        if (!keep_) std::filesystem::remove_all(folder_);
    }
    const Input& input(const std::string& name) const {
        for (const auto& i : inputs_) {
            if (i.name == name) return i;
        }
        return inputs_.front();
    }
    const std::vector<Input>& Inputs() const { return inputs_; }
    std::string OutPath() const { return (folder_ / "zlib.out").string(); }

private:
    // Takes a kept stream with its sum file (CRC-32 and size of the output); false if there is
    // none.
    bool Reuse(const std::string& name) {
        Input input;
        input.name = name;
        input.streamPath = (folder_ / (name + ".def")).string();
        FILE* f = fopen((input.streamPath + ".sum").c_str(), "r");
        if (f == nullptr) return false;
        const bool read = fscanf(f, "%x %zu", &input.crc, &input.size) == 2;
        fclose(f);
        std::error_code error;
        input.packed = static_cast<size_t>(std::filesystem::file_size(input.streamPath, error));
        if (!read || error) return false;
        inputs_.push_back(input);
        return true;
    }

    std::filesystem::path folder_;
    bool keep_ = false;
    std::vector<Input> inputs_;
};

Workspace& Work() {
    static Workspace work;
    return work;
}

// --- The two sides -------------------------------------------------------------------------

// One member through the program's path, as ExtractMember prepares it. Returns its CRC-32.
uint32_t InflateOurs(const Input& input) {
    const std::string dosName = "D:\\" + input.name + ".DEF";
    archiveHandle = static_cast<int16_t>(_open(dosName.c_str(), _O_RDONLY | _O_BINARY));
    inputConsumed = 0;
    inputRemaining = static_cast<int32_t>(input.packed);
    inputCount = inputIndex = 0;
    memberEncrypted = 0;
    outputHandle = static_cast<int16_t>(_lcreat("D:\\OURS.OUT", 0));
    outputCrc = 0;
    outputFailed = 0;
    const int16_t ok = InflateMember();
    _lclose(outputHandle);
    _close(archiveHandle);
    archiveHandle = -1;
    return ok ? outputCrc : 0;
}

uint32_t InflateZlib(const Input& input, const std::string& outPath) {
    const int in = open(input.streamPath.c_str(), O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    z_stream z{};
    inflateInit2(&z, -15);
    uint8_t piece[kReadPiece];
    uint8_t window[32768];
    uLong crc = crc32(0, nullptr, 0);
    int status = Z_OK;
    z.next_out = window;
    z.avail_out = sizeof window;
    while (status == Z_OK) {
        if (z.avail_in == 0) {
            const ssize_t got = read(in, piece, sizeof piece);
            if (got <= 0) break;
            z.next_in = piece;
            z.avail_in = static_cast<uInt>(got);
        }
        status = inflate(&z, Z_NO_FLUSH);
        if (z.avail_out == 0 || status == Z_STREAM_END) {
            const size_t n = sizeof window - z.avail_out;
            if (write(out, window, n) != static_cast<ssize_t>(n)) status = Z_ERRNO;
            crc = crc32(crc, window, static_cast<uInt>(n));
            z.next_out = window;
            z.avail_out = sizeof window;
        }
    }
    inflateEnd(&z);
    close(in);
    close(out);
    return status == Z_STREAM_END ? static_cast<uint32_t>(crc) : 0;
}

// libdeflate inflates whole buffers: the stream is read whole (in pieces of 5000 bytes), then
// inflated into one buffer, which is written and summed in pieces of 32 KiB. The two buffers
// are kept from run to run, so that their pages are not made anew each time.
uint32_t InflateLibdeflate(const Input& input, const std::string& outPath) {
    static Bytes packed, output;
    static libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    packed.resize(input.packed);
    output.resize(input.size);
    const int in = open(input.streamPath.c_str(), O_RDONLY);
    size_t got = 0;
    while (got < packed.size()) {
        const ssize_t n = read(in, packed.data() + got, std::min(kReadPiece, packed.size() - got));
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    close(in);
    size_t size = 0;
    const libdeflate_result result = libdeflate_deflate_decompress(
        decompressor, packed.data(), got, output.data(), output.size(), &size);
    if (result != LIBDEFLATE_SUCCESS) return 0;
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    uint32_t crc = 0;
    bool ok = true;
    for (size_t at = 0; at < size; at += 32768) {
        const size_t n = std::min<size_t>(32768, size - at);
        if (write(out, output.data() + at, n) != static_cast<ssize_t>(n)) ok = false;
        crc = libdeflate_crc32(crc, output.data() + at, n);
    }
    close(out);
    return ok ? crc : 0;
}

enum class Side { kOurs, kBytewise, kZlib, kLibdeflate };

uint32_t Inflate(Side side, const Input& input) {
    switch (side) {
        case Side::kOurs:
        case Side::kBytewise: {
            inflateFastPath = side == Side::kOurs ? 1 : 0;
            const uint32_t crc = InflateOurs(input);
            inflateFastPath = 1;
            return crc;
        }
        case Side::kZlib:
            return InflateZlib(input, Work().OutPath());
        case Side::kLibdeflate:
            return InflateLibdeflate(input, Work().OutPath());
    }
    return 0;
}

void BM_Side(benchmark::State& state, const std::string& name, Side side) {
    const Input& input = Work().input(name);
    for (auto _ : state) {
        if (Inflate(side, input) != input.crc) state.SkipWithError("wrong output");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size));
}

// The three sides in turn, iteration by iteration, so that all see the same state of a
// machine that may be busy with other work; each side's fastest iteration gives its rate. The
// thread's processor time (user and system) is kept beside the wall time: on a busy machine
// it counts less of the time the thread waited for a core.
struct PairResult {
    double ours = 1e30;  // seconds
    double zlib = 1e30;
    double libdeflate = 1e30;
    double oursCpu = 1e30;
    double zlibCpu = 1e30;
    double libdeflateCpu = 1e30;
};

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}
std::map<std::string, PairResult>& PairResults() {
    static std::map<std::string, PairResult> results;
    return results;
}

void BM_Pair(benchmark::State& state, const std::string& name) {
    const Input& input = Work().input(name);
    PairResult& result = PairResults()[name];
    using Clock = std::chrono::steady_clock;
    auto timed = [&](Side side, double* best, double* bestCpu) {
        const double cpu0 = ThreadSeconds();
        const auto t0 = Clock::now();
        const uint32_t crc = Inflate(side, input);
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        *best = std::min(*best, seconds);
        *bestCpu = std::min(*bestCpu, ThreadSeconds() - cpu0);
        return crc == input.crc;
    };
    for (auto _ : state) {
        const bool ours = timed(Side::kOurs, &result.ours, &result.oursCpu);
        const bool libdeflate = timed(Side::kLibdeflate, &result.libdeflate, &result.libdeflateCpu);
        const bool zlib = timed(Side::kZlib, &result.zlib, &result.zlibCpu);
        if (!ours || !libdeflate || !zlib) state.SkipWithError("wrong output");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size * 3));
    const double mb = static_cast<double>(input.size) / 1e6;
    state.counters["ours_MBps"] = mb / result.ours;
    state.counters["vs_libdeflate"] = result.libdeflate / result.ours;
    state.counters["vs_zlib"] = result.zlib / result.ours;
}

void PrintPairs() {
    if (PairResults().empty()) return;
    std::printf("\nIn turn, fastest iteration of each side:\n%-12s %8s %10s %10s %10s %10s %10s\n",
                "input", "packed", "ours MB/s", "libdeflate", "zlib MB/s", "/libdeflate", "/zlib");
    for (const auto& input : Work().Inputs()) {
        const auto found = PairResults().find(input.name);
        if (found == PairResults().end()) continue;
        const PairResult& r = found->second;
        const double mb = static_cast<double>(input.size) / 1e6;
        std::printf("%-12s %7.1f%% %10.1f %10.1f %10.1f %10.2fx %9.2fx %9.2fx\n",
                    input.name.c_str(),
                    100.0 * static_cast<double>(input.packed) / static_cast<double>(input.size),
                    mb / r.ours, mb / r.libdeflate, mb / r.zlib, r.libdeflate / r.ours,
                    r.zlib / r.ours, r.libdeflateCpu / r.oursCpu);
    }
}

// Keeps the time per iteration of every run, for the table of ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.error_occurred) continue;
            // With repetitions the fastest counts (the machine may be busy with other work),
            // else the one run.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min") {
                seconds_[run.run_name.function_name] = run.GetAdjustedRealTime();
            } else if (run.run_type == Run::RT_Iteration && run.repetitions <= 1) {
                seconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatios() const {
        std::printf("\n%-12s %8s %10s %10s %10s %12s %12s\n", "input", "packed", "ours MB/s",
                    "/libdeflate", "/zlib", "byte-wise", "/libdeflate");
        for (const auto& input : Work().Inputs()) {
            const auto ours = seconds_.find("ours/" + input.name);
            const auto zlib = seconds_.find("zlib/" + input.name);
            const auto libdeflate = seconds_.find("libdeflate/" + input.name);
            const auto slow = seconds_.find("bytewise/" + input.name);
            if (ours == seconds_.end() || libdeflate == seconds_.end()) continue;
            const double mb = static_cast<double>(input.size) / 1e6;
            // Times are in the runs' unit (ms here); MB/s from the output size.
            std::printf("%-12s %7.1f%% %10.1f %9.2fx", input.name.c_str(),
                        100.0 * static_cast<double>(input.packed) / static_cast<double>(input.size),
                        mb / (ours->second / 1e3), libdeflate->second / ours->second);
            if (zlib != seconds_.end()) {
                std::printf(" %9.2fx", zlib->second / ours->second);
            } else {
                std::printf(" %10s", "");
            }
            if (slow != seconds_.end()) {
                std::printf(" %12.0f %11.2fx", mb / (slow->second / 1e3),
                            libdeflate->second / slow->second);
            }
            std::printf("\n");
        }
    }

private:
    std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    if ((argc == 4 || argc == 5) && std::string(argv[1]) == "--once") {
        const std::string side = argv[2];
        const Input& input = Work().input(argv[3]);
        const Side chosen = side == "zlib"         ? Side::kZlib
                            : side == "libdeflate" ? Side::kLibdeflate
                            : side == "bytewise"   ? Side::kBytewise
                                                   : Side::kOurs;
        const int times = argc == 5 ? std::max(1, std::atoi(argv[4])) : 1;
        uint32_t crc = 0;
        for (int i = 0; i < times; ++i) crc = Inflate(chosen, input);
        std::printf("%s %s: output CRC-32 %08x, expected %08x\n", side.c_str(), input.name.c_str(),
                    crc, input.crc);
        return crc == input.crc ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    Work();
    auto fastest = [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
    };
    const std::pair<const char*, Side> sides[] = {{"ours/", Side::kOurs},
                                                  {"libdeflate/", Side::kLibdeflate},
                                                  {"zlib/", Side::kZlib},
                                                  {"bytewise/", Side::kBytewise}};
    for (const auto& input : Work().Inputs()) {
        const std::string name = input.name;
        for (const auto& [prefix, side] : sides) {
            benchmark::RegisterBenchmark((prefix + name).c_str(), BM_Side, name, side)
                ->Unit(benchmark::kMillisecond)
                ->ComputeStatistics("min", fastest);
        }
        benchmark::RegisterBenchmark(("pair/" + name).c_str(), BM_Pair, name)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(3.0);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    PrintPairs();
    benchmark::Shutdown();
    return 0;
}
