// memchr for the Windows programs, in place of the C runtime's.
//
// Every byte search of the standard library (string and string_view find)
// ends in memchr, and the page's scans (its end at a NUL or 0x1A, its line
// ends, the marker's candidates) run it over the whole page. msvcrt.dll's
// memchr under Wine goes a byte at a time: about a third of examtext-cli's
// time on a large page. This one tests eight bytes at a time; defined here,
// it is linked instead of the import.
#include <cstdint>
#include <cstring>

extern "C" void* memchr(const void* data, int c, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  const auto byte = static_cast<unsigned char>(c);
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
  for (; i < n; ++i) {
    if (p[i] == byte) return const_cast<unsigned char*>(p + i);
  }
  return nullptr;
}
