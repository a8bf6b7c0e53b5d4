#pragma once
// A JSON value held natively, as the script engine holds the value of a
// JSON text evaluated as a script expression: strings as UTF-16 code units,
// numbers as doubles, object members in the engine's order (array-index
// names first, ascending, then the others as they came, a repeated name
// keeping its first place and its last value). With it go the engine's own
// ways of turning values into text: JSON.stringify and String().
#include <cstddef>
#include <deque>
#include <memory>
#include <memory_resource>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace json::native {

struct Member;

struct Value {
  enum class Kind : unsigned char { Undefined, Null, Boolean, Number, String, Array, Object };

  Kind kind = Kind::Undefined;
  bool boolean = false;
  bool roundTrips = false;       // see RoundTrips, found as it was parsed
  double number = 0;
  // String: its units. Array and Object: their text as the document has
  // it, when that is the very text JSON.stringify makes of them (no space,
  // escape, repeated or reordered name, no number written otherwise), which
  // then serves as their JSON text; empty otherwise. Into the document.
  std::u16string_view string;
  std::span<Value> items;        // Array, in the document's arena
  std::span<Member> members;     // Object, likewise

  static Value Of(Kind kind) {
    Value v;
    v.kind = kind;
    return v;
  }
  bool IsNullish() const { return kind == Kind::Undefined || kind == Kind::Null; }
  // An array or an object: a value with values within.
  bool IsContainer() const { return kind == Kind::Array || kind == Kind::Object; }
  // The member of that name, or nullptr.
  const Value* Find(std::u16string_view name) const;
};

struct Member {
  std::u16string_view name;
  Value value;
};

// A parsed text: its values, whose strings point into the text itself (or,
// for a string that held escapes, into the document's own copies), and whose
// lists stand in an arena of the document's: values need no destruction of
// their own, and a large document goes at once.
class Document {
 public:
  const Value& Root() const { return m_root; }
  // A document of one empty object.
  static std::shared_ptr<const Document> EmptyObject();

 private:
  friend std::shared_ptr<const Document> Parse(std::u16string text, std::size_t memoryLimit);
  std::u16string m_source;
  std::deque<std::u16string> m_unescaped;
  std::pmr::monotonic_buffer_resource m_arena;
  Value m_root;
};

// What a strict JSON parse of a text gives. The text is valid only when it is
// JSON that the engine, reading it as a script expression, would turn into
// the very same value; anything else (a script expression, a string at the
// top, raw control characters or line separators in strings, a number with
// a leading zero, nesting deeper than the engine goes, more than the memory
// given) is left to the engine: nothing.
std::shared_ptr<const Document> Parse(std::u16string text, std::size_t memoryLimit);

// JSON.stringify(value), compact; nothing for undefined (which stringify
// does not turn into a string).
std::optional<std::u16string> Stringify(const Value& value);

// The texts a JsonObject hands out for a value, as the engine makes them:
// JSON.stringify or String(), then the backslash substitute U+2400 turned
// into a backslash, then GBK up to its first NUL. Nothing where the engine
// gives no text (stringify of undefined; toString raising an error).
// spans gets where the lists and objects within stand in the JSON text: an
// object's members or an array's items, and theirs in turn, each after
// those within it.
struct Span {
  std::size_t offset;
  std::size_t length;
  const Value* value;
};
std::optional<std::string> JsonText(const Value& value, std::vector<Span>* spans = nullptr);
std::optional<std::string> PlainText(const Value& value);

// Whether parsing the object's JSON text of the value (stringified, the
// backslash substitute turned back, made GBK, ended at its NUL) gives this
// very value again: no string holds a unit that GBK changes, a NUL or the
// backslash substitute, and no number is -0 or infinite.
bool RoundTrips(const Value& value);

// String(value) as the engine's toString gives it; nothing where the
// engine raises an error (null, undefined, an object that has its own
// "toString" member, which is then not a function).
std::optional<std::u16string> ToText(const Value& value);

// Number.prototype.toString(10), the ECMAScript number-to-text form.
std::u16string NumberToText(double number);

// "[object String]" and the like, as Object.prototype.toString gives them.
std::u16string_view ClassName(const Value& value);

// The names of the members on Object.prototype and Array.prototype (the
// support script adds two): reading one of them from an object that lacks it
// reaches the prototype, which only the engine can answer.
bool IsObjectPrototypeName(std::u16string_view name);
bool IsArrayPrototypeName(std::u16string_view name);

}  // namespace json::native
