// Code page 936 as this Windows converts it, read once from the system into
// the tables the conversion helpers step through (one call per character
// would make every page's conversion a hundred times slower).
#include "platform/core/codepage_gbk.h"
#include "platform/core/win_types.h"

#include <memory>

namespace gbk {
namespace {

constexpr UINT kGbk = 936;

// The one unit bytes read as, or '?' when they read as anything else.
char16_t Decode(const char* bytes, int length) {
  wchar_t units[4];
  const int n = MultiByteToWideChar(kGbk, 0, bytes, length, units, 4);
  return n == 1 ? static_cast<char16_t>(units[0]) : u'?';
}

std::uint16_t Encode(char16_t unit) {
  const wchar_t wide = static_cast<wchar_t>(unit);
  char bytes[4];
  BOOL usedDefault = FALSE;
  const int n = WideCharToMultiByte(kGbk, 0, &wide, 1, bytes, 4, nullptr, &usedDefault);
  if (usedDefault || n < 1 || n > 2) return kNoMapping;
  const auto b0 = static_cast<unsigned char>(bytes[0]);
  return n == 1 ? b0 : static_cast<std::uint16_t>(b0 << 8 | static_cast<unsigned char>(bytes[1]));
}

std::unique_ptr<Tables> ReadFromSystem() {
  auto t = std::make_unique<Tables>();
  for (unsigned b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    t->single[b] = IsLead(static_cast<unsigned char>(b)) ? u'?' : Decode(&byte, 1);
  }
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0; trail < 256; ++trail) {
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      t->pair[(lead - 0x81) * 256 + trail] = Decode(pair, 2);
    }
  }
  for (unsigned u = 0; u < 0x10000; ++u) t->encode[u] = Encode(static_cast<char16_t>(u));
  return t;
}

}  // namespace

const Tables* GetTables() {
  static const std::unique_ptr<Tables> kTables = ReadFromSystem();
  return kTables.get();
}

}  // namespace gbk
