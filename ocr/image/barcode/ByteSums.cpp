/*
 * The three sums run through one template, told apart by the map put on each byte before
 * subtracting and by whether the second operand advances; the two-level writer has its own loops.
 * Where SSE2 is compiled in, whole blocks of sixteen go first and the plain loop carries on from
 * the same k. Both must treat a byte alike, so a change to one map or comparison needs its twin
 * changed too.
 */
#include "ocr/image/barcode/ByteSums.h"

#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The sum of |map(a[k]) - map(b[k])|; b steps on with a when bSteps, else every byte is compared
// with b's first sixteen (all of one value). mapLanes is map over sixteen bytes.
template <bool bSteps, class MapLanes, class MapByte>
uint64_t sumOfDifferences(const uint8_t* a, const uint8_t* b, int64_t count, MapLanes mapLanes, MapByte mapByte)
{
    uint64_t total = 0;
    int64_t k = 0;
#if defined(__SSE2__)
    const auto load = [](const uint8_t* bytes) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)); };
    __m128i sums = _mm_setzero_si128();
    // Each 64-bit half gains the sum of eight differences, at most 8 * 255 = 2040 a step.
    for (; k + 16 <= count; k += 16)
        sums = _mm_add_epi64(sums, _mm_sad_epu8(mapLanes(load(a + k)), mapLanes(load(bSteps ? b + k : b))));
    uint64_t halves[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(halves), sums);
    total = halves[0] + halves[1];
#else
    (void)mapLanes;
#endif
    // With count 35 the blocks stop at k = 32 and three bytes remain; a count of zero leaves the
    // total 0.
    for (; k < count; ++k)
        total += static_cast<uint64_t>(std::abs(mapByte(a[k]) - mapByte(bSteps ? b[k] : b[0])));
    return total;
}

constexpr auto kSameByte = [](uint8_t byte) { return int32_t {byte}; };
constexpr auto kLightAsOne = [](uint8_t byte) { return int32_t {byte != 0}; };

#if defined(__SSE2__)
constexpr auto kSameLanes = [](__m128i lanes) { return lanes; };
// The smaller of byte and 1 is 0 only for 0, so 0 against 200 adds 1 and 90 against 200 adds
// nothing.
const auto kLightLanesAsOne = [](__m128i lanes) { return _mm_min_epu8(lanes, _mm_set1_epi8(1)); };
#else
constexpr auto kSameLanes = nullptr;
constexpr auto kLightLanesAsOne = nullptr;
#endif

} // namespace

uint64_t SumOfByteDifferences(const uint8_t* a, const uint8_t* b, int64_t count)
{
    return sumOfDifferences<true>(a, b, count, kSameLanes, kSameByte);
}

uint64_t SumOfByteDistances(const uint8_t* a, uint8_t level, int64_t count)
{
    // A vector load reads all sixteen, even though the plain loop uses only the first.
    uint8_t levels[16];
    for (uint8_t& byte : levels)
        byte = level;
    return sumOfDifferences<false>(a, levels, count, kSameLanes, kSameByte);
}

uint64_t CountDarkDifferences(const uint8_t* a, const uint8_t* b, int64_t count)
{
    return sumOfDifferences<true>(a, b, count, kLightLanesAsOne, kLightAsOne);
}

void TwoLevelBytes(const uint8_t* in, uint8_t* out, int64_t count, uint8_t level, uint8_t below)
{
    int64_t k = 0;
#if defined(__SSE2__)
    // A byte is above the level where the smaller of the two is not the byte itself.
    const __m128i levels = _mm_set1_epi8(static_cast<char>(level));
    const __m128i belows = _mm_set1_epi8(static_cast<char>(below));
    for (; k + 16 <= count; k += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k));
        // SSE2 compares bytes for order only as signed, hence the unsigned minimum: at level 100,
        // byte 100 is kept and marked, 101 becomes 100 and is not.
        const __m128i notAbove = _mm_cmpeq_epi8(_mm_min_epu8(bytes, levels), bytes);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k),
            _mm_or_si128(_mm_andnot_si128(notAbove, _mm_set1_epi8(-1)), _mm_and_si128(notAbove, belows)));
    }
#endif
    for (; k < count; ++k)
        out[k] = in[k] > level ? 255 : below;
}
