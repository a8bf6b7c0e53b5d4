#pragma once
// A JSON value held natively, as the script engine holds the value of a
// JSON text evaluated as a script expression, read straight from the GBK
// text: strings as the text's own bytes (or, where the engine would see
// characters that GBK does not give back, as UTF-16 units), numbers as the
// engine reads them, object members in the engine's order (array-index
// names first, ascending, then the others as they came, a repeated name
// keeping its first place and its last value).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/text.h"

namespace json::native {

struct Member;

// A string or a member name: GBK bytes that the engine reads as characters
// that all come back as the same bytes (no NUL, no backslash substitute,
// nothing that GBK lacks), or else the UTF-16 units the engine holds.
struct Chars {
  const void* data = nullptr;
  std::uint32_t length = 0;  // bytes or units
  bool wide = false;

  static Chars Bytes(std::string_view bytes) { return {bytes.data(), static_cast<std::uint32_t>(bytes.size()), false}; }
  static Chars Units(std::u16string_view units) {
    return {units.data(), static_cast<std::uint32_t>(units.size()), true};
  }
  std::string_view bytes() const { return {static_cast<const char*>(data), wide ? 0 : length}; }
  std::u16string_view units() const { return {static_cast<const char16_t*>(data), wide ? length : 0}; }
  bool operator==(const Chars& other) const {
    return wide == other.wide && (wide ? units() == other.units() : bytes() == other.bytes());
  }
  // Equal to a name of ASCII letters and digits. (Names are short: a loop,
  // not a call.)
  bool Is(std::string_view ascii) const {
    if (length != ascii.size()) return false;
    for (std::size_t k = 0; k < ascii.size(); ++k) {
      if ((wide ? static_cast<const char16_t*>(data)[k] : static_cast<const unsigned char*>(data)[k]) !=
          static_cast<unsigned char>(ascii[k])) {
        return false;
      }
    }
    return true;
  }
};

// Kept small (32 bytes): a page of 50,000 questions has a million values.
struct Value {
  enum class Kind : unsigned char { Undefined, Null, Boolean, Number, String, Array, Object };

  Kind kind = Kind::Undefined;
  bool boolean = false;
  // The value's text in the document is the very text that the object's
  // JSON text of it would be (JSON.stringify, the substitute turned back,
  // GBK): no space, no escape, no repeated or reordered name, every number
  // written as stringify writes it. Its JSON text is then that text.
  bool ownText = false;
  // Parsing its JSON text gives this very value again: no string holds a
  // NUL, the backslash substitute or anything that GBK lacks, and no number
  // is -0 or infinite.
  bool roundTrips = false;
  bool wide = false;          // String: held as UTF-16 units (see Chars)
  std::uint32_t length = 0;   // String: bytes or units; Array and Object: their text's
  std::uint32_t count = 0;    // Array and Object: items or members
  union {
    double number = 0;        // Number
    const void* data;         // String: its bytes or units; Array and Object: their text
  };
  union {
    const Value* items = nullptr;  // Array
    const Member* members;         // Object
  };

  static Value Of(Kind kind) {
    Value v;
    v.kind = kind;
    v.roundTrips = kind != Kind::Undefined;
    return v;
  }
  bool IsNullish() const { return kind == Kind::Undefined || kind == Kind::Null; }
  bool IsContainer() const { return kind == Kind::Array || kind == Kind::Object; }
  Chars String() const { return {data, length, wide}; }
  // Where an array or object stands in the document's text.
  std::string_view Text() const { return {static_cast<const char*>(data), length}; }
  std::span<const Value> Items() const { return {items, kind == Kind::Array ? count : 0u}; }
  std::span<const Member> Members() const;
  // The member of that ASCII name, or nullptr.
  const Value* Find(std::string_view ascii) const;
};

struct Member {
  Chars name;
  Value value;
};

inline std::span<const Member> Value::Members() const { return {members, kind == Kind::Object ? count : 0u}; }

// A parsed text: it keeps the text, and its values point into it (or, for
// strings that held escapes, into copies of their own); the values stand in
// an arena of the document's, so a large document goes at once.
class Document {
 public:
  Document() = default;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  const Value& Root() const { return m_root; }
  std::string_view Text() const { return m_text; }

  // A document of one empty object.
  static std::shared_ptr<const Document> EmptyObject();
  // A document of undefined: what eval gives for an empty text.
  static std::shared_ptr<const Document> Undefined();

 private:
  friend std::shared_ptr<const Document> Parse(::Text& text, std::size_t memoryLimit);
  ::Text m_text;
  std::pmr::monotonic_buffer_resource m_arena;
  Value m_root;
};

// A value and the document it lives in, which it keeps alive.
struct HeldValue {
  std::shared_ptr<const Document> document;
  const Value* value = nullptr;
  explicit operator bool() const { return value != nullptr; }
};

// What a strict JSON parse of a GBK text gives. The text is read only when
// it is JSON that the engine, reading it as a script expression, would turn
// into the very same value; anything else (a script expression, a string at
// the top, raw control characters, a number with a leading zero or an
// exponent past the engine's limit, nesting deeper than the engine goes, a
// lone lead byte at the end, more memory than given) is left to the engine:
// nothing. The document takes the text over; a text it does not read is
// left where it was.
std::shared_ptr<const Document> Parse(::Text& text, std::size_t memoryLimit);

// What the memory of a document of a text that long may come to at most.
std::size_t MemoryFor(std::size_t textBytes);

// The texts a JsonObject hands out for a value, as the engine makes them:
// JSON.stringify or String(), then the backslash substitute U+2400 turned
// into a backslash, then GBK up to its first NUL. Nothing where the engine
// gives no text (stringify of undefined; toString raising an error).
// JsonText also gives, when spans is not null, where the lists and objects
// within the value stand in the text written (at most kMostSpans of them,
// the outer ones first).
struct Span {
  std::size_t offset;
  std::size_t length;
  const Value* value;
};
constexpr std::size_t kMostSpans = 64;
std::optional<::Text> JsonText(const Value& value, std::vector<Span>* spans = nullptr);
std::optional<::Text> PlainText(const Value& value);

// String(value) as the engine gives it, in UTF-8 (the engine's own form of
// a text, as a conversion to a number reads it); nothing where it raises an
// error.
std::optional<std::string> PlainTextUtf8(const Value& value);

// "[object String]" and the like, as Object.prototype.toString gives them.
std::string_view ClassName(const Value& value);

// The names of the members on Object.prototype and Array.prototype (the
// support script adds two): reading one of them from an object that lacks it
// reaches the prototype, which only the engine can answer.
bool IsObjectPrototypeName(std::string_view name);
bool IsArrayPrototypeName(std::string_view name);
// The same for a number's and a boolean's members (their prototypes and
// Object.prototype): any other name of theirs is undefined.
bool IsNumberPrototypeName(std::string_view name);
bool IsBooleanPrototypeName(std::string_view name);

}  // namespace json::native
