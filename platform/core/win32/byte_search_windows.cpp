// memchr for the Windows programs, in place of the C runtime's.
//
// Every byte search of the standard library (string and string_view find)
// ends in memchr, and the page's scans (its end at a NUL or 0x1A, its line
// ends, the marker's candidates) run it over the whole page. msvcrt.dll's
// memchr under Wine goes a byte at a time: about a third of examtext-cli's
// time on a large page. This one tests sixteen bytes at a time with SSE2
// (every x64 processor has it; an x86 one that lacks it gets eight at a
// time in general registers); defined here, it is linked instead of the
// import.
#include <emmintrin.h>

#include <cstdint>
#include <cstring>

namespace {

__attribute__((target("sse2"))) std::size_t SixteenAtATime(const unsigned char* p, unsigned char byte, std::size_t n) {
  const __m128i pattern = _mm_set1_epi8(static_cast<char>(byte));
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(block, pattern));
    if (hits != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(hits)));
  }
  return i;
}

std::size_t EightAtATime(const unsigned char* p, unsigned char byte, std::size_t n) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  const std::uint64_t pattern = kOnes * byte;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    const std::uint64_t x = word ^ pattern;  // a zero byte where the byte is
    if ((x - kOnes) & ~x & kHighs) break;
  }
  return i;
}

bool HasSse2() {
#if defined(__SSE2__)
  return true;
#else
  return __builtin_cpu_supports("sse2");
#endif
}

}  // namespace

extern "C" void* memchr(const void* data, int c, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  const auto byte = static_cast<unsigned char>(c);
  // Where the block search stopped: at the block that holds the byte, or
  // before the last bytes that fill no block.
  std::size_t i = HasSse2() ? SixteenAtATime(p, byte, n) : EightAtATime(p, byte, n);
  for (; i < n; ++i) {
    if (p[i] == byte) return const_cast<unsigned char*>(p + i);
  }
  return nullptr;
}
