// Code pages 936 and 65001 as this system converts them, beside the Linux
// build's own conversion: its tables (read from ICU when it was built,
// compiled in here) and the stepping of the helpers. Every GBK byte pair
// and every BMP code unit is compared; differences are printed in full.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/codepage.h"
#include "platform/core/codepage_gbk.h"  // the Linux build's tables: namespace linux_gbk here
#include "platform/core/unicode_test.h"
#include "platform/core/win_types.h"
#include "support/test_files.h"

namespace {

constexpr UINT kGbk = 936;

std::u16string SystemWide(UINT codePage, const std::string& bytes) {
  wchar_t units[16];
  const int n = ::MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), units, 16);
  return std::u16string(units, units + (n > 0 ? n : 0));
}

std::string SystemNarrow(UINT codePage, const std::u16string& units, bool* usedDefault = nullptr) {
  char bytes[16];
  BOOL used = FALSE;
  const int n = ::WideCharToMultiByte(codePage, 0, AsWchar(units.data()), static_cast<int>(units.size()), bytes,
                                      16, nullptr, codePage == CP_UTF8 ? nullptr : &used);
  if (usedDefault) *usedDefault = used;
  return std::string(bytes, n > 0 ? n : 0);
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char b[4];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02X ", c);
    out += b;
  }
  return out;
}

std::string Hex(const std::u16string& units) {
  std::string out;
  char b[8];
  for (char16_t u : units) {
    std::snprintf(b, sizeof b, "U+%04X ", static_cast<unsigned>(u));
    out += b;
  }
  return out;
}

// Collects differences; prints the first ones and the count.
constexpr std::size_t kShown = 40;

struct Differences {
  std::vector<std::string> seen;
  void Add(std::string what) { seen.push_back(std::move(what)); }
  std::string Report() const {
    std::string out = std::to_string(seen.size()) + " differences\n";
    for (std::size_t i = 0; i < seen.size() && i < kShown; ++i) out += "  " + seen[i] + "\n";
    return out;
  }
};

// The one difference known: a lead byte before a NUL. Wine reads the lead
// byte alone as "?" and keeps the NUL; the Linux layer lets every lead byte
// take the next byte with it, NUL included, as one "?". (Texts end at their
// first NUL everywhere in the program, so no page's text depends on it.)
bool LeadBeforeNul(const std::string& bytes, const std::u16string& system, const std::u16string& ours) {
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (linux_gbk::IsLead(static_cast<unsigned char>(bytes[i])) && bytes[i + 1] == '\0') {
      std::u16string expected = ours;
      expected.insert(i + 1, 1, u'\0');  // the NUL after the "?" it would have joined
      return system == expected;
    }
  }
  return false;
}

TEST(CodePageCrossCheck, TheSystemIsCodePage936) { EXPECT_EQ(GetACP(), 936u) << "run with LANG=zh_CN.UTF-8"; }

TEST(CodePageCrossCheck, EveryGbkPairDecodesAsTheLinuxTablesSay) {
  const linux_gbk::Tables* linux = linux_gbk::GetTables();
  ASSERT_NE(linux, nullptr);
  Differences d;
  for (unsigned b = 0; b < 256; ++b) {
    if (linux_gbk::IsLead(static_cast<unsigned char>(b))) continue;
    const std::string byte(1, static_cast<char>(b));
    const std::u16string system = SystemWide(kGbk, byte);
    if (system != std::u16string(1, linux->single[b])) d.Add(Hex(byte) + "-> system " + Hex(system) + ", Linux " + Hex(std::u16string(1, linux->single[b])));
  }
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0; trail < 256; ++trail) {
      const std::string pair = {static_cast<char>(lead), static_cast<char>(trail)};
      const std::u16string system = SystemWide(kGbk, pair);
      const std::u16string ours(1, linux->pair[(lead - 0x81) * 256 + trail]);
      if (system != ours && !LeadBeforeNul(pair, system, ours)) d.Add(Hex(pair) + "-> system " + Hex(system) + ", Linux " + Hex(ours));
    }
  }
  EXPECT_TRUE(d.seen.empty()) << d.Report();
}

TEST(CodePageCrossCheck, EveryBmpUnitEncodesAsTheLinuxTablesSay) {
  const linux_gbk::Tables* linux = linux_gbk::GetTables();
  ASSERT_NE(linux, nullptr);
  Differences d;
  for (unsigned u = 1; u < 0x10000; ++u) {
    const std::u16string unit(1, static_cast<char16_t>(u));
    bool usedDefault = false;
    const std::string system = SystemNarrow(kGbk, unit, &usedDefault);
    const std::uint16_t v = linux->encode[u];
    const std::string ours = v == linux_gbk::kNoMapping ? "?"
                             : v < 0x100                ? std::string(1, static_cast<char>(v))
                                                        : std::string{static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
    if (system != ours || usedDefault != (v == linux_gbk::kNoMapping)) {
      d.Add(Hex(unit) + "-> system " + Hex(system) + (usedDefault ? "(default)" : "") + ", Linux " + Hex(ours));
    }
  }
  EXPECT_TRUE(d.seen.empty()) << d.Report();
}

// The helpers step through a text as the Linux build does (a lead byte takes
// the next byte with it); here they read the system's tables.
TEST(CodePageCrossCheck, HelpersStepThroughTextsAsTheSystemDoes) {
  Differences d;
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0; trail < 256; ++trail) {
      for (const std::string& text : {std::string{static_cast<char>(lead), static_cast<char>(trail)},
                                      std::string{'a', static_cast<char>(lead), static_cast<char>(trail), 'b'}}) {
        const std::u16string system = SystemWide(kGbk, text);
        const std::u16string ours = GbkToUtf16(text);
        if (system != ours && !LeadBeforeNul(text, system, ours)) d.Add(Hex(text) + "-> system " + Hex(system) + ", helpers " + Hex(ours));
      }
    }
    const std::string alone(1, static_cast<char>(lead));  // a lead byte at the end
    if (SystemWide(kGbk, alone) != GbkToUtf16(alone)) {
      d.Add(Hex(alone) + "-> system " + Hex(SystemWide(kGbk, alone)) + ", helpers " + Hex(GbkToUtf16(alone)));
    }
  }
  EXPECT_TRUE(d.seen.empty()) << d.Report();
}

TEST(CodePageCrossCheck, Utf8BothWaysAsTheSystemDoes) {
  Differences d;
  for (unsigned u = 1; u < 0x10000; ++u) {
    const std::u16string unit(1, static_cast<char16_t>(u));
    if (SystemNarrow(CP_UTF8, unit) != Utf16ToUtf8(unit)) {
      d.Add(Hex(unit) + "-> system " + Hex(SystemNarrow(CP_UTF8, unit)) + ", helpers " + Hex(Utf16ToUtf8(unit)));
    }
  }
  // Every sequence of one and two bytes, and three-byte ones around the
  // edges of the forms (overlong, surrogates, truncated, stray trail bytes).
  std::vector<std::string> texts;
  for (unsigned a = 1; a < 256; ++a) {
    texts.push_back(std::string(1, static_cast<char>(a)));
    for (unsigned b = 0; b < 256; ++b) texts.push_back({static_cast<char>(a), static_cast<char>(b)});
  }
  for (unsigned a : {0xE0u, 0xE1u, 0xEDu, 0xEFu, 0xF0u, 0xF4u, 0xF5u}) {
    for (unsigned b = 0x70; b < 0xD0; ++b) {
      for (unsigned c : {0x41u, 0x80u, 0xBFu, 0xC0u}) {
        texts.push_back({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
      }
    }
  }
  // Known: Wine reads a three- or four-byte lead (E0..F4) followed by bytes
  // that cannot continue it otherwise than the Unicode recommendation
  // (each maximal subpart one U+FFFD) that the helpers follow, as Windows
  // does: it swallows the next byte, or gives fewer U+FFFD.
  std::size_t known = 0;
  for (const std::string& text : texts) {
    if (SystemWide(CP_UTF8, text) != Utf8ToUtf16(text)) {
      const auto lead = static_cast<unsigned char>(text[0]);
      if (lead >= 0xE0 && lead <= 0xF4) {
        ++known;
        continue;
      }
      d.Add(Hex(text) + "-> system " + Hex(SystemWide(CP_UTF8, text)) + ", helpers " + Hex(Utf8ToUtf16(text)));
    }
  }
  EXPECT_TRUE(d.seen.empty()) << d.Report();
  std::printf("UTF-8 sequences read otherwise by Wine (three- and four-byte leads): %zu of %zu\n", known,
              texts.size());
}

#pragma push_macro("IsTextUnicode")
#undef IsTextUnicode
BOOL SystemIsTextUnicode(const void* bytes, int size, int* mask) { return ::IsTextUnicode(bytes, size, mask); }
#pragma pop_macro("IsTextUnicode")

// The program keeps its own UTF-16 test (Windows' takes short 8-bit texts
// for UTF-16); on the pages a user loads both must agree.
TEST(UnicodeTestCrossCheck, AgreesWithTheSystemOnPages) {
  using test_files::kSamples;
  using test_files::Utf8Name;
  std::vector<std::pair<std::string, std::string>> texts = {{"Bush hid the facts", "Bush hid the facts"}};
  for (const char* name : {"示例试卷-utf8.html", "示例试卷-gbk.html", "示例试卷-utf8-bom.html", "示例试卷-utf16.html"}) {
    texts.emplace_back(name, test_files::ReadFile(kSamples / Utf8Name(name)));
  }
  for (const auto& entry : std::filesystem::directory_iterator(test_files::kPages)) {
    if (entry.path().extension() == ".html") texts.emplace_back(entry.path().filename().string(), test_files::ReadFile(entry.path()));
  }
  for (const auto& [name, bytes] : texts) {
    ASSERT_FALSE(bytes.empty()) << name;
    int ours = -1, system = -1;  // every test asked for
    const bool oursSays = IsTextUnicode(bytes.data(), static_cast<int>(bytes.size()), &ours);
    const bool systemSays = SystemIsTextUnicode(bytes.data(), static_cast<int>(bytes.size()), &system);
    // 8-bit pages holding a NUL byte: the system's test takes them for
    // UTF-16 (the fault the program's own test mends); they are GBK.
    if (name == "nul-after-marker.html" || name == "nul-before-marker.html") {
      EXPECT_FALSE(oursSays) << name;
      continue;
    }
    EXPECT_EQ(oursSays, systemSays) << name;
  }
}

}  // namespace
