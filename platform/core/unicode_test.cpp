#include "platform/core/unicode_test.h"

#include <cstddef>
#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr bool IsTextAscii(unsigned b) { return b == 0x09 || b == 0x0A || b == 0x0D || (b >= 0x20 && b <= 0x7E); }

// Bytes that 8-bit text (ASCII, GBK, UTF-8) does not carry.
constexpr bool IsControlByte(unsigned b) { return !IsTextAscii(b) && (b < 0x20 || b == 0x7F); }

constexpr bool IsSurrogate(unsigned u) { return u >= 0xD800 && u <= 0xDFFF; }

// Code units that make up ordinary text: ASCII and Latin-1, the European
// scripts, punctuation and symbols, CJK, kana, Hangul, full-width forms.
constexpr bool IsTextUnit(unsigned u) {
  if (u < 0x100) return IsTextAscii(u) || u >= 0xA0;
  return (u <= 0x052F) || (u >= 0x2000 && u <= 0x27BF) || (u >= 0x3000 && u <= 0x30FF) ||
         (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7A3) ||
         (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFFEF);
}

// The units of everyday Chinese text: ASCII, CJK punctuation, the unified
// ideographs and full-width forms. Read in the wrong byte order, Chinese
// text gives far fewer of them (its bytes scatter over Latin, Hangul and
// unassigned units), which tells the order when ASCII is too rare to.
constexpr bool IsCommonUnit(unsigned u) {
  return (u < 0x80 && IsTextAscii(u)) || (u >= 0x3000 && u <= 0x303F) || (u >= 0x4E00 && u <= 0x9FFF) ||
         (u >= 0xFF00 && u <= 0xFFEF);
}

// What one byte order makes of the buffer.
struct Reading {
  std::size_t textUnits = 0;  // IsTextUnit, or part of a surrogate pair
  std::size_t commonUnits = 0;
  std::size_t asciiUnits = 0;
  std::size_t highZero = 0;   // high byte 0, low byte not: an ASCII-range character
  std::size_t lowZero = 0;    // the other way round: rare in text
  bool controls = false;
  bool illegal = false;
  unsigned pendingHigh = 0;   // a high surrogate waiting for its partner

  void Add(unsigned u, bool last) {
    if (pendingHigh) {
      pendingHigh = 0;
      if (u >= 0xDC00 && u <= 0xDFFF) {
        textUnits += 2;
        return;
      }
      illegal = true;
    }
    if (u >= 0xD800 && u <= 0xDBFF && !last) {
      pendingHigh = u;
      return;
    }
    if (IsSurrogate(u) || u == 0xFFFE || u == 0xFFFF || u == 0x0A0D || u == 0x0D0A || (u == 0 && !last)) {
      illegal = true;
    }
    if (IsTextUnit(u)) ++textUnits;
    if (IsCommonUnit(u)) ++commonUnits;
    if (u < 0x80 && IsTextAscii(u)) ++asciiUnits;
    if (u == 0x0D || u == 0x0A || u == 0x09 || u == 0x20) controls = true;
    if ((u >> 8) == 0 && (u & 0xFF) != 0) ++highZero;
    if ((u >> 8) != 0 && (u & 0xFF) == 0) ++lowZero;
  }

  // UTF-16 in this byte order: at least 90% text units, nothing illegal,
  // enough control bytes that the data cannot be 8-bit text, and this byte
  // order the likelier one: more everyday units than the other order reads
  // or, as many, the zero bytes where ASCII characters put them. (Counting
  // zero bytes alone fails Chinese text, whose characters such as U+4E00
  // have a zero low byte.)
  bool LooksLikeText(const Reading& swapped, std::size_t units, std::size_t controlBytes, std::size_t size) const {
    const std::size_t neededControls = size / 64 > 0 ? size / 64 : 1;
    const bool orderFits =
        commonUnits > swapped.commonUnits || (commonUnits == swapped.commonUnits && highZero > lowZero);
    return !illegal && textUnits * 10 >= units * 9 && orderFits && controlBytes >= neededControls;
  }
};

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

std::uint64_t Word(const unsigned char* b) {
  std::uint64_t w;
  std::memcpy(&w, b, 8);
  return w;
}

// Whether some byte of the word is below 0x20 or is 0x7F (bytes of 0x80 and
// above never flag): the only words that can hold a control byte.
bool MayHoldControl(std::uint64_t w) {
  const std::uint64_t below20 = (w - kOnes * 0x20) & ~w & kHighBits;
  const std::uint64_t x = w ^ (kOnes * 0x7F);
  const std::uint64_t is7F = (x - kOnes) & ~x & kHighBits;
  return (below20 | is7F) != 0;
}

bool IsPrintableAscii(std::uint64_t w) { return (w & kHighBits) == 0 && !MayHoldControl(w); }

#if defined(__SSE2__)
// Sixteen bytes at a time: whether any of them is a control byte.
bool BlockHasControl(const unsigned char* p) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // Signed, the bytes of 0x80 and above are negative: below 0x20 and not negative.
  const __m128i below20 =
      _mm_and_si128(_mm_cmplt_epi8(block, _mm_set1_epi8(0x20)), _mm_cmpgt_epi8(block, _mm_set1_epi8(-1)));
  const __m128i text = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(0x09)),
                                                 _mm_cmpeq_epi8(block, _mm_set1_epi8(0x0A))),
                                    _mm_cmpeq_epi8(block, _mm_set1_epi8(0x0D)));
  const __m128i control = _mm_or_si128(_mm_andnot_si128(text, below20), _mm_cmpeq_epi8(block, _mm_set1_epi8(0x7F)));
  return _mm_movemask_epi8(control) != 0;
}

// Eight units at a time, read little-endian: whether any high byte is one
// of those that can make an illegal unit (see HasIllegalUnit).
bool BlockMayHoldIllegal(const unsigned char* p) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i candidates = _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(0x0A)), _mm_cmpeq_epi8(block, _mm_set1_epi8(0x0D))),
      _mm_or_si128(_mm_cmpeq_epi8(_mm_and_si128(block, _mm_set1_epi8(static_cast<char>(0xF8))),
                                  _mm_set1_epi8(static_cast<char>(0xD8))),
                   _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(0xFF)))));
  return (_mm_movemask_epi8(candidates) & 0xAAAA) != 0;  // the high bytes only
}
#endif

bool HasControlByte(const unsigned char* b, std::size_t size) {
  static const auto kControl = [] {
    std::array<bool, 256> table{};
    for (unsigned c = 0; c < 256; ++c) table[c] = IsControlByte(c);
    return table;
  }();
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= size; i += 16) {
    if (BlockHasControl(b + i)) break;
  }
#endif
  for (; i + 8 <= size; i += 8) {
    if (!MayHoldControl(Word(b + i))) continue;
    for (std::size_t k = 0; k < 8; ++k) {
      if (kControl[b[i + k]]) return true;
    }
  }
  for (; i < size; ++i) {
    if (kControl[b[i]]) return true;
  }
  return false;
}

// The illegal units of a buffer without control bytes, read little-endian:
// what Reading::Add flags, less what needs a zero byte. Only these high
// bytes make an illegal unit: 0x0A and 0x0D (0x0A0D, 0x0D0A), the
// surrogates' and 0xFF (0xFFFE, 0xFFFF); blocks without one are passed
// over, as are units of two printable ASCII bytes.
bool HasIllegalUnit(const unsigned char* b, std::size_t units) {
  for (std::size_t k = 0; k < units; ++k) {
#if defined(__SSE2__)
    if (k + 8 <= units && !BlockMayHoldIllegal(b + 2 * k)) {
      k += 7;
      continue;
    }
#endif
    if (k % 4 == 0 && k + 4 <= units && IsPrintableAscii(Word(b + 2 * k))) {
      k += 3;
      continue;
    }
    const unsigned hi = b[2 * k + 1];
    if (hi != 0x0A && hi != 0x0D && hi < 0xD8) continue;
    const unsigned u = hi << 8 | b[2 * k];
    if (u == 0xFFFE || u == 0xFFFF || u == 0x0A0D || u == 0x0D0A) return true;
    if (u >= 0xDC00 && u <= 0xDFFF) return true;  // a low surrogate without its high one
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (k + 1 == units) return true;  // a high surrogate that ends the text
      const unsigned next = b[2 * k + 3] << 8 | b[2 * k + 2];
      if (next < 0xDC00 || next > 0xDFFF) return true;
      ++k;
    }
  }
  return false;
}

int Analyse(const unsigned char* b, std::size_t size) {
  int result = 0;
  if (size % 2) result |= IS_TEXT_UNICODE_ODD_LENGTH;
  if (b[0] == 0xFF && b[1] == 0xFE) result |= IS_TEXT_UNICODE_SIGNATURE;
  if (b[0] == 0xFE && b[1] == 0xFF) result |= IS_TEXT_UNICODE_REVERSE_SIGNATURE;

  const std::size_t units = size / 2;
  // 8-bit text, the common case, carries no control byte (no NUL either):
  // then no statistical test can say yes in either order and only illegal
  // units are left to look for.
  if (!HasControlByte(b, size)) {
    if (HasIllegalUnit(b, units)) result |= IS_TEXT_UNICODE_ILLEGAL_CHARS;
    return result;
  }
  Reading le, be;
  std::size_t controlBytes = 0, zeroBytes = 0;
  for (std::size_t k = 0; k < units; ++k) {
    const unsigned lo = b[2 * k], hi = b[2 * k + 1];
    controlBytes += IsControlByte(lo) + IsControlByte(hi);
    zeroBytes += (lo == 0) + (hi == 0);
    const bool last = k + 1 == units;
    le.Add(hi << 8 | lo, last);
    be.Add(lo << 8 | hi, last);
  }
  if (size % 2 && b[size - 1] == 0) ++zeroBytes;

  if (zeroBytes) result |= IS_TEXT_UNICODE_NULL_BYTES;
  if (le.illegal) result |= IS_TEXT_UNICODE_ILLEGAL_CHARS;
  if (le.asciiUnits == units) result |= IS_TEXT_UNICODE_ASCII16;
  if (be.asciiUnits == units) result |= IS_TEXT_UNICODE_REVERSE_ASCII16;
  if (le.controls) result |= IS_TEXT_UNICODE_CONTROLS;
  if (be.controls) result |= IS_TEXT_UNICODE_REVERSE_CONTROLS;
  if (le.LooksLikeText(be, units, controlBytes, size)) result |= IS_TEXT_UNICODE_STATISTICS;
  if (be.LooksLikeText(le, units, controlBytes, size)) result |= IS_TEXT_UNICODE_REVERSE_STATISTICS;
  return result;
}

}  // namespace

BOOL IsTextUnicode(const void* buffer, int size, int* mask) {
  const int selected = mask ? *mask : -1;
  if (!buffer || size < 2) {
    if (mask) *mask = size == 1 && buffer ? selected & IS_TEXT_UNICODE_ODD_LENGTH : 0;
    return FALSE;
  }
  const int found = Analyse(static_cast<const unsigned char*>(buffer), static_cast<std::size_t>(size)) & selected;
  if (mask) *mask = found;

  if (found & IS_TEXT_UNICODE_SIGNATURE) return TRUE;
  constexpr int against = IS_TEXT_UNICODE_ODD_LENGTH | IS_TEXT_UNICODE_ILLEGAL_CHARS |
                          IS_TEXT_UNICODE_REVERSE_SIGNATURE | IS_TEXT_UNICODE_REVERSE_STATISTICS |
                          IS_TEXT_UNICODE_REVERSE_ASCII16;
  constexpr int supporting = IS_TEXT_UNICODE_ASCII16 | IS_TEXT_UNICODE_STATISTICS;
  return (found & supporting) && !(found & against) ? TRUE : FALSE;
}
