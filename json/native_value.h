#pragma once
// A JSON value held natively, as the script engine holds the value of a
// JSON text evaluated as a script expression: strings as UTF-16 code units,
// numbers as doubles, object members in the engine's order (array-index
// names first, ascending, then the others as they came, a repeated name
// keeping its first place and its last value). With it go the engine's own
// ways of turning values into text: JSON.stringify and String().
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace json::native {

struct Member;

struct Value {
  enum class Kind : unsigned char { Undefined, Null, Boolean, Number, String, Array, Object };

  Kind kind = Kind::Undefined;
  bool boolean = false;
  double number = 0;
  std::u16string string;
  std::vector<Value> items;      // Array
  std::vector<Member> members;   // Object

  static Value Of(Kind kind) {
    Value v;
    v.kind = kind;
    return v;
  }
  bool IsNullish() const { return kind == Kind::Undefined || kind == Kind::Null; }
  // The member of that name, or nullptr.
  const Value* Find(std::u16string_view name) const;
};

struct Member {
  std::u16string name;
  Value value;
};

// What a strict JSON parse of a text gives. The text is valid only when it is
// JSON that the engine, reading it as a script expression, would turn into
// the very same value; anything else (a script expression, a string at the
// top, raw control characters or line separators in strings, a number with
// a leading zero, nesting deeper than the engine goes, more than the memory
// given) is left to the engine: nothing.
std::optional<Value> Parse(std::u16string_view text, std::size_t memoryLimit);

// JSON.stringify(value), compact; nothing for undefined (which stringify
// does not turn into a string).
std::optional<std::u16string> Stringify(const Value& value);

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
