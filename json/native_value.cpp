#include "json/native_value.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>

namespace json::native {
namespace {

using Kind = Value::Kind;

// Deeper nesting is left to the engine, whose compiler has a recursion
// limit of its own: a page's lists are four levels deep.
constexpr int kMostDepth = 64;

// What a value costs, roughly, for the memory bound.
constexpr std::size_t kValueCost = sizeof(Value) + 16;

bool IsJsonSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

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
  Parser(std::u16string_view text, std::size_t memoryLimit) : m_text(text), m_budget(memoryLimit) {}

  std::optional<Value> Document() {
    SkipSpace();
    // A string at the top would be evaluated again as script by eval.
    if (m_at < m_text.size() && m_text[m_at] == u'"') return std::nullopt;
    Value value;
    if (!ParseValue(value, 0)) return std::nullopt;
    SkipSpace();
    if (m_at != m_text.size()) return std::nullopt;
    return value;
  }

 private:
  bool Spend(std::size_t bytes) {
    if (bytes > m_budget) return false;
    m_budget -= bytes;
    return true;
  }

  void SkipSpace() {
    while (m_at < m_text.size() && IsJsonSpace(m_text[m_at])) ++m_at;
  }

  bool Take(std::u16string_view word) {
    if (m_text.substr(m_at, word.size()) != word) return false;
    m_at += word.size();
    return true;
  }

  bool ParseValue(Value& out, int depth) {
    if (depth > kMostDepth || !Spend(kValueCost)) return false;
    SkipSpace();
    if (m_at >= m_text.size()) return false;
    switch (m_text[m_at]) {
      case u'{': return ParseObject(out, depth);
      case u'[': return ParseArray(out, depth);
      case u'"':
        out.kind = Kind::String;
        return ParseString(out.string);
      case u't':
        out.kind = Kind::Boolean;
        out.boolean = true;
        return Take(u"true");
      case u'f':
        out.kind = Kind::Boolean;
        return Take(u"false");
      case u'n':
        out.kind = Kind::Null;
        return Take(u"null");
      default:
        out.kind = Kind::Number;
        return ParseNumber(out.number);
    }
  }

  bool ParseString(std::u16string& out) {
    ++m_at;  // the opening quote
    const std::size_t start = m_at;
    // The plain run first: most strings have no escape at all.
    while (m_at < m_text.size()) {
      const char16_t c = m_text[m_at];
      if (c == u'"' || c == u'\\' || c < 0x20 || c == 0x2028 || c == 0x2029) break;
      ++m_at;
    }
    out.assign(m_text.substr(start, m_at - start));
    for (;;) {
      if (m_at >= m_text.size()) return false;
      const char16_t c = m_text[m_at++];
      if (c == u'"') break;
      // Raw control characters are not JSON; raw line separators end a
      // script string literal.
      if (c < 0x20 || c == 0x2028 || c == 0x2029) return false;
      if (c != u'\\') {
        out += c;
        continue;
      }
      if (m_at >= m_text.size()) return false;
      const char16_t e = m_text[m_at++];
      switch (e) {
        case u'"': out += u'"'; break;
        case u'\\': out += u'\\'; break;
        case u'/': out += u'/'; break;
        case u'b': out += u'\b'; break;
        case u'f': out += u'\f'; break;
        case u'n': out += u'\n'; break;
        case u'r': out += u'\r'; break;
        case u't': out += u'\t'; break;
        case u'u': {
          if (m_text.size() - m_at < 4) return false;
          unsigned unit = 0;
          for (int k = 0; k < 4; ++k) {
            const int h = HexValue(m_text[m_at++]);
            if (h < 0) return false;
            unit = unit << 4 | static_cast<unsigned>(h);
          }
          out += static_cast<char16_t>(unit);
          break;
        }
        default:
          return false;
      }
    }
    return Spend(out.size() * sizeof(char16_t));
  }

  bool ParseNumber(double& out) {
    const std::size_t start = m_at;
    if (m_at < m_text.size() && m_text[m_at] == u'-') ++m_at;
    if (m_at >= m_text.size() || !IsDigit(m_text[m_at])) return false;
    // A leading zero is the start of an octal literal to the engine.
    if (m_text[m_at] == u'0' && m_at + 1 < m_text.size() && IsDigit(m_text[m_at + 1])) return false;
    std::size_t integerDigits = 0;
    while (m_at < m_text.size() && IsDigit(m_text[m_at])) ++m_at, ++integerDigits;
    std::size_t leadingFractionZeros = 0;
    bool fractionNonZeroSeen = false;
    if (m_at < m_text.size() && m_text[m_at] == u'.') {
      ++m_at;
      if (m_at >= m_text.size() || !IsDigit(m_text[m_at])) return false;
      while (m_at < m_text.size() && IsDigit(m_text[m_at])) {
        if (m_text[m_at] != u'0') fractionNonZeroSeen = true;
        if (!fractionNonZeroSeen) ++leadingFractionZeros;
        ++m_at;
      }
    }
    long long exponent = 0;
    if (m_at < m_text.size() && (m_text[m_at] == u'e' || m_text[m_at] == u'E')) {
      ++m_at;
      bool negative = false;
      if (m_at < m_text.size() && (m_text[m_at] == u'+' || m_text[m_at] == u'-')) negative = m_text[m_at++] == u'-';
      if (m_at >= m_text.size() || !IsDigit(m_text[m_at])) return false;
      while (m_at < m_text.size() && IsDigit(m_text[m_at])) {
        exponent = std::min<long long>(exponent * 10 + (m_text[m_at] - u'0'), 1'000'000'000);
        ++m_at;
      }
      if (negative) exponent = -exponent;
    }
    std::string ascii(m_at - start, '\0');
    for (std::size_t k = start; k < m_at; ++k) ascii[k - start] = static_cast<char>(m_text[k]);
    const bool negative = ascii[0] == '-';
    const char* first = ascii.data() + (negative ? 1 : 0);
    double value = 0;
    const auto [end, error] = std::from_chars(first, ascii.data() + ascii.size(), value);
    if (end != ascii.data() + ascii.size()) return false;
    if (error == std::errc::result_out_of_range) {
      // Past the doubles: infinity for a large number, zero for a small one.
      const bool integerIsZero = integerDigits == 1 && ascii[negative ? 1 : 0] == '0';
      const long long magnitude = exponent + (integerIsZero ? -static_cast<long long>(leadingFractionZeros)
                                                            : static_cast<long long>(integerDigits));
      value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc()) {
      return false;
    }
    out = negative ? -value : value;
    return true;
  }

  bool ParseArray(Value& out, int depth) {
    out.kind = Kind::Array;
    ++m_at;
    SkipSpace();
    if (m_at < m_text.size() && m_text[m_at] == u']') {
      ++m_at;
      return true;
    }
    for (;;) {
      out.items.emplace_back();
      if (!ParseValue(out.items.back(), depth + 1)) return false;
      SkipSpace();
      if (m_at >= m_text.size()) return false;
      const char16_t c = m_text[m_at++];
      if (c == u']') return true;
      if (c != u',') return false;
    }
  }

  bool ParseObject(Value& out, int depth) {
    out.kind = Kind::Object;
    ++m_at;
    SkipSpace();
    if (m_at < m_text.size() && m_text[m_at] == u'}') {
      ++m_at;
      return true;
    }
    std::unordered_map<std::u16string, std::size_t> places;  // for objects with many members
    for (;;) {
      SkipSpace();
      if (m_at >= m_text.size() || m_text[m_at] != u'"') return false;
      std::u16string name;
      if (!ParseString(name)) return false;
      SkipSpace();
      if (m_at >= m_text.size() || m_text[m_at++] != u':') return false;
      Value value;
      if (!ParseValue(value, depth + 1)) return false;
      // A repeated name keeps its first place and takes the last value.
      std::optional<std::size_t> place;
      if (out.members.size() < 16) {
        for (std::size_t k = 0; k < out.members.size(); ++k) {
          if (out.members[k].name == name) place = k;
        }
      } else {
        if (places.empty()) {
          for (std::size_t k = 0; k < out.members.size(); ++k) places.emplace(out.members[k].name, k);
        }
        if (auto it = places.find(name); it != places.end()) place = it->second;
      }
      if (place) {
        out.members[*place].value = std::move(value);
      } else {
        if (!places.empty()) places.emplace(name, out.members.size());
        out.members.push_back({std::move(name), std::move(value)});
      }
      SkipSpace();
      if (m_at >= m_text.size()) return false;
      const char16_t c = m_text[m_at++];
      if (c == u'}') break;
      if (c != u',') return false;
    }
    // The engine keeps array-index names first, in ascending order.
    std::stable_partition(out.members.begin(), out.members.end(),
                          [](const Member& m) { return ArrayIndex(m.name).has_value(); });
    auto indexEnd = std::find_if(out.members.begin(), out.members.end(),
                                 [](const Member& m) { return !ArrayIndex(m.name).has_value(); });
    std::stable_sort(out.members.begin(), indexEnd,
                     [](const Member& a, const Member& b) { return *ArrayIndex(a.name) < *ArrayIndex(b.name); });
    return true;
  }

  std::u16string_view m_text;
  std::size_t m_at = 0;
  std::size_t m_budget;
};

void Append(std::u16string& out, std::string_view ascii) { out.append(ascii.begin(), ascii.end()); }

void Quote(std::u16string& out, const std::u16string& s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += u'"';
  for (char16_t c : s) {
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

}  // namespace

const Value* Value::Find(std::u16string_view name) const {
  for (const Member& m : members) {
    if (m.name == name) return &m.value;
  }
  return nullptr;
}

std::optional<Value> Parse(std::u16string_view text, std::size_t memoryLimit) {
  return Parser(text, memoryLimit).Document();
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
  std::u16string out;
  if (std::isnan(number)) {
    Append(out, "NaN");
    return out;
  }
  if (number == 0) {
    Append(out, "0");
    return out;
  }
  if (number < 0) {
    out += u'-';
    number = -number;
  }
  if (std::isinf(number)) {
    Append(out, "Infinity");
    return out;
  }
  // The shortest digits that read back as the number, and its exponent.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::scientific);
  const std::string_view written(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t e = written.find('e');
  std::string digits;
  for (char c : written.substr(0, e)) {
    if (c != '.') digits += c;
  }
  int exponent = 0;
  std::from_chars(written.data() + e + 1 + (written[e + 1] == '+' ? 1 : 0), written.data() + written.size(), exponent);
  const int k = static_cast<int>(digits.size());
  const int n = exponent + 1;  // the decimal point stands after n digits
  std::string text;
  if (k <= n && n <= 21) {
    text = digits + std::string(static_cast<std::size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    text = digits.substr(0, static_cast<std::size_t>(n)) + "." + digits.substr(static_cast<std::size_t>(n));
  } else if (-6 < n && n <= 0) {
    text = "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
  } else {
    const int shown = n - 1;
    text = digits.substr(0, 1);
    if (k > 1) text += "." + digits.substr(1);
    text += shown < 0 ? "e-" : "e+";
    text += std::to_string(shown < 0 ? -shown : shown);
  }
  Append(out, text);
  return out;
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
