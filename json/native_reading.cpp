// Reading a GBK text as JSON, as the engine would read it as a script
// expression.
#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "json/native_value.h"
#include "json/number_text.h"
#include "platform/core/byte_runs.h"
#include "platform/core/codepage.h"

namespace json::native {
namespace {

using Kind = Value::Kind;

// Deeper nesting is left to the engine, whose compiler has a recursion
// limit of its own: a page's lists are four levels deep.
constexpr int kMostDepth = 64;

// What a value costs, roughly, for the memory bound.
constexpr std::size_t kValueCost = sizeof(Value) + 16;

constexpr char16_t kSubstitute = 0x2400;  // the backslash substitute

// A unit that a string may hold as GBK bytes: one that comes back from GBK
// as itself, and that the object's texts neither cut (NUL) nor turn into a
// backslash (the substitute).
bool IsPlainUnit(char16_t unit) { return unit != 0 && unit != kSubstitute && Cp936RoundTrips(unit); }

// The GBK characters that read as plain units and are written back as the
// same bytes: a bit per byte (0x80 and 0xFF; ASCII is handled apart) and
// per lead and second byte.
class PlainCharacters {
 public:
  PlainCharacters() {
    for (unsigned b = 0x80; b < 0x100; ++b) {
      if (b >= 0x81 && b <= 0xFE) continue;
      const char16_t unit = Cp936Decode(static_cast<unsigned char>(b));
      m_single[b] = IsPlainUnit(unit) && Cp936Encode(unit) == b;
    }
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
      for (unsigned second = 0; second < 0x100; ++second) {
        const char16_t unit = Cp936Decode(static_cast<unsigned char>(lead), static_cast<unsigned char>(second));
        const unsigned k = (lead - 0x81) * 256 + second;
        if (IsPlainUnit(unit) && Cp936Encode(unit) == (lead << 8 | second)) {
          m_pair[k / 64] |= std::uint64_t{1} << (k % 64);
        } else if (second >= 0x81 && second <= 0xFE) {
          m_leadPairsPlain = false;
        }
      }
    }
  }
  bool Single(unsigned char b) const { return m_single[b]; }
  // Whether every pair of two lead bytes is plain (Windows' table has them so).
  bool LeadPairsPlain() const { return m_leadPairsPlain; }
  bool Pair(unsigned char lead, unsigned char second) const {
    const unsigned k = (lead - 0x81u) * 256u + second;
    return (m_pair[k / 64] >> (k % 64)) & 1;
  }

 private:
  std::bitset<256> m_single;
  std::uint64_t m_pair[126 * 256 / 64] = {};
  bool m_leadPairsPlain = true;
};

const PlainCharacters& Plain() {
  static const PlainCharacters plain;
  return plain;
}

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// An array index as a property name: the canonical decimal form of a number
// below 2^32 - 1.
std::optional<std::uint32_t> ArrayIndex(const Chars& name) {
  const std::string_view digits = name.bytes();
  if (name.wide || digits.empty() || digits.size() > 10 || (digits.size() > 1 && digits[0] == '0')) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  for (char c : digits) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value >= 0xFFFFFFFFull) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

struct NameHash {
  std::size_t operator()(const Chars& name) const {
    return name.wide ? std::hash<std::u16string_view>()(name.units()) : std::hash<std::string_view>()(name.bytes());
  }
};

class Parser {
 public:
  Parser(std::string_view text, std::pmr::memory_resource& arena, std::size_t memoryLimit)
      : m_text(text), m_arena(arena), m_budget(memoryLimit), m_plain(Plain()) {}

  bool Document(Value& root) {
    SkipSpace();
    // A string at the top would be evaluated again as script by eval.
    if (m_at < m_text.size() && m_text[m_at] == '"') return false;
    if (!ParseValue(root, 0)) return false;
    SkipSpace();
    return m_at == m_text.size();
  }

 private:
  bool Spend(std::size_t bytes) {
    if (bytes > m_budget) return false;
    m_budget -= bytes;
    return true;
  }

  void SkipSpace() {
    const std::size_t start = m_at;
    while (m_at < m_text.size() && IsJsonSpace(m_text[m_at])) ++m_at;
    if (m_at != start) ++m_spaces;
  }

  bool Take(std::string_view word) {
    if (m_text.substr(m_at, word.size()) != word) return false;
    m_at += word.size();
    return true;
  }

  bool ParseValue(Value& out, int depth) {
    if (depth > kMostDepth || !Spend(kValueCost)) return false;
    SkipSpace();
    if (m_at >= m_text.size()) return false;
    switch (m_text[m_at]) {
      case '{': return ParseObject(out, depth);
      case '[': return ParseArray(out, depth);
      case '"': {
        out.kind = Kind::String;
        bool own = false;
        Chars string;
        if (!ParseString(string, own)) return false;
        out.data = string.data;
        out.length = string.length;
        out.wide = string.wide;
        out.ownText = own;
        out.roundTrips = !string.wide;
        return true;
      }
      case 't':
        out = Value::Of(Kind::Boolean);
        out.boolean = true;
        out.ownText = true;
        return Take("true");
      case 'f':
        out = Value::Of(Kind::Boolean);
        out.ownText = true;
        return Take("false");
      case 'n':
        out = Value::Of(Kind::Null);
        out.ownText = true;
        return Take("null");
      default:
        return ParseNumber(out);
    }
  }

  // A string of plain characters without escapes stays where it is in the
  // text; any other is copied into the document: as GBK bytes when its
  // characters are all plain, else as UTF-16 units. own tells whether the
  // string's text is the one stringify writes (no escape, plain).
  bool ParseString(Chars& out, bool& own) {
    ++m_at;  // the opening quote
    const std::size_t start = m_at;
    bool plain = true;
    const std::size_t size = m_text.size();
    const auto* text = reinterpret_cast<const unsigned char*>(m_text.data());
    std::size_t at = m_at;
    for (;;) {
      at = SkipPlainAscii(text, at, size);
      if (at >= size) return false;
      if (text[at] < 0x80) {
        if (text[at] == '"') break;
        m_at = at;
        if (text[at] == '\\') return ParseEscapedString(start, out, own);
        return false;  // raw control characters are not JSON
      }
      // A run of characters from 0x80 on (Chinese text): a lead byte takes
      // the next byte with it, whatever it is (a quote too), as the engine
      // reads it. Pairs of lead bytes go sixteen bytes at a time where all
      // of them are plain.
      while (at < size && text[at] >= 0x80) {
        if (m_plain.LeadPairsPlain()) {
          const std::size_t leads = byte_runs::Lead(text + at, size - at);
          at += leads - leads % 2;
          if (at >= size || text[at] < 0x80) break;
        }
        if (IsLead(text[at])) {
          if (at + 1 >= size) return false;
          plain &= m_plain.Pair(text[at], text[at + 1]);
          at += 2;
        } else {
          plain &= m_plain.Single(text[at]);
          ++at;
        }
      }
    }
    const std::string_view raw = m_text.substr(start, at - start);
    m_at = at + 1;  // past the closing quote
    own = plain;
    if (plain) {
      out = Chars::Bytes(raw);
      return true;
    }
    return Keep(GbkToUtf16(raw), out);
  }

  // Past the run of ASCII bytes that need no look (neither quote,
  // backslash, control nor above 0x7F), sixteen at a time where the
  // processor can.
  static std::size_t SkipPlainAscii(const unsigned char* text, std::size_t at, std::size_t size) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), space = _mm_set1_epi8(0x20);
    while (at + 16 <= size) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
      // Compared as signed bytes, those of 0x80 and above are below 0x20 too.
      const __m128i stop = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, quote), _mm_cmpeq_epi8(block, backslash)),
                                        _mm_cmplt_epi8(block, space));
      const int hits = _mm_movemask_epi8(stop);
      if (hits != 0) return at + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(hits)));
      at += 16;
    }
#endif
    while (at < size && text[at] < 0x80 && text[at] >= 0x20 && text[at] != '"' && text[at] != '\\') ++at;
    return at;
  }

  bool ParseEscapedString(std::size_t start, Chars& out, bool& own) {
    own = false;  // stringify writes no escape that it does not need
    std::u16string units = GbkToUtf16(m_text.substr(start, m_at - start));
    for (;;) {
      if (m_at >= m_text.size()) return false;
      const auto c = static_cast<unsigned char>(m_text[m_at++]);
      if (c == '"') break;
      if (c < 0x20) return false;
      if (c != '\\') {
        if (IsLead(c)) {
          if (m_at >= m_text.size()) return false;
          units += Cp936Decode(c, static_cast<unsigned char>(m_text[m_at++]));
        } else {
          units += Cp936Decode(c);
        }
        continue;
      }
      if (m_at >= m_text.size()) return false;
      switch (m_text[m_at++]) {
        case '"': units += u'"'; break;
        case '\\': units += u'\\'; break;
        case '/': units += u'/'; break;
        case 'b': units += u'\b'; break;
        case 'f': units += u'\f'; break;
        case 'n': units += u'\n'; break;
        case 'r': units += u'\r'; break;
        case 't': units += u'\t'; break;
        case 'u': {
          if (m_text.size() - m_at < 4) return false;
          unsigned unit = 0;
          for (int k = 0; k < 4; ++k) {
            const int h = HexValue(m_text[m_at++]);
            if (h < 0) return false;
            unit = unit << 4 | static_cast<unsigned>(h);
          }
          units += static_cast<char16_t>(unit);
          break;
        }
        default:
          return false;
      }
    }
    return Keep(std::move(units), out);
  }

  // A string's characters copied into the document, as bytes when they are
  // all plain.
  bool Keep(const std::u16string& units, Chars& out) {
    if (std::all_of(units.begin(), units.end(), IsPlainUnit)) {
      if (!Spend(2 * units.size())) return false;
      char* bytes = static_cast<char*>(m_arena.allocate(std::max<std::size_t>(2 * units.size(), 1), 1));
      out = Chars::Bytes({bytes, Utf16ToGbkInto(units, bytes)});
      return true;
    }
    if (!Spend(2 * units.size())) return false;
    auto* copy = static_cast<char16_t*>(
        m_arena.allocate(std::max<std::size_t>(units.size(), 1) * sizeof(char16_t), alignof(char16_t)));
    std::copy(units.begin(), units.end(), copy);
    out = Chars::Units({copy, units.size()});
    return true;
  }

  // JSON's number form. A leading zero before more digits is an octal
  // literal to the engine, and an exponent past its limit is refused (even
  // on a zero): such texts are the engine's.
  bool ParseNumber(Value& out) {
    const std::size_t start = m_at;
    auto digits = [&] {
      const std::size_t first = m_at;
      while (m_at < m_text.size() && IsDigit(m_text[m_at])) ++m_at;
      return m_at > first;
    };
    if (m_text[m_at] == '-') ++m_at;
    const std::size_t whole = m_at;
    if (!digits()) return false;
    if (m_text[whole] == '0' && m_at - whole > 1) return false;
    if (m_at < m_text.size() && m_text[m_at] == '.') {
      ++m_at;
      if (!digits()) return false;
    }
    if (m_at < m_text.size() && (m_text[m_at] == 'e' || m_text[m_at] == 'E')) {
      ++m_at;
      if (m_at < m_text.size() && (m_text[m_at] == '+' || m_text[m_at] == '-')) ++m_at;
      if (!digits()) return false;
    }
    const std::string_view literal = m_text.substr(start, m_at - start);
    const std::optional<double> number = ReadNumber(literal);
    if (!number) return false;
    out = Value::Of(Kind::Number);
    out.number = *number;
    // stringify writes -0 as 0 and an infinity as null.
    out.roundTrips = std::isfinite(*number) && !(*number == 0 && std::signbit(*number));
    out.ownText = out.roundTrips && IsNumberText(literal, *number);
    return true;
  }

  bool ParseArray(Value& out, int depth) {
    out = Value::Of(Kind::Array);
    const std::size_t start = m_at, spaces = m_spaces;
    bool own = true;
    ++m_at;
    SkipSpace();
    if (m_at < m_text.size() && m_text[m_at] == ']') {
      ++m_at;
      return Settled(out, start, spaces, own, m_items, m_items.size());
    }
    const std::size_t base = m_items.size();
    for (;;) {
      Value item;
      if (!ParseValue(item, depth + 1)) return false;
      own = own && item.ownText;
      out.roundTrips = out.roundTrips && item.roundTrips;
      m_items.push_back(item);
      SkipSpace();
      if (m_at >= m_text.size()) return false;
      const char c = m_text[m_at++];
      if (c == ']') break;
      if (c != ',') return false;
    }
    return Settled(out, start, spaces, own, m_items, base);
  }

  bool ParseObject(Value& out, int depth) {
    out = Value::Of(Kind::Object);
    const std::size_t start = m_at, spaces = m_spaces;
    bool own = true;
    ++m_at;
    SkipSpace();
    if (m_at < m_text.size() && m_text[m_at] == '}') {
      ++m_at;
      return Settled(out, start, spaces, own, m_members, m_members.size());
    }
    const std::size_t base = m_members.size();
    std::unordered_map<Chars, std::size_t, NameHash> places;  // for objects with many members
    bool indexNames = false;
    for (;;) {
      SkipSpace();
      if (m_at >= m_text.size() || m_text[m_at] != '"') return false;
      Chars name;
      bool nameOwn = false;
      if (!ParseString(name, nameOwn)) return false;
      SkipSpace();
      if (m_at >= m_text.size() || m_text[m_at++] != ':') return false;
      Value value;
      if (!ParseValue(value, depth + 1)) return false;
      own = own && nameOwn && value.ownText;
      // A value that a repeated name replaced is no longer in the text made
      // from the object: its text is then not the object's.
      out.roundTrips = out.roundTrips && value.roundTrips && !name.wide;
      indexNames = indexNames || ArrayIndex(name).has_value();
      // A repeated name keeps its first place and takes the last value.
      std::optional<std::size_t> place;
      if (m_members.size() - base < 16) {
        for (std::size_t k = base; k < m_members.size(); ++k) {
          if (m_members[k].name == name) place = k;
        }
      } else {
        if (places.empty()) {
          for (std::size_t k = base; k < m_members.size(); ++k) places.emplace(m_members[k].name, k);
        }
        if (auto it = places.find(name); it != places.end()) place = it->second;
      }
      if (place) {
        own = false;
        m_members[*place].value = value;
      } else {
        if (!places.empty()) places.emplace(name, m_members.size());
        m_members.push_back({name, value});
      }
      SkipSpace();
      if (m_at >= m_text.size()) return false;
      const char c = m_text[m_at++];
      if (c == '}') break;
      if (c != ',') return false;
    }
    if (indexNames) {
      // The engine keeps array-index names first, in ascending order.
      own = false;
      const auto begin = m_members.begin() + static_cast<std::ptrdiff_t>(base);
      const auto indexEnd = std::stable_partition(begin, m_members.end(),
                                                  [](const Member& m) { return ArrayIndex(m.name).has_value(); });
      std::stable_sort(begin, indexEnd,
                       [](const Member& a, const Member& b) { return *ArrayIndex(a.name) < *ArrayIndex(b.name); });
    }
    return Settled(out, start, spaces, own, m_members, base);
  }

  // A list's elements wait on the parser's stack until the list ends (the
  // lists within it come and go above them), then move into the arena at
  // their final size. The list keeps where it stands in the text; that text
  // is its own when no space stands in it and all within is their own.
  template <class T>
  bool Settled(Value& out, std::size_t start, std::size_t spaces, bool own, std::vector<T>& stack, std::size_t base) {
    static_assert(std::is_trivially_destructible_v<T>);
    const std::size_t count = stack.size() - base;
    T* place = static_cast<T*>(m_arena.allocate(std::max<std::size_t>(count, 1) * sizeof(T), alignof(T)));
    std::uninitialized_copy(stack.begin() + static_cast<std::ptrdiff_t>(base), stack.end(), place);
    stack.resize(base);
    if constexpr (std::is_same_v<T, Value>) {
      out.items = place;
    } else {
      out.members = place;
    }
    out.count = static_cast<std::uint32_t>(count);
    out.data = m_text.data() + start;
    out.length = static_cast<std::uint32_t>(m_at - start);
    out.ownText = own && m_spaces == spaces;
    return true;
  }

  std::string_view m_text;
  std::pmr::memory_resource& m_arena;
  std::vector<Value> m_items;
  std::vector<Member> m_members;
  std::size_t m_at = 0;
  std::size_t m_spaces = 0;  // how many runs of space were passed over
  std::size_t m_budget;
  const PlainCharacters& m_plain;
};

}  // namespace

const Value* Value::Find(std::string_view ascii) const {
  for (const Member& m : Members()) {
    if (m.name.Is(ascii)) return &m.value;
  }
  return nullptr;
}

std::size_t MemoryFor(std::size_t textBytes) {
  // A base and a share per byte: any page whose document fits the page's
  // memory goal is read here; a larger one is the engine's, whose own
  // ceiling then decides.
  constexpr std::size_t kBase = std::size_t{128} << 20;
  constexpr std::size_t kPerByte = 8;
  return kBase + std::min(textBytes, (SIZE_MAX - kBase) / kPerByte) * kPerByte;
}

std::shared_ptr<const Document> Parse(::Text& text, std::size_t memoryLimit) {
  if (text.size() > UINT32_MAX) return nullptr;  // lengths are kept in 32 bits
  auto document = std::make_shared<Document>();
  document->m_text = std::move(text);  // in its place for good before views are taken into it
  Parser parser(document->m_text, document->m_arena, memoryLimit);
  if (!parser.Document(document->m_root)) {
    text = std::move(document->m_text);
    return nullptr;
  }
  return document;
}

std::shared_ptr<const Document> Document::EmptyObject() {
  static const std::shared_ptr<const Document> empty = [] {
    ::Text text = "{}";
    return Parse(text, 4096);
  }();
  return empty;
}

std::shared_ptr<const Document> Document::Undefined() {
  static const std::shared_ptr<const Document> undefined = std::make_shared<const Document>();
  return undefined;
}

}  // namespace json::native
