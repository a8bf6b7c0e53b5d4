// The texts the engine makes of a value (JSON.stringify, String()), made
// straight in GBK.
#include <algorithm>
#include <array>
#include <cmath>

#include "json/native_value.h"
#include "json/number_text.h"
#include "platform/core/codepage.h"

namespace json::native {
namespace {

using Kind = Value::Kind;

constexpr char16_t kSubstitute = 0x2400;  // the backslash substitute
constexpr char kHex[] = "0123456789abcdef";

// stringify's escape for a character below 0x20, a quote or a backslash.
void AppendEscape(::Text& out, unsigned c) {
  switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default:
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
  }
}

bool NeedsEscape(char16_t c) { return c < 0x20 || c == u'"' || c == u'\\' || c == 0x2028 || c == 0x2029; }

// Units as GBK, the substitute turned into a backslash as the object's
// scripts turn it.
void AppendUnits(::Text& out, std::u16string_view units) {
  while (!units.empty()) {
    const std::size_t run = std::min(units.find(kSubstitute), units.size());
    const std::size_t at = out.size();
    out.resize(at + 2 * run);
    out.resize(at + Utf16ToGbkInto(units.substr(0, run), out.data() + at));
    if (run == units.size()) break;
    out += '\\';
    units.remove_prefix(run + 1);
  }
}

class Writer {
 public:
  Writer(::Text& out, std::vector<Span>* spans) : m_out(out), m_spans(spans) {}

  // Appends the value's JSON text; false for a value that stringify leaves
  // out (undefined).
  bool Json(const Value& value) {
    switch (value.kind) {
      case Kind::Undefined: return false;
      case Kind::Null: m_out += "null"; return true;
      case Kind::Boolean: m_out += value.boolean ? "true" : "false"; return true;
      case Kind::Number: m_out += std::isfinite(value.number) ? NumberText(value.number) : "null"; return true;
      case Kind::String: Quote(value.String()); return true;
      case Kind::Array:
      case Kind::Object: Container(value); return true;
    }
    return false;
  }

 private:
  void Container(const Value& value) {
    const std::size_t start = m_out.size();
    // Noted before what is within: the outer spans first, should the
    // room for them run out.
    std::size_t noted = m_spans ? m_spans->size() : 0;
    if (m_spans && noted < kMostSpans) m_spans->push_back({start, 0, &value});
    if (value.ownText) {
      m_out += value.Text();
      NoteWithin(value, start);
    } else if (value.kind == Kind::Array) {
      m_out += '[';
      for (std::size_t k = 0; k < value.count; ++k) {
        if (k > 0) m_out += ',';
        if (!Json(value.items[k])) m_out += "null";
      }
      m_out += ']';
    } else {
      m_out += '{';
      bool first = true;
      for (const Member& m : value.Members()) {
        if (m.value.kind == Kind::Undefined) continue;
        if (!first) m_out += ',';
        first = false;
        Quote(m.name);
        m_out += ':';
        Json(m.value);
      }
      m_out += '}';
    }
    if (m_spans && noted < m_spans->size()) (*m_spans)[noted].length = m_out.size() - start;
  }

  // The lists and objects within a value written as its own text stand in
  // it where they stand in the document.
  void NoteWithin(const Value& value, std::size_t start) {
    if (!m_spans) return;
    const char* origin = static_cast<const char*>(value.data);
    auto note = [&](const Value& inner) {
      if (!inner.IsContainer() || m_spans->size() >= kMostSpans) return;
      m_spans->push_back({start + static_cast<std::size_t>(inner.Text().data() - origin), inner.length, &inner});
      NoteWithin(inner, start + static_cast<std::size_t>(inner.Text().data() - origin));
    };
    for (const Value& item : value.Items()) note(item);
    for (const Member& member : value.Members()) note(member.value);
  }

  void Quote(const Chars& chars) {
    m_out += '"';
    if (chars.wide) {
      QuoteUnits(chars.units());
    } else {
      QuoteBytes(chars.bytes());
    }
    m_out += '"';
  }

  // Plain bytes: only ASCII can need an escape, and a second byte is never
  // taken for one.
  void QuoteBytes(std::string_view s) {
    std::size_t from = 0;
    for (std::size_t k = 0; k < s.size();) {
      const auto b = static_cast<unsigned char>(s[k]);
      if (b >= 0x81 && b <= 0xFE) {
        k += 2;
        continue;
      }
      if (b < 0x20 || b == '"' || b == '\\') {
        m_out.append(s, from, k - from);
        AppendEscape(m_out, b);
        from = k + 1;
      }
      ++k;
    }
    m_out.append(s, from, std::string_view::npos);
  }

  void QuoteUnits(std::u16string_view s) {
    while (!s.empty()) {
      const auto stop = std::find_if(s.begin(), s.end(), [](char16_t c) { return NeedsEscape(c); });
      const auto run = static_cast<std::size_t>(stop - s.begin());
      AppendUnits(m_out, s.substr(0, run));
      if (stop == s.end()) break;
      AppendEscape(m_out, *stop);
      s.remove_prefix(run + 1);
    }
  }

  ::Text& m_out;
  std::vector<Span>* m_spans;
};

// String(value) into out, as GBK with a NUL where the engine's text has
// one; false where toString raises an error.
bool AppendPlain(::Text& out, const Value& value) {
  switch (value.kind) {
    case Kind::Undefined:
    case Kind::Null: return false;
    case Kind::Boolean: out += value.boolean ? "true" : "false"; return true;
    case Kind::Number: out += NumberText(value.number); return true;
    case Kind::String:
      if (value.wide) {
        AppendUnits(out, value.String().units());
      } else {
        out += value.String().bytes();
      }
      return true;
    case Kind::Array:
      // Array.prototype.join: null and undefined elements give nothing.
      for (std::size_t k = 0; k < value.count; ++k) {
        if (k > 0) out += ',';
        if (!value.items[k].IsNullish() && !AppendPlain(out, value.items[k])) return false;
      }
      return true;
    case Kind::Object:
      // An own "toString" (never a function in JSON) hides the inherited one.
      if (value.Find("toString")) return false;
      out += "[object Object]";
      return true;
  }
  return false;
}

}  // namespace

std::optional<::Text> JsonText(const Value& value, std::vector<Span>* spans) {
  ::Text out;
  if (value.IsContainer() && value.ownText && !spans) return ::Text(value.Text());
  if (value.IsContainer()) out.reserve(value.length);
  if (!Writer(out, spans).Json(value)) return std::nullopt;
  return out;
}

std::optional<::Text> PlainText(const Value& value) {
  if (value.kind == Kind::String && !value.wide) return ::Text(value.String().bytes());
  ::Text out;
  if (!AppendPlain(out, value)) return std::nullopt;
  // The text ends at its first NUL, as the program's texts do.
  if (const std::size_t nul = out.find('\0'); nul != ::Text::npos) out.resize(nul);
  return out;
}

std::optional<std::string> PlainTextUtf8(const Value& value) {
  if (value.kind == Kind::String && value.wide) return Utf16ToUtf8(value.String().units());
  std::optional<::Text> gbk = PlainText(value);
  if (!gbk) return std::nullopt;
  return GbkToUtf8(*gbk);
}

std::string_view ClassName(const Value& value) {
  switch (value.kind) {
    case Kind::Undefined: return "[object Undefined]";
    case Kind::Null: return "[object Null]";
    case Kind::Boolean: return "[object Boolean]";
    case Kind::Number: return "[object Number]";
    case Kind::String: return "[object String]";
    case Kind::Array: return "[object Array]";
    case Kind::Object: return "[object Object]";
  }
  return "";
}

bool IsObjectPrototypeName(std::string_view name) {
  static constexpr std::array<std::string_view, 14> kNames = {
      "constructor",      "__proto__",        "toString",         "toLocaleString",  "valueOf",
      "hasOwnProperty",   "isPrototypeOf",    "propertyIsEnumerable", "__defineGetter__",
      "__defineSetter__", "__lookupGetter__", "__lookupSetter__", "toJSONString",    "parseJSON"};
  return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

bool IsArrayPrototypeName(std::string_view name) {
  static constexpr std::array<std::string_view, 23> kNames = {
      "length",  "constructor", "toString", "toLocaleString", "concat",      "join",
      "pop",     "push",        "reverse",  "shift",          "slice",       "sort",
      "splice",  "unshift",     "indexOf",  "lastIndexOf",    "every",       "some",
      "forEach", "map",         "filter",   "reduce",         "reduceRight"};
  return std::find(kNames.begin(), kNames.end(), name) != kNames.end() || IsObjectPrototypeName(name);
}

bool IsNumberPrototypeName(std::string_view name) {
  static constexpr std::array<std::string_view, 7> kNames = {
      "constructor", "toString", "toLocaleString", "valueOf", "toFixed", "toExponential", "toPrecision"};
  return std::find(kNames.begin(), kNames.end(), name) != kNames.end() || IsObjectPrototypeName(name);
}

bool IsBooleanPrototypeName(std::string_view name) {
  static constexpr std::array<std::string_view, 3> kNames = {"constructor", "toString", "valueOf"};
  return std::find(kNames.begin(), kNames.end(), name) != kNames.end() || IsObjectPrototypeName(name);
}

}  // namespace json::native
