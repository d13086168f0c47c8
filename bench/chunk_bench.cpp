// The two chunk engines of mksfx side by side on one thread: zlib with the 32 KiB before each
// chunk as a preset dictionary and a sync flush, libdeflate without a dictionary and with its
// final block turned into a sync flush. For each level: input MB/s (best of three passes, the
// machine being shared) and the size of the joined stream.
//
//   build/bench/chunk_bench FILE [MAX_BYTES]      (default: the first 256 MiB of FILE)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mksfx/files/input_file.h"
#include "mksfx/packing/chunk_deflate.h"

namespace {

struct Pass {
    double seconds = 0;
    uint64_t size = 0;
};

Pass Compress(const mksfx::Bytes& data, int level, mksfx::DeflateEngine engine) {
    mksfx::ChunkDeflater deflater(level, engine);
    mksfx::Bytes out;
    std::string error;
    Pass pass;
    const auto start = std::chrono::steady_clock::now();
    const mksfx::ByteView all(data);
    for (size_t at = 0; at < data.size(); at += mksfx::kChunkSize) {
        const size_t length = std::min(mksfx::kChunkSize, data.size() - at);
        if (!deflater.Deflate(all.first(at), all.subspan(at, length), at + length == data.size(),
                              &out, &error)) {
            std::fprintf(stderr, "chunk_bench: %s\n", error.c_str());
            std::exit(1);
        }
        pass.size += out.size();
    }
    pass.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return pass;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: chunk_bench FILE [MAX_BYTES]\n");
        return 64;
    }
    mksfx::InputFile file;
    std::string error;
    if (!file.Open(argv[1], &error)) {
        std::fprintf(stderr, "chunk_bench: %s\n", error.c_str());
        return 66;
    }
    const uint64_t limit = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : uint64_t{256} << 20;
    mksfx::Bytes data;
    if (!file.ReadAt(0, static_cast<size_t>(std::min(limit, file.Size())), &data, &error)) {
        std::fprintf(stderr, "chunk_bench: %s\n", error.c_str());
        return 1;
    }
    std::printf("%zu bytes of %s, chunks of %zu bytes\n\n", data.size(), argv[1],
                mksfx::kChunkSize);
    std::printf(
        "| level | zlib MB/s | zlib bytes | libdeflate MB/s | libdeflate bytes | speed | size |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|\n");
    for (int level = 1; level <= 9; ++level) {
        Pass best[2];
        for (int round = 0; round < 3; ++round) {
            for (int e = 0; e < 2; ++e) {
                const Pass pass = Compress(
                    data, level,
                    e == 0 ? mksfx::DeflateEngine::kZlib : mksfx::DeflateEngine::kLibdeflate);
                if (round == 0 || pass.seconds < best[e].seconds) best[e] = pass;
            }
        }
        const double mb = static_cast<double>(data.size()) / 1e6;
        std::printf(
            "| %d | %.1f | %llu | %.1f | %llu | %.2fx | %+.2f %% |\n", level, mb / best[0].seconds,
            static_cast<unsigned long long>(best[0].size), mb / best[1].seconds,
            static_cast<unsigned long long>(best[1].size), best[0].seconds / best[1].seconds,
            100.0 * (static_cast<double>(best[1].size) - static_cast<double>(best[0].size)) /
                static_cast<double>(best[0].size));
    }
    return 0;
}
