#pragma once
// The whole-page scans measure runs of bytes sixteen at a time where the
// processor can (SSE2: every x64 processor), eight at a time otherwise: a
// page is mostly such runs, and a byte at a time is most of a scan's cost.
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace byte_runs {

// How many bytes from p on are below 0x80 (ASCII), at most n.
inline std::size_t Ascii(const unsigned char* p, std::size_t n) {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16) {
    const int high = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
    if (high != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(high)));
  }
#endif
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (w & 0x8080808080808080ull) break;
  }
  while (i < n && p[i] < 0x80) ++i;
  return i;
}

// How many bytes from p on are 0x01 to 0x7F (ASCII but NUL), at most n.
inline std::size_t AsciiButNul(const unsigned char* p, std::size_t n) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const int stop = _mm_movemask_epi8(block) | _mm_movemask_epi8(_mm_cmpeq_epi8(block, zero));
    if (stop != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(stop)));
  }
#endif
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    const std::uint64_t zeroBytes = (w - 0x0101010101010101ull) & ~w & 0x8080808080808080ull;
    if ((w & 0x8080808080808080ull) || zeroBytes) break;
  }
  while (i < n && static_cast<unsigned>(p[i]) - 1u < 0x7Fu) ++i;
  return i;
}

// How many bytes from p on are 0x80 or above, at most n.
inline std::size_t High(const unsigned char* p, std::size_t n) {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16) {
    const int high = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
    if (high != 0xFFFF) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(~high)));
  }
#endif
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    if ((w & 0x8080808080808080ull) != 0x8080808080808080ull) break;
  }
  while (i < n && p[i] >= 0x80) ++i;
  return i;
}

// How many bytes from p on are 0x81 to 0xFE (the lead bytes of code page
// 936), at most n: in such a run that starts a character, the characters
// are pairs of such bytes.
inline std::size_t Lead(const unsigned char* p, std::size_t n) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // As signed bytes, 0x81 to 0xFE are -127 to -2.
  const __m128i below = _mm_set1_epi8(-128), above = _mm_set1_epi8(-1);
  for (; i + 16 <= n; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const int leads = _mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi8(block, below), _mm_cmplt_epi8(block, above)));
    if (leads != 0xFFFF) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(~leads)));
  }
#endif
  while (i < n && p[i] >= 0x81 && p[i] <= 0xFE) ++i;
  return i;
}

}  // namespace byte_runs
