// The byte search that every find of a string ends in: on Windows the
// program's own (sixteen or eight bytes at a time), elsewhere the C library's.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const void* ByteAtATime(const unsigned char* p, unsigned char byte, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] == byte) return p + i;
  }
  return nullptr;
}

// Every length up to four blocks and more, every alignment, the sought byte absent,
// at each place, or twice; fillers that differ from it in one bit or sit
// at the ends of the byte range, which a word-at-a-time test can mistake.
TEST(ByteSearch, FindsTheFirstOccurrenceAtEveryPlace) {
  const unsigned char sought[] = {0x00, 0x01, 0x0A, 0x1A, 0x7F, 0x80, 0x81, 0xFE, 0xFF};
  std::vector<unsigned char> buffer(128);
  for (unsigned char byte : sought) {
    const unsigned char fillers[] = {static_cast<unsigned char>(byte ^ 1), static_cast<unsigned char>(byte ^ 0x80),
                                     static_cast<unsigned char>(byte + 1), 0x00, 0xFF};
    for (unsigned char filler : fillers) {
      if (filler == byte) continue;
      for (std::size_t align = 0; align < 16; ++align) {
        for (std::size_t n = 0; n <= 72; ++n) {
          for (std::size_t at = 0; at <= n; ++at) {  // at == n: absent
            for (bool twice : {false, true}) {
              unsigned char* p = buffer.data() + align;
              std::memset(buffer.data(), filler, buffer.size());
              if (at < n) p[at] = byte;
              if (twice && at + 3 < n) p[at + 3] = byte;  // a second one after it
              p[n] = byte;                                // just past the end: never found
              ASSERT_EQ(std::memchr(p, byte, n), ByteAtATime(p, byte, n))
                  << "byte " << int(byte) << " filler " << int(filler) << " align " << align << " n " << n
                  << " at " << at << (twice ? " and at + 3" : "");
            }
          }
        }
      }
    }
  }
}

TEST(ByteSearch, StringFindsGoThroughIt) {
  std::string page(100000, 'x');
  page[70001] = '\x1A';
  page[99999] = '\0';
  EXPECT_EQ(page.find('\x1A'), 70001u);
  EXPECT_EQ(page.find('\0'), 99999u);
  EXPECT_EQ(page.find('\x1A', 70002), std::string::npos);
  EXPECT_EQ(std::string_view(page).find("x\x1Ax"), 70000u);
}

}  // namespace
