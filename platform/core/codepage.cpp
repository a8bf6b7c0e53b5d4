#include "platform/core/codepage.h"

#include <array>
#include <bitset>
#include <memory>
#include <climits>
#include <cstdint>
#include <cstring>

#include "platform/core/byte_runs.h"
#include "platform/core/codepage_gbk.h"

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Where converted units go: counted only (size query), or written into a
// destination of fixed capacity. Put fails once the destination is full.
template <class Unit, bool kWrite>
class Sink {
 public:
  Sink(Unit* dst, std::size_t capacity) : m_dst(dst), m_capacity(capacity) {}

  bool Put(unsigned unit) {
    if constexpr (kWrite) {
      if (m_count == m_capacity) return false;
      m_dst[m_count] = static_cast<Unit>(unit);
    }
    ++m_count;
    return true;
  }

  // k ASCII bytes, copied (or widened) unchanged.
  template <class Src>
  bool PutAscii(const Src* src, std::size_t k) {
    if constexpr (kWrite) {
      if (m_capacity - m_count < k) return false;
      for (std::size_t i = 0; i < k; ++i) m_dst[m_count + i] = static_cast<Unit>(src[i]);
    }
    m_count += k;
    return true;
  }

  std::size_t Count() const { return m_count; }

 private:
  Unit* m_dst;
  std::size_t m_capacity;
  std::size_t m_count = 0;
};

// Length of the run of ASCII bytes starting at s.
std::size_t AsciiRun(const unsigned char* s, std::size_t n) { return byte_runs::Ascii(s, n); }

std::size_t AsciiRun(const char16_t* s, std::size_t n) {
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    std::uint64_t w;
    std::memcpy(&w, s + i, 8);
    if (w & 0xFF80FF80FF80FF80ull) break;
  }
  while (i < n && s[i] < 0x80) ++i;
  return i;
}

template <class S>
bool DecodeUtf8(const unsigned char* s, std::size_t n, S& out) {
  std::size_t i = 0;
  while (i < n) {
    if (s[i] < 0x80) {
      std::size_t run = AsciiRun(s + i, n - i);
      if (!out.PutAscii(s + i, run)) return false;
      i += run;
      if (i == n) break;
    }

    // The common case, well-formed three-byte sequences (CJK), one after
    // another.
    bool threes = false;
    while (i + 2 < n && s[i] >= 0xE1 && s[i] <= 0xEC && (s[i + 1] & 0xC0) == 0x80 && (s[i + 2] & 0xC0) == 0x80) {
      if (!out.Put((s[i] & 0x0Fu) << 12 | (s[i + 1] & 0x3Fu) << 6 | (s[i + 2] & 0x3Fu))) return false;
      i += 3;
      threes = true;
    }
    if (threes) continue;
    const unsigned b = s[i];
    unsigned need = 0, lo = 0x80, hi = 0xBF;
    std::uint32_t cp = 0;
    if (b >= 0xC2 && b <= 0xDF) {
      need = 1;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need = 2;
      cp = b & 0x0F;
      if (b == 0xE0) lo = 0xA0;  // no overlong forms
      if (b == 0xED) hi = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3;
      cp = b & 0x07;
      if (b == 0xF0) lo = 0x90;  // no overlong forms
      if (b == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
      if (!out.Put(kReplacement)) return false;
      ++i;
      continue;
    }
    // A malformed sequence gives one U+FFFD for its longest valid prefix;
    // the byte that broke it starts afresh.
    std::size_t j = i + 1;
    bool complete = true;
    for (unsigned k = 0; k < need; ++k, ++j) {
      if (j == n || s[j] < lo || s[j] > hi) {
        complete = false;
        break;
      }
      cp = cp << 6 | (s[j] & 0x3Fu);
      lo = 0x80;
      hi = 0xBF;
    }
    i = j;
    if (!complete) {
      if (!out.Put(kReplacement)) return false;
    } else if (cp >= 0x10000) {
      cp -= 0x10000;
      if (!out.Put(0xD800 + (cp >> 10)) || !out.Put(0xDC00 + (cp & 0x3FF))) return false;
    } else if (!out.Put(cp)) {
      return false;
    }
  }
  return true;
}

template <class S>
bool EncodeUtf8(const char16_t* s, std::size_t n, S& out) {
  std::size_t i = 0;
  while (i < n) {
    if (s[i] < 0x80) {
      std::size_t run = AsciiRun(s + i, n - i);
      if (!out.PutAscii(s + i, run)) return false;
      i += run;
      if (i == n) break;
    }

    std::uint32_t cp = s[i++];
    if (cp >= 0xD800 && cp <= 0xDBFF && i < n && s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i++] - 0xDC00u);
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;  // lone surrogate
    }
    bool ok;
    if (cp < 0x800) {
      ok = out.Put(0xC0 | cp >> 6) && out.Put(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      ok = out.Put(0xE0 | cp >> 12) && out.Put(0x80 | (cp >> 6 & 0x3F)) && out.Put(0x80 | (cp & 0x3F));
    } else {
      ok = out.Put(0xF0 | cp >> 18) && out.Put(0x80 | (cp >> 12 & 0x3F)) && out.Put(0x80 | (cp >> 6 & 0x3F)) &&
           out.Put(0x80 | (cp & 0x3F));
    }
    if (!ok) return false;
  }
  return true;
}

template <class S>
bool DecodeGbk(const gbk::Tables& t, const unsigned char* s, std::size_t n, S& out) {
  std::size_t i = 0;
  while (i < n) {
    if (s[i] < 0x80) {
      std::size_t run = AsciiRun(s + i, n - i);
      if (!out.PutAscii(s + i, run)) return false;
      i += run;
      if (i == n) break;
    }

    // Characters from 0x80 on, one after another (Chinese text).
    do {
      const unsigned char b = s[i];
      char16_t unit;
      if (!gbk::IsLead(b)) {
        unit = t.single[b];
        i += 1;
      } else if (i + 1 == n) {
        unit = u'?';  // lead byte cut off by the end
        i += 1;
      } else {
        unit = t.pair[(b - 0x81u) * 256u + s[i + 1]];  // an invalid pair is '?' for both bytes
        i += 2;
      }
      if (!out.Put(unit)) return false;
    } while (i < n && s[i] >= 0x80);
  }
  return true;
}

struct DefaultChar {
  unsigned char bytes[2] = {'?', 0};
  std::size_t length = 1;
  bool used = false;
};

template <class S>
bool EncodeGbk(const gbk::Tables& t, const char16_t* s, std::size_t n, DefaultChar& dc, S& out) {
  std::size_t i = 0;
  while (i < n) {
    if (s[i] < 0x80) {
      std::size_t run = AsciiRun(s + i, n - i);
      if (!out.PutAscii(s + i, run)) return false;
      i += run;
      if (i == n) break;
    }

    const std::uint16_t v = t.encode[s[i++]];
    bool ok;
    if (v == gbk::kNoMapping) {
      dc.used = true;
      ok = out.Put(dc.bytes[0]) && (dc.length == 1 || out.Put(dc.bytes[1]));
    } else if (v < 0x100) {
      ok = out.Put(v);
    } else {
      ok = out.Put(v >> 8) && out.Put(v & 0xFF);
    }
    if (!ok) return false;
  }
  return true;
}

// Runs a conversion as a size query (capacity 0) or into the destination;
// the Windows result: the count, or 0 when it does not fit.
template <class Unit, class Convert>
int Run(Unit* dst, int capacity, Convert convert) {
  std::size_t count;
  if (capacity == 0) {
    Sink<Unit, false> sink(nullptr, 0);
    if (!convert(sink)) return 0;
    count = sink.Count();
  } else {
    Sink<Unit, true> sink(dst, static_cast<std::size_t>(capacity));
    if (!convert(sink)) return 0;
    count = sink.Count();
  }
  return count > INT_MAX ? 0 : static_cast<int>(count);
}

}  // namespace

#ifndef _WIN32  // on Windows, the system converts; the helpers below use its tables
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* src, int srcLength, WCHAR* dst, int dstLength) {
  if (!src || srcLength == 0 || srcLength < -1 || dstLength < 0 || (dstLength > 0 && !dst) || flags != 0) return 0;
  const std::size_t n = srcLength == -1 ? std::strlen(src) + 1 : static_cast<std::size_t>(srcLength);
  const auto* s = reinterpret_cast<const unsigned char*>(src);
  if (codePage == CP_UTF8) {
    return Run(dst, dstLength, [&](auto& sink) { return DecodeUtf8(s, n, sink); });
  }
  if (codePage == CP_GBK) {
    const gbk::Tables* t = gbk::GetTables();
    if (!t) return 0;
    return Run(dst, dstLength, [&](auto& sink) { return DecodeGbk(*t, s, n, sink); });
  }
  return 0;
}

int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* src, int srcLength, char* dst, int dstLength,
                        const char* defaultChar, BOOL* usedDefaultChar) {
  if (!src || srcLength == 0 || srcLength < -1 || dstLength < 0 || (dstLength > 0 && !dst) || flags != 0) return 0;
  const std::size_t n =
      srcLength == -1 ? std::char_traits<char16_t>::length(src) + 1 : static_cast<std::size_t>(srcLength);
  if (codePage == CP_UTF8) {
    if (defaultChar || usedDefaultChar) return 0;  // not allowed for UTF-8, as on Windows
    return Run(dst, dstLength, [&](auto& sink) { return EncodeUtf8(src, n, sink); });
  }
  if (codePage == CP_GBK) {
    const gbk::Tables* t = gbk::GetTables();
    if (!t) return 0;
    DefaultChar dc;
    if (defaultChar) {
      dc.bytes[0] = static_cast<unsigned char>(defaultChar[0]);
      dc.bytes[1] = static_cast<unsigned char>(defaultChar[0] ? defaultChar[1] : 0);
      dc.length = gbk::IsLead(dc.bytes[0]) && dc.bytes[1] ? 2 : 1;
    }
    int result = Run(dst, dstLength, [&](auto& sink) { return EncodeGbk(*t, src, n, dc, sink); });
    if (usedDefaultChar) *usedDefaultChar = dc.used ? TRUE : FALSE;
    return result;
  }
  return 0;
}
#endif

namespace {

// Where the edge helpers convert to: room made for the most a text can give
// (a unit a byte; two GBK or three UTF-8 bytes a unit), so nothing is
// checked on the way; the same conversions as the Windows calls run.
template <class Unit>
class Unbounded {
 public:
  explicit Unbounded(Unit* dst) : m_dst(dst) {}
  bool Put(unsigned unit) {
    m_dst[m_count++] = static_cast<Unit>(unit);
    return true;
  }
  template <class Src>
  bool PutAscii(const Src* src, std::size_t k) {
    for (std::size_t i = 0; i < k; ++i) m_dst[m_count + i] = static_cast<Unit>(src[i]);
    m_count += k;
    return true;
  }
  std::size_t Count() const { return m_count; }
  Unit* At() { return m_dst + m_count; }
  void Advance(std::size_t k) { m_count += k; }

 private:
  Unit* m_dst;
  std::size_t m_count = 0;
};

// The many small conversions at the edges go through a buffer of the
// thread's, so that each does not clear its room first; a large one
// converts straight into its result.
constexpr std::size_t kSmall = 1 << 16;

template <class Unit>
Unit* Room(std::size_t units) {
#ifdef _WIN32
  // mingw-w64 frees a thread's emulated TLS before its thread_local
  // destructors run (a crash at thread exit): no room of the thread's there.
  (void)units;
  return nullptr;
#else
  thread_local std::basic_string<Unit> room(kSmall * 3, Unit{});
  return units <= room.size() ? room.data() : nullptr;
#endif
}

template <class Unit, class Convert>
std::basic_string<Unit> Converted(std::size_t most, Convert convert) {
  if (Unit* room = Room<Unit>(most)) {
    Unbounded<Unit> sink(room);
    convert(sink);
    return std::basic_string<Unit>(room, sink.Count());
  }
  std::basic_string<Unit> out(most, Unit{});
  Unbounded<Unit> sink(out.data());
  convert(sink);
  out.resize(sink.Count());
  return out;
}

std::u16string ToWide(UINT codePage, std::string_view s) {
  if (s.empty()) return {};
  const auto* bytes = reinterpret_cast<const unsigned char*>(s.data());
  return Converted<char16_t>(s.size(), [&](Unbounded<char16_t>& sink) {
    if (codePage == CP_UTF8) {
      DecodeUtf8(bytes, s.size(), sink);
    } else if (const gbk::Tables* t = gbk::GetTables()) {
      DecodeGbk(*t, bytes, s.size(), sink);
    }
  });
}

std::string FromWide(UINT codePage, std::u16string_view s) {
  if (s.empty()) return {};
  return Converted<char>(s.size() * (codePage == CP_UTF8 ? 3 : 2), [&](Unbounded<char>& sink) {
    if (codePage == CP_UTF8) {
      EncodeUtf8(s.data(), s.size(), sink);
    } else if (const gbk::Tables* t = gbk::GetTables()) {
      DefaultChar dc;
      EncodeGbk(*t, s.data(), s.size(), dc, sink);
    }
  });
}

}  // namespace

std::u16string GbkToUtf16(std::string_view gbk) { return ToWide(CP_GBK, gbk); }
std::size_t Cp936CharLength(std::string_view text, std::size_t i) {
  if (i >= text.size()) return 0;
  return gbk::IsLead(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

bool Cp936RoundTrips(char16_t unit) {
  static const std::bitset<0x10000> kRoundTrips = [] {
    std::bitset<0x10000> trips;
    const gbk::Tables* t = gbk::GetTables();
    for (unsigned u = 0; u < 0x10000 && t; ++u) {
      const std::uint16_t v = t->encode[u];
      if (v == gbk::kNoMapping) continue;
      if (v < 0x100) {
        trips[u] = !gbk::IsLead(static_cast<unsigned char>(v)) && t->single[v] == u;
      } else {
        trips[u] = t->pair[((v >> 8) - 0x81u) * 256u + (v & 0xFF)] == u;
      }
    }
    return trips;
  }();
  return unit < 0x80 || kRoundTrips[unit];
}

std::string Utf16ToGbk(std::u16string_view utf16) { return FromWide(CP_GBK, utf16); }

char16_t Cp936Decode(unsigned char first, unsigned char second) {
  const gbk::Tables* t = gbk::GetTables();
  if (!t) return u'?';
  return gbk::IsLead(first) ? t->pair[(first - 0x81u) * 256u + second] : t->single[first];
}

unsigned Cp936Encode(char16_t unit) {
  const gbk::Tables* t = gbk::GetTables();
  const std::uint16_t v = t ? t->encode[unit] : gbk::kNoMapping;
  return v == gbk::kNoMapping ? '?' : v;
}

std::string GbkToUtf8(std::string_view gbk) {
  const gbk::Tables* t = gbk::GetTables();
  if (!t || gbk.empty()) return {};
  // A unit at a time, straight from the GBK decoding into UTF-8, as
  // EncodeUtf8 writes a unit of its own (a surrogate alone is U+FFFD).
  class Utf8Sink {
   public:
    explicit Utf8Sink(Unbounded<char>& room) : m_room(room) {}
    bool Put(unsigned unit) {
      if (unit >= 0xD800 && unit <= 0xDFFF) unit = kReplacement;
      char* p = m_room.At();
      if (unit < 0x80) {
        p[0] = static_cast<char>(unit);
        m_room.Advance(1);
      } else if (unit < 0x800) {
        p[0] = static_cast<char>(0xC0 | unit >> 6);
        p[1] = static_cast<char>(0x80 | (unit & 0x3F));
        m_room.Advance(2);
      } else {
        p[0] = static_cast<char>(0xE0 | unit >> 12);
        p[1] = static_cast<char>(0x80 | (unit >> 6 & 0x3F));
        p[2] = static_cast<char>(0x80 | (unit & 0x3F));
        m_room.Advance(3);
      }
      return true;
    }
    bool PutAscii(const unsigned char* src, std::size_t k) {
      std::memcpy(m_room.At(), src, k);
      m_room.Advance(k);
      return true;
    }

   private:
    Unbounded<char>& m_room;
  };
  return Converted<char>(gbk.size() * 3, [&](Unbounded<char>& room) {
    Utf8Sink sink(room);
    DecodeGbk(*t, reinterpret_cast<const unsigned char*>(gbk.data()), gbk.size(), sink);
  });
}

namespace {

// Units encoded to GBK as they come, one at a time, as EncodeGbk would.
class GbkSink {
 public:
  GbkSink(const gbk::Tables& t, char* dst) : m_tables(t), m_dst(dst) {}
  bool Put(unsigned unit) {
    const std::uint16_t v = m_tables.encode[unit];
    if (v == gbk::kNoMapping) {
      m_dst[m_count++] = '?';
    } else if (v < 0x100) {
      m_dst[m_count++] = static_cast<char>(v);
    } else {
      m_dst[m_count++] = static_cast<char>(v >> 8);
      m_dst[m_count++] = static_cast<char>(v & 0xFF);
    }
    return true;
  }
  bool PutAscii(const unsigned char* src, std::size_t k) {
    std::memcpy(m_dst + m_count, src, k);
    m_count += k;
    return true;
  }
  std::size_t Count() const { return m_count; }

 private:
  const gbk::Tables& m_tables;
  char* m_dst;
  std::size_t m_count = 0;
};

}  // namespace

std::string Utf8ToGbkText(std::string_view utf8) {
  const gbk::Tables* t = gbk::GetTables();
  if (!t || utf8.empty()) return {};
  // A malformed byte may give a two-byte default: room for two bytes a byte.
  return Converted<char>(utf8.size() * 2, [&](Unbounded<char>& room) {
    GbkSink sink(*t, room.At());
    DecodeUtf8(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size(), sink);
    room.Advance(sink.Count());
  });
}

namespace {

// The UTF-8 form of every GBK character, as GbkToUtf8 writes it (a
// surrogate alone is U+FFFD): its bytes, lowest first, and their count in
// the top byte.
struct Utf8OfGbk {
  std::array<std::uint32_t, 256> single{};
  std::array<std::uint32_t, 126 * 256> pair{};

  static std::uint32_t Encode(unsigned unit) {
    if (unit >= 0xD800 && unit <= 0xDFFF) unit = kReplacement;
    if (unit < 0x80) return 1u << 24 | unit;
    if (unit < 0x800) return 2u << 24 | (0x80 | (unit & 0x3F)) << 8 | (0xC0 | unit >> 6);
    return 3u << 24 | (0x80 | (unit & 0x3F)) << 16 | (0x80 | (unit >> 6 & 0x3F)) << 8 | (0xE0 | unit >> 12);
  }

  explicit Utf8OfGbk(const gbk::Tables& t) {
    for (unsigned b = 0; b < 256; ++b) single[b] = Encode(gbk::IsLead(static_cast<unsigned char>(b)) ? u'?' : t.single[b]);
    for (unsigned k = 0; k < pair.size(); ++k) pair[k] = Encode(t.pair[k]);
  }
};

const Utf8OfGbk* Utf8Table() {
  static const std::unique_ptr<Utf8OfGbk> table = [] {
    const gbk::Tables* t = gbk::GetTables();
    return t ? std::make_unique<Utf8OfGbk>(*t) : nullptr;
  }();
  return table.get();
}

// Writes the encoded bytes (all four, of which count are kept).
inline char* PutEncoded(char* p, std::uint32_t encoded) {
  std::memcpy(p, &encoded, 4);
  return p + (encoded >> 24);
}

}  // namespace

void AppendGbkAsUtf8(std::string_view gbk, std::string& out) {
  const Utf8OfGbk* table = Utf8Table();
  if (!table || gbk.empty()) return;
  const std::size_t start = out.size();
  out.resize(start + 3 * gbk.size() + 4);  // three bytes a byte at most, and room for a whole store
  const auto* s = reinterpret_cast<const unsigned char*>(gbk.data());
  const std::size_t n = gbk.size();
  char* p = out.data() + start;
  for (std::size_t i = 0; i < n;) {
    const std::size_t run = byte_runs::Ascii(s + i, n - i);
    std::memcpy(p, s + i, run);
    p += run;
    i += run;
    while (i < n && s[i] >= 0x80) {
      if (gbk::IsLead(s[i]) && i + 1 < n) {
        p = PutEncoded(p, table->pair[(s[i] - 0x81u) * 256u + s[i + 1]]);
        i += 2;
      } else {
        p = PutEncoded(p, table->single[s[i]]);  // a lead byte cut off by the end is "?"
        i += 1;
      }
    }
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
}

void ConvertUtf8ToGbk(std::string& text) {
  const gbk::Tables* t = gbk::GetTables();
  if (!t) {
    text.clear();
    return;
  }
  auto* s = reinterpret_cast<unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t in = 0, out = 0;
  while (in < n) {
    const std::size_t run = byte_runs::Ascii(s + in, n - in);
    if (out != in) std::memmove(s + out, s + in, run);
    in += run;
    out += run;
    // Well-formed three-byte sequences (CJK and full-width forms), one
    // after another: two bytes at most for three. (E0 and ED take only some
    // second bytes: the general decoder reads those.)
    while (in + 2 < n && s[in] >= 0xE1 && s[in] <= 0xEF && s[in] != 0xED && (s[in + 1] & 0xC0) == 0x80 &&
           (s[in + 2] & 0xC0) == 0x80) {
      const std::uint16_t v = t->encode[(s[in] & 0x0Fu) << 12 | (s[in + 1] & 0x3Fu) << 6 | (s[in + 2] & 0x3Fu)];
      if (v == gbk::kNoMapping) {
        s[out++] = '?';
      } else if (v < 0x100) {
        s[out++] = static_cast<unsigned char>(v);
      } else {
        s[out++] = static_cast<unsigned char>(v >> 8);
        s[out++] = static_cast<unsigned char>(v & 0xFF);
      }
      in += 3;
    }
    if (in >= n || s[in] < 0x80) continue;
    // Anything else, a sequence at a time as the general decoder reads it.
    std::size_t end = in + 1;
    while (end < n && (s[end] & 0xC0) == 0x80 && end - in < 4) ++end;
    std::string part = Utf8ToGbkText(std::string_view(reinterpret_cast<const char*>(s + in), end - in));
    if (out + part.size() > end) {
      // The GBK form would overtake what is still to read: the rest is
      // converted apart and joined.
      std::string rest = Utf8ToGbkText(std::string_view(reinterpret_cast<const char*>(s + in), n - in));
      text.resize(out);
      text += rest;
      return;
    }
    std::memcpy(s + out, part.data(), part.size());
    out += part.size();
    in = end;
  }
  text.resize(out);
}

std::size_t Utf16ToGbkInto(std::u16string_view utf16, char* out) {
  const gbk::Tables* t = gbk::GetTables();
  if (!t) return 0;
  Unbounded<char> sink(out);
  DefaultChar dc;
  EncodeGbk(*t, utf16.data(), utf16.size(), dc, sink);
  return sink.Count();
}

std::optional<std::string> Utf16ToGbkExact(std::u16string_view utf16) {
  std::string gbk = Utf16ToGbk(utf16);
  if (GbkToUtf16(gbk) != utf16) return std::nullopt;
  return gbk;
}
std::u16string Utf8ToUtf16(std::string_view utf8) { return ToWide(CP_UTF8, utf8); }
std::string Utf16ToUtf8(std::u16string_view utf16) { return FromWide(CP_UTF8, utf16); }
