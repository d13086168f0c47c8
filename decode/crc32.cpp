// CRC-32 over blocks of output data.
//
// Three ways, chosen once at run time:
//   - carry-less multiplication of 256-bit registers (VPCLMULQDQ with AVX2) on x86-64
//     processors that have it: 128 bytes a step into eight 128-bit remainders, two to a
//     register, folded into one as below;
//   - carry-less multiplication (PCLMULQDQ) on x86-64 processors that have it: the data is
//     folded 64 bytes a step into four 128-bit remainders, which are folded into one and
//     finished with one step of the table method;
//   - elsewhere, the table method sliced 16 bytes a step.
// Both give exactly the CRC-32 of zlib's crc32() and chain the same way.
#include "decode/crc32.h"

#include <string.h>

#include <array>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define SFX_CRC32_CLMUL 1
#endif

namespace {

constexpr uint32_t kPolynomial = 0xEDB88320;  // x^32 + x^26 + ... + 1, bit-reflected, x^32 left out
constexpr int kSlices = 16;                   // bytes taken per step of the table method

/* Table k holds the CRC register change of a byte followed by k zero bytes, so that 16 bytes
   are taken in one step: byte i of the step goes through table 15 - i. */
constexpr std::array<std::array<uint32_t, 256>, kSlices> MakeSliceTables() {
    std::array<std::array<uint32_t, 256>, kSlices> tables{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ kPolynomial : c >> 1;
        tables[0][n] = c;
    }
    for (int k = 1; k < kSlices; ++k) {
        for (uint32_t n = 0; n < 256; ++n) {
            const uint32_t prev = tables[k - 1][n];
            tables[k][n] = (prev >> 8) ^ tables[0][prev & 0xFF];
        }
    }
    return tables;
}

constexpr auto kSliceTables = MakeSliceTables();
static_assert(kSliceTables[0][1] == 0x77073096, "CRC-32 table entry 1");
static_assert(kSliceTables[0][255] == 0x2D02EF8D, "CRC-32 table entry 255");

uint32_t Load32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

/* The CRC register (no inversions) run over count bytes with the table method. */
uint32_t SlicedRegister(uint32_t reg, const uint8_t* data, size_t count) {
    const auto& t = kSliceTables;
    while (count >= kSlices) {
        const uint32_t a = reg ^ Load32(data);
        const uint32_t b = Load32(data + 4);
        const uint32_t c = Load32(data + 8);
        const uint32_t d = Load32(data + 12);
        reg = t[15][a & 0xFF] ^ t[14][(a >> 8) & 0xFF] ^ t[13][(a >> 16) & 0xFF] ^ t[12][a >> 24] ^
              t[11][b & 0xFF] ^ t[10][(b >> 8) & 0xFF] ^ t[9][(b >> 16) & 0xFF] ^ t[8][b >> 24] ^
              t[7][c & 0xFF] ^ t[6][(c >> 8) & 0xFF] ^ t[5][(c >> 16) & 0xFF] ^ t[4][c >> 24] ^
              t[3][d & 0xFF] ^ t[2][(d >> 8) & 0xFF] ^ t[1][(d >> 16) & 0xFF] ^ t[0][d >> 24];
        data += kSlices;
        count -= kSlices;
    }
    while (count-- > 0) reg = (reg >> 8) ^ t[0][(reg ^ *data++) & 0xFF];
    return reg;
}

#ifdef SFX_CRC32_CLMUL

/* Math notes for the folding.
   A 128-bit lane loaded little-endian holds 128 message bits with the first bit in bit 0; read
   as a polynomial, bit i is the coefficient of x^(127 - i) (the first bit has the highest
   degree). Its low 64 bits are the high-degree half. In this bit order the carry-less product
   of two 64-bit halves a and b, read as a 128-bit lane, is x * a(x) * b(x): one degree more
   than the product, which the constants below take into account.
   Moving a remainder X = H * x^64 + L forward over F message bits, X * x^F, is then
   H * (x^(63 + F) mod P) * x  +  L * (x^(F - 1) mod P) * x, two products whose sum is
   again 128 bits wide and is added to the lane F bits further on.
   A remainder of degree below 128 at the very end of the data stands for the whole message
   as far as the CRC goes, so it is finished as 16 message bytes with the table method. */

/* x^n mod P as a 64-bit operand in the lane's bit order: coefficient of x^d in bit 63 - d. */
constexpr uint64_t PowerOfX(int n) {
    uint32_t v = 0x80000000u;  // x^0 in the 32-bit reflected order (x^d in bit 31 - d)
    for (int i = 0; i < n; ++i) v = (v & 1) ? (v >> 1) ^ kPolynomial : v >> 1;
    return static_cast<uint64_t>(v) << 32;
}

constexpr uint64_t kFold512High = PowerOfX(63 + 512);  // four lanes further on
constexpr uint64_t kFold512Low = PowerOfX(512 - 1);
constexpr uint64_t kFold128High = PowerOfX(63 + 128);  // the next lane
constexpr uint64_t kFold128Low = PowerOfX(128 - 1);
constexpr uint64_t kFold1024High = PowerOfX(63 + 1024);  // eight lanes further on
constexpr uint64_t kFold1024Low = PowerOfX(1024 - 1);

__attribute__((target("pclmul,sse2"))) inline __m128i Fold(__m128i x, __m128i k, __m128i next) {
    const __m128i high = _mm_clmulepi64_si128(x, k, 0x00);  // low half of x times k's low half
    const __m128i low = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

/* The remainders of lanes in message order, folded into the last, and the data after them
   (count bytes) folded in 16 bytes at a time and finished with the table method. */
__attribute__((target("pclmul,sse2"))) uint32_t FinishFolding(__m128i* lanes, int laneCount,
                                                              const uint8_t* data, size_t count) {
    const __m128i k128 =
        _mm_set_epi64x(static_cast<long long>(kFold128Low), static_cast<long long>(kFold128High));
    __m128i x = lanes[0];
    for (int i = 1; i < laneCount; ++i) x = Fold(x, k128, lanes[i]);
    while (count >= 16) {
        x = Fold(x, k128, _mm_loadu_si128(reinterpret_cast<const __m128i*>(data)));
        data += 16;
        count -= 16;
    }
    uint8_t lane[16];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lane), x);
    const uint32_t reg = SlicedRegister(0, lane, sizeof lane);
    return SlicedRegister(reg, data, count);
}

// The vector operations of the folding at both widths: a 128-bit register holds one lane, a
// 256-bit register two.
__attribute__((target("pclmul,sse2"))) inline __m128i LoadLanes(const uint8_t* p, const __m128i*) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

__attribute__((target("avx2"))) inline __m256i LoadLanes(const uint8_t* p, const __m256i*) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("pclmul,sse2"))) inline void FoldLanes(__m128i* x, const __m128i& k,
                                                             const uint8_t* next) {
    *x = Fold(*x, k, LoadLanes(next, x));
}

__attribute__((target("vpclmulqdq,avx2"))) inline void FoldLanes(__m256i* x, const __m256i& k,
                                                                 const uint8_t* next) {
    const __m256i high = _mm256_clmulepi64_epi128(*x, k, 0x00);
    const __m256i low = _mm256_clmulepi64_epi128(*x, k, 0x11);
    *x = _mm256_xor_si256(_mm256_xor_si256(high, low), LoadLanes(next, x));
}

/* Folds the data into four registers of remainders, four registers a step, k moving a lane as
   far on as four registers hold. Leaves data and count at what is left. */
template <typename Vector>
inline __attribute__((always_inline)) void FoldRegisters(Vector (&x)[4], const Vector& k,
                                                         const uint8_t*& data, size_t& count) {
    constexpr size_t kStep = 4 * sizeof(Vector);
    while (count >= kStep) {
        for (int j = 0; j < 4; ++j) FoldLanes(&x[j], k, data + j * sizeof(Vector));
        data += kStep;
        count -= kStep;
    }
}

__attribute__((target("pclmul,sse2"))) uint32_t FoldedRegister(uint32_t reg, const uint8_t* data,
                                                               size_t count) {
    const __m128i k512 =
        _mm_set_epi64x(static_cast<long long>(kFold512Low), static_cast<long long>(kFold512High));
    // The register joins the first four message bytes, as in the table method.
    __m128i x[4];
    for (int j = 0; j < 4; ++j) x[j] = LoadLanes(data + 16 * j, &x[j]);
    x[0] = _mm_xor_si128(x[0], _mm_cvtsi32_si128(static_cast<int>(reg)));
    data += 64;
    count -= 64;
    FoldRegisters(x, k512, data, count);
    return FinishFolding(x, 4, data, count);
}

/* As FoldedRegister, with two lanes to a register: count is at least 128. */
__attribute__((target("vpclmulqdq,pclmul,avx2"))) uint32_t WideFoldedRegister(uint32_t reg,
                                                                              const uint8_t* data,
                                                                              size_t count) {
    const __m256i k1024 = _mm256_set_epi64x(
        static_cast<long long>(kFold1024Low), static_cast<long long>(kFold1024High),
        static_cast<long long>(kFold1024Low), static_cast<long long>(kFold1024High));
    __m256i x[4];
    for (int j = 0; j < 4; ++j) x[j] = LoadLanes(data + 32 * j, &x[j]);
    x[0] = _mm256_xor_si256(x[0], _mm256_zextsi128_si256(_mm_cvtsi32_si128(static_cast<int>(reg))));
    data += 128;
    count -= 128;
    FoldRegisters(x, k1024, data, count);
    __m128i lanes[8];
    for (int i = 0; i < 4; ++i) {
        lanes[2 * i] = _mm256_castsi256_si128(x[i]);
        lanes[2 * i + 1] = _mm256_extracti128_si256(x[i], 1);
    }
    return FinishFolding(lanes, 8, data, count);
}

bool HasWideClmul() {
    static const bool has = __builtin_cpu_supports("vpclmulqdq") &&
                            __builtin_cpu_supports("avx2") && __builtin_cpu_supports("pclmul");
    return has;
}

bool HasClmul() {
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
    return has;
}

#endif

}  // namespace

uint32_t Crc32Block(uint32_t crc, const uint8_t* data, size_t count) {
    uint32_t reg = ~crc;
#ifdef SFX_CRC32_CLMUL
    if (count >= 256 && HasWideClmul()) return ~WideFoldedRegister(reg, data, count);
    if (count >= 64 && HasClmul()) return ~FoldedRegister(reg, data, count);
#endif
    reg = SlicedRegister(reg, data, count);
    return ~reg;
}
