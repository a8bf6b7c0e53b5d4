#include "json/native_value.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <limits>
#include <unordered_map>

#include "json/number_text.h"
#include "platform/core/codepage.h"

namespace json::native {
namespace {

using Kind = Value::Kind;

// Deeper nesting is left to the engine, whose compiler has a recursion
// limit of its own: a page's lists are four levels deep.
constexpr int kMostDepth = 64;

// What a value costs, roughly, for the memory bound.
constexpr std::size_t kValueCost = sizeof(Value) + 16;

// Whether a string comes back the same through the object's JSON text (see
// RoundTrips).
bool StringRoundTrips(std::u16string_view s) {
  char16_t any = 0;
  for (char16_t c : s) any |= c;
  if (any < 0x80) return s.find(u'\0') == std::u16string_view::npos;
  return std::all_of(s.begin(), s.end(), [](char16_t c) { return c != 0 && c != 0x2400 && Cp936RoundTrips(c); });
}

bool IsJsonSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

bool NeedsEscape(char16_t c) { return c < 0x20 || c == u'"' || c == u'\\' || c == 0x2028 || c == 0x2029; }

// An array index as a property name: the canonical decimal form of a number
// below 2^32 - 1.
std::optional<std::uint32_t> ArrayIndex(std::u16string_view name) {
  if (name.empty() || name.size() > 10 || (name.size() > 1 && name[0] == u'0')) return std::nullopt;
  std::uint64_t value = 0;
  for (char16_t c : name) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - u'0');
  }
  if (value >= 0xFFFFFFFFull) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

class Parser {
 public:
  Parser(std::u16string_view text, std::deque<std::u16string>& unescaped, std::pmr::memory_resource& arena,
         std::size_t memoryLimit)
      : m_text(text), m_unescaped(unescaped), m_arena(arena), m_budget(memoryLimit) {}

  bool Document(Value& root) {
    SkipSpace();
    // A string at the top would be evaluated again as script by eval.
    if (m_at < m_text.size() && m_text[m_at] == u'"') return false;
    bool written = false;
    if (!ParseValue(root, 0, written)) return false;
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

  bool Take(std::u16string_view word) {
    if (m_text.substr(m_at, word.size()) != word) return false;
    m_at += word.size();
    return true;
  }

  // written tells whether the value's text is the very text that
  // JSON.stringify makes of it (see Value::string).
  bool ParseValue(Value& out, int depth, bool& written) {
    if (depth > kMostDepth || !Spend(kValueCost)) return false;
    SkipSpace();
    if (m_at >= m_text.size()) return false;
    written = true;
    switch (m_text[m_at]) {
      case u'{': return ParseObject(out, depth, written);
      case u'[': return ParseArray(out, depth, written);
      case u'"': {
        out.kind = Kind::String;
        const std::size_t start = m_at;
        if (!ParseString(out.string)) return false;
        // Escaped, it was copied; stringify escapes nothing that is left.
        written = out.string.data() == m_text.data() + start + 1;
        out.roundTrips = StringRoundTrips(out.string);
        return true;
      }
      case u't':
        out.kind = Kind::Boolean;
        out.boolean = true;
        out.roundTrips = true;
        return Take(u"true");
      case u'f':
        out.kind = Kind::Boolean;
        out.roundTrips = true;
        return Take(u"false");
      case u'n':
        out.kind = Kind::Null;
        out.roundTrips = true;
        return Take(u"null");
      default: {
        out.kind = Kind::Number;
        std::string number;
        if (!ParseNumber(out.number, number)) return false;
        out.roundTrips = std::isfinite(out.number) && !(out.number == 0 && std::signbit(out.number));
        written = out.roundTrips && IsNumberText(number, out.number);
        return true;
      }
    }
  }

  // A string without escapes stays where it is in the text; one with
  // escapes is copied, unescaped, into the document.
  bool ParseString(std::u16string_view& out) {
    ++m_at;  // the opening quote
    const std::size_t start = m_at;
    while (m_at < m_text.size()) {
      const char16_t c = m_text[m_at];
      if (c == u'"' || c == u'\\' || c < 0x20 || c == 0x2028 || c == 0x2029) break;
      ++m_at;
    }
    if (m_at < m_text.size() && m_text[m_at] == u'"') {
      out = m_text.substr(start, m_at - start);
      ++m_at;
      return true;
    }
    std::u16string copy(m_text.substr(start, m_at - start));
    for (;;) {
      if (m_at >= m_text.size()) return false;
      const char16_t c = m_text[m_at++];
      if (c == u'"') break;
      // Raw control characters are not JSON; raw line separators end a
      // script string literal.
      if (c < 0x20 || c == 0x2028 || c == 0x2029) return false;
      if (c != u'\\') {
        copy += c;
        continue;
      }
      if (m_at >= m_text.size()) return false;
      const char16_t e = m_text[m_at++];
      switch (e) {
        case u'"': copy += u'"'; break;
        case u'\\': copy += u'\\'; break;
        case u'/': copy += u'/'; break;
        case u'b': copy += u'\b'; break;
        case u'f': copy += u'\f'; break;
        case u'n': copy += u'\n'; break;
        case u'r': copy += u'\r'; break;
        case u't': copy += u'\t'; break;
        case u'u': {
          if (m_text.size() - m_at < 4) return false;
          unsigned unit = 0;
          for (int k = 0; k < 4; ++k) {
            const int h = HexValue(m_text[m_at++]);
            if (h < 0) return false;
            unit = unit << 4 | static_cast<unsigned>(h);
          }
          copy += static_cast<char16_t>(unit);
          break;
        }
        default:
          return false;
      }
    }
    if (!Spend(copy.size() * sizeof(char16_t) + sizeof(std::u16string))) return false;
    out = m_unescaped.emplace_back(std::move(copy));
    return true;
  }

  // JSON's number form, read as the engine reads it. A leading zero before
  // more digits is an octal literal to the engine, and an exponent past its
  // limit is refused (even on a zero): such texts are the engine's.
  bool ParseNumber(double& out, std::string& ascii) {
    const std::size_t start = m_at;
    auto digits = [&] {
      const std::size_t first = m_at;
      while (m_at < m_text.size() && IsDigit(m_text[m_at])) ++m_at;
      return m_at > first;
    };
    if (m_at < m_text.size() && m_text[m_at] == u'-') ++m_at;
    const std::size_t whole = m_at;
    if (!digits()) return false;
    if (m_text[whole] == u'0' && m_at - whole > 1) return false;
    if (m_at < m_text.size() && m_text[m_at] == u'.') {
      ++m_at;
      if (!digits()) return false;
    }
    if (m_at < m_text.size() && (m_text[m_at] == u'e' || m_text[m_at] == u'E')) {
      ++m_at;
      if (m_at < m_text.size() && (m_text[m_at] == u'+' || m_text[m_at] == u'-')) ++m_at;
      if (!digits()) return false;
    }
    ascii.assign(m_text.begin() + static_cast<std::ptrdiff_t>(start), m_text.begin() + static_cast<std::ptrdiff_t>(m_at));
    const std::optional<double> value = ReadNumber(ascii);
    if (!value) return false;
    out = *value;
    return true;
  }

  bool ParseArray(Value& out, int depth, bool& written) {
    out.kind = Kind::Array;
    out.roundTrips = true;
    const std::size_t start = m_at, spaces = m_spaces;
    ++m_at;
    SkipSpace();
    if (m_at < m_text.size() && m_text[m_at] == u']') {
      ++m_at;
      return Written(out, start, spaces, written);
    }
    const std::size_t base = m_items.size();
    for (;;) {
      Value item;
      bool itemWritten = false;
      if (!ParseValue(item, depth + 1, itemWritten)) return false;
      written = written && itemWritten;
      out.roundTrips = out.roundTrips && item.roundTrips;
      m_items.push_back(std::move(item));
      SkipSpace();
      if (m_at >= m_text.size()) return false;
      const char16_t c = m_text[m_at++];
      if (c == u']') break;
      if (c != u',') return false;
    }
    out.items = Settle(m_items, base);
    return Written(out, start, spaces, written);
  }

  bool ParseObject(Value& out, int depth, bool& written) {
    out.kind = Kind::Object;
    out.roundTrips = true;
    const std::size_t start = m_at, spaces = m_spaces;
    ++m_at;
    SkipSpace();
    if (m_at < m_text.size() && m_text[m_at] == u'}') {
      ++m_at;
      return Written(out, start, spaces, written);
    }
    const std::size_t base = m_members.size();
    std::unordered_map<std::u16string_view, std::size_t> places;  // for objects with many members
    for (;;) {
      SkipSpace();
      if (m_at >= m_text.size() || m_text[m_at] != u'"') return false;
      std::u16string_view name;
      const std::size_t nameStart = m_at;
      if (!ParseString(name)) return false;
      written = written && name.data() == m_text.data() + nameStart + 1;
      SkipSpace();
      if (m_at >= m_text.size() || m_text[m_at++] != u':') return false;
      Value value;
      bool valueWritten = false;
      if (!ParseValue(value, depth + 1, valueWritten)) return false;
      written = written && valueWritten;
      // A value that a repeated name replaced is no longer in the text made
      // from the object; that text is not this object's when it held one.
      out.roundTrips = out.roundTrips && value.roundTrips && StringRoundTrips(name);
      // A repeated name keeps its first place and takes the last value.
      const std::size_t count = m_members.size() - base;
      std::optional<std::size_t> place;
      if (count < 16) {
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
        written = false;  // the text made from the object lacks the first value
        m_members[*place].value = std::move(value);
      } else {
        if (!places.empty()) places.emplace(name, m_members.size());
        m_members.push_back({name, std::move(value)});
      }
      SkipSpace();
      if (m_at >= m_text.size()) return false;
      const char16_t c = m_text[m_at++];
      if (c == u'}') break;
      if (c != u',') return false;
    }
    out.members = Settle(m_members, base);
    // The engine keeps array-index names first, in ascending order.
    if (std::none_of(out.members.begin(), out.members.end(),
                     [](const Member& m) { return ArrayIndex(m.name).has_value(); })) {
      return Written(out, start, spaces, written);
    }
    written = false;
    std::stable_partition(out.members.begin(), out.members.end(),
                          [](const Member& m) { return ArrayIndex(m.name).has_value(); });
    auto indexEnd = std::find_if(out.members.begin(), out.members.end(),
                                 [](const Member& m) { return !ArrayIndex(m.name).has_value(); });
    std::stable_sort(out.members.begin(), indexEnd,
                     [](const Member& a, const Member& b) { return *ArrayIndex(a.name) < *ArrayIndex(b.name); });
    return true;
  }

  // A list or object whose text, from start to here, is what stringify
  // would make of it keeps that text: no space in it, and every value
  // within written as stringify writes it.
  bool Written(Value& out, std::size_t start, std::size_t spaces, bool& written) {
    written = written && m_spaces == spaces;
    if (written) out.string = m_text.substr(start, m_at - start);
    return true;
  }

  // A list's elements wait on the parser's stack until the list ends (the
  // lists within it come and go above them), then move into the arena at
  // their final size.
  template <class T>
  std::span<T> Settle(std::vector<T>& stack, std::size_t base) {
    static_assert(std::is_trivially_destructible_v<T>);
    const std::size_t count = stack.size() - base;
    T* place = static_cast<T*>(m_arena.allocate(count * sizeof(T), alignof(T)));
    std::uninitialized_copy(stack.begin() + static_cast<std::ptrdiff_t>(base), stack.end(), place);
    stack.resize(base);
    return {place, count};
  }

  std::u16string_view m_text;
  std::deque<std::u16string>& m_unescaped;
  std::pmr::memory_resource& m_arena;
  std::vector<Value> m_items;
  std::vector<Member> m_members;
  std::size_t m_at = 0;
  std::size_t m_spaces = 0;  // how many runs of space were passed over
  std::size_t m_budget;
};

void Append(std::u16string& out, std::string_view ascii) { out.append(ascii.begin(), ascii.end()); }

void Quote(std::u16string& out, std::u16string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += u'"';
  // Most strings need no escape at all: they go in whole.
  const auto plainEnd = std::find_if(s.begin(), s.end(), NeedsEscape);
  out.append(s.begin(), plainEnd);
  for (auto it = plainEnd; it != s.end(); ++it) {
    const char16_t c = *it;
    switch (c) {
      case u'"': Append(out, "\\\""); break;
      case u'\\': Append(out, "\\\\"); break;
      case u'\b': Append(out, "\\b"); break;
      case u'\f': Append(out, "\\f"); break;
      case u'\n': Append(out, "\\n"); break;
      case u'\r': Append(out, "\\r"); break;
      case u'\t': Append(out, "\\t"); break;
      default:
        if (c < 0x20 || c == 0x2028 || c == 0x2029) {
          Append(out, "\\u");
          for (int shift = 12; shift >= 0; shift -= 4) out += static_cast<char16_t>(kHex[(c >> shift) & 0xF]);
        } else {
          out += c;
        }
    }
  }
  out += u'"';
}

// Appends the value's JSON text; false for a value that stringify leaves out.
bool StringifyInto(std::u16string& out, const Value& value) {
  switch (value.kind) {
    case Kind::Undefined: return false;
    case Kind::Null: Append(out, "null"); return true;
    case Kind::Boolean: Append(out, value.boolean ? "true" : "false"); return true;
    case Kind::Number:
      if (std::isfinite(value.number)) {
        out += NumberToText(value.number);
      } else {
        Append(out, "null");
      }
      return true;
    case Kind::String: Quote(out, value.string); return true;
    case Kind::Array:
      out += u'[';
      for (std::size_t k = 0; k < value.items.size(); ++k) {
        if (k > 0) out += u',';
        if (!StringifyInto(out, value.items[k])) Append(out, "null");
      }
      out += u']';
      return true;
    case Kind::Object: {
      out += u'{';
      bool first = true;
      for (const Member& m : value.members) {
        if (m.value.kind == Kind::Undefined) continue;
        if (!first) out += u',';
        first = false;
        Quote(out, m.name);
        out += u':';
        StringifyInto(out, m.value);
      }
      out += u'}';
      return true;
    }
  }
  return false;
}

bool ToTextInto(std::u16string& out, const Value& value) {
  switch (value.kind) {
    case Kind::Undefined:
    case Kind::Null: return false;
    case Kind::Boolean: Append(out, value.boolean ? "true" : "false"); return true;
    case Kind::Number: out += NumberToText(value.number); return true;
    case Kind::String: out += value.string; return true;
    case Kind::Array:
      // Array.prototype.join: null and undefined elements give nothing.
      for (std::size_t k = 0; k < value.items.size(); ++k) {
        if (k > 0) out += u',';
        if (!value.items[k].IsNullish() && !ToTextInto(out, value.items[k])) return false;
      }
      return true;
    case Kind::Object:
      // An own "toString" (never a function in JSON) hides the inherited one.
      if (value.Find(u"toString")) return false;
      Append(out, "[object Object]");
      return true;
  }
  return false;
}

// The same texts, straight into GBK.
class GbkWriter {
 public:
  explicit GbkWriter(std::string& out) : m_out(out) {}

  // Units as the engine's text holds them after the substitute's replace,
  // in GBK (a value that round-trips holds no substitute to look for).
  // Converted a slice at a time on the stack and appended: the text's room
  // is neither zeroed first nor asked for beyond what it takes.
  void Units(std::u16string_view s, bool mayHoldSubstitute = true) {
    constexpr std::size_t kUnits = 2048;
    char buffer[2 * kUnits];
    for (std::u16string_view slice; !(slice = Slice(s, kUnits)).empty();) {
      char* p = buffer;
      while (!slice.empty()) {
        const std::size_t run = mayHoldSubstitute ? std::min(slice.find(kSubstitute), slice.size()) : slice.size();
        p += Utf16ToGbkInto(slice.substr(0, run), p);
        if (run == slice.size()) break;
        *p++ = '\\';
        slice.remove_prefix(run + 1);
      }
      m_out.append(buffer, p);
    }
  }

  void Quote(std::u16string_view s) {
    m_out += '"';
    for (std::u16string_view slice; !(slice = Slice(s, kSliceUnits)).empty();) QuoteSlice(slice);
    m_out += '"';
  }

  void QuoteSlice(std::u16string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    char* p = Room(6 * s.size());  // \uXXXX at most for a unit
    while (!s.empty()) {
      const auto plain = std::find_if(s.begin(), s.end(), [](char16_t c) { return NeedsEscape(c) || c == kSubstitute; });
      const auto run = static_cast<std::size_t>(plain - s.begin());
      p += Utf16ToGbkInto(s.substr(0, run), p);
      if (plain == s.end()) break;
      const char16_t c = *plain;
      const char* escape = nullptr;
      switch (c) {
        case u'"': escape = "\\\""; break;
        case u'\\': escape = "\\\\"; break;
        case u'\b': escape = "\\b"; break;
        case u'\f': escape = "\\f"; break;
        case u'\n': escape = "\\n"; break;
        case u'\r': escape = "\\r"; break;
        case u'\t': escape = "\\t"; break;
        case kSubstitute: escape = "\\"; break;
        default:
          *p++ = '\\';
          *p++ = 'u';
          for (int shift = 12; shift >= 0; shift -= 4) *p++ = kHex[(c >> shift) & 0xF];
      }
      for (; escape && *escape; ++escape) *p++ = *escape;
      s.remove_prefix(run + 1);
    }
    Done(p);
  }

  void Number(double number) {
    const std::u16string text = NumberToText(number);
    m_out.append(text.begin(), text.end());
  }

  // Spans are kept for two levels below the value written.
  bool Json(const Value& value, std::vector<Span>* spans, int depth = 0) {
    if (depth >= 2) spans = nullptr;
    if (value.IsContainer() && !value.string.empty()) {
      Written(value, spans, depth);
      return true;
    }
    switch (value.kind) {
      case Kind::Undefined: return false;
      case Kind::Null: m_out += "null"; return true;
      case Kind::Boolean: m_out += value.boolean ? "true" : "false"; return true;
      case Kind::Number:
        if (std::isfinite(value.number)) {
          Number(value.number);
        } else {
          m_out += "null";
        }
        return true;
      case Kind::String: Quote(value.string); return true;
      case Kind::Array:
        m_out += '[';
        for (std::size_t k = 0; k < value.items.size(); ++k) {
          if (k > 0) m_out += ',';
          const std::size_t start = m_out.size();
          if (!Json(value.items[k], spans, depth + 1)) {
            m_out += "null";
          } else if (spans && value.items[k].IsContainer()) {
            spans->push_back({start, m_out.size() - start, &value.items[k]});
          }
        }
        m_out += ']';
        return true;
      case Kind::Object: {
        m_out += '{';
        bool first = true;
        for (const Member& m : value.members) {
          if (m.value.kind == Kind::Undefined) continue;
          if (!first) m_out += ',';
          first = false;
          Quote(m.name);
          m_out += ':';
          const std::size_t start = m_out.size();
          Json(m.value, spans, depth + 1);
          if (spans && m.value.IsContainer()) spans->push_back({start, m_out.size() - start, &m.value});
        }
        m_out += '}';
        return true;
      }
    }
    return false;
  }

 private:
  static constexpr char16_t kSubstitute = 0x2400;

  // A list or object whose own text is stringify's: that text, converted
  // once, with the spans of the lists and objects within it taken from
  // where their texts stand in it.
  void Written(const Value& value, std::vector<Span>* spans, int depth) {
    std::u16string_view rest = value.string;
    auto within = [&](const Value& inner) {
      if (!inner.IsContainer()) return;
      const auto before = static_cast<std::size_t>(inner.string.data() - rest.data());
      Units(rest.substr(0, before), !value.roundTrips);
      rest.remove_prefix(before + inner.string.size());
      const std::size_t start = m_out.size();
      Written(inner, spans, depth + 1);
      spans->push_back({start, m_out.size() - start, &inner});
    };
    if (spans && depth < 2) {
      for (const Value& item : value.items) within(item);
      for (const Member& member : value.members) within(member.value);
    }
    Units(rest, !value.roundTrips);
  }
  static constexpr std::size_t kSliceUnits = std::size_t{1} << 16;

  // The next slice of s, taken off its front; a surrogate pair is not split.
  static std::u16string_view Slice(std::u16string_view& s, std::size_t most) {
    std::size_t n = std::min(s.size(), most);
    if (n < s.size() && n > 0 && s[n - 1] >= 0xD800 && s[n - 1] <= 0xDBFF) --n;
    const std::u16string_view slice = s.substr(0, n);
    s.remove_prefix(n);
    return slice;
  }

  // Room for n more bytes at the end, written through the pointer given;
  // Done trims what was not used.
  char* Room(std::size_t n) {
    const std::size_t at = m_out.size();
    if (m_out.capacity() - at < n) m_out.reserve(std::max(m_out.capacity() * 2, at + n));
    m_out.resize(at + n);
    return m_out.data() + at;
  }
  void Done(const char* end) { m_out.resize(static_cast<std::size_t>(end - m_out.data())); }

  std::string& m_out;
};

}  // namespace

std::optional<std::string> JsonText(const Value& value, std::vector<Span>* spans) {
  std::string out;
  out.reserve(2 * value.string.size());  // at most what a written text takes in GBK
  if (!GbkWriter(out).Json(value, spans)) return std::nullopt;
  return out;
}

std::optional<std::string> PlainText(const Value& value) {
  std::u16string converted;
  std::u16string_view units;
  if (value.kind == Kind::String) {
    units = value.string;
  } else {
    std::optional<std::u16string> text = ToText(value);
    if (!text) return std::nullopt;
    converted = std::move(*text);
    units = converted;
  }
  units = units.substr(0, units.find(u'\0'));
  std::string out;
  GbkWriter(out).Units(units, !value.roundTrips);
  return out;
}

bool RoundTrips(const Value& value) { return value.roundTrips; }

const Value* Value::Find(std::u16string_view name) const {
  for (const Member& m : members) {
    if (m.name == name) return &m.value;
  }
  return nullptr;
}

std::shared_ptr<const Document> Parse(std::u16string text, std::size_t memoryLimit) {
  auto document = std::make_shared<Document>();
  document->m_source = std::move(text);  // in its place for good before views are taken into it
  Parser parser(document->m_source, document->m_unescaped, document->m_arena, memoryLimit);
  if (!parser.Document(document->m_root)) return nullptr;
  return document;
}

std::shared_ptr<const Document> Document::EmptyObject() {
  static const std::shared_ptr<const Document> empty = Parse(u"{}", 4096);
  return empty;
}

std::optional<std::u16string> Stringify(const Value& value) {
  std::u16string out;
  if (!StringifyInto(out, value)) return std::nullopt;
  return out;
}

std::optional<std::u16string> ToText(const Value& value) {
  std::u16string out;
  if (!ToTextInto(out, value)) return std::nullopt;
  return out;
}

std::u16string NumberToText(double number) {
  const std::string text = NumberText(number);
  return std::u16string(text.begin(), text.end());
}

std::u16string_view ClassName(const Value& value) {
  switch (value.kind) {
    case Kind::Undefined: return u"[object Undefined]";
    case Kind::Null: return u"[object Null]";
    case Kind::Boolean: return u"[object Boolean]";
    case Kind::Number: return u"[object Number]";
    case Kind::String: return u"[object String]";
    case Kind::Array: return u"[object Array]";
    case Kind::Object: return u"[object Object]";
  }
  return u"";
}

bool IsObjectPrototypeName(std::u16string_view name) {
  static constexpr std::array<std::u16string_view, 14> kNames = {
      u"constructor",      u"__proto__",        u"toString",         u"toLocaleString",  u"valueOf",
      u"hasOwnProperty",   u"isPrototypeOf",    u"propertyIsEnumerable", u"__defineGetter__",
      u"__defineSetter__", u"__lookupGetter__", u"__lookupSetter__", u"toJSONString",    u"parseJSON"};
  return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

bool IsArrayPrototypeName(std::u16string_view name) {
  static constexpr std::array<std::u16string_view, 23> kNames = {
      u"length",  u"constructor", u"toString", u"toLocaleString", u"concat",      u"join",
      u"pop",     u"push",        u"reverse",  u"shift",          u"slice",       u"sort",
      u"splice",  u"unshift",     u"indexOf",  u"lastIndexOf",    u"every",       u"some",
      u"forEach", u"map",         u"filter",   u"reduce",         u"reduceRight"};
  return std::find(kNames.begin(), kNames.end(), name) != kNames.end() || IsObjectPrototypeName(name);
}

}  // namespace json::native
