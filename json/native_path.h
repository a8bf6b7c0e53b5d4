#pragma once
// Where a path expression leads in a native document, as the engine would
// evaluate it: the root's name, then member steps (".name") and index steps
// ("[2]"). Only what the document alone decides is answered; a step that
// reaches a prototype's member, or an expression of any other form, is the
// engine's.
#include <string_view>

#include "json/native_value.h"

namespace json::native {

struct Reached {
  enum class Outcome { Value, Error, Unknown };
  Outcome outcome = Outcome::Unknown;
  const Value* value = nullptr;  // with Outcome::Value: null stands for undefined

  static Reached Undefined() { return {Outcome::Value, nullptr}; }
  bool IsError() const { return outcome == Outcome::Error; }
  bool IsUnknown() const { return outcome == Outcome::Unknown; }
  // A value that is neither null nor undefined.
  bool Exists() const { return outcome == Outcome::Value && value && !value->IsNullish(); }
};

// The expression's value; Error where the engine raises one (a step from
// null or undefined), Unknown where only the engine can tell.
Reached Walk(const Value& root, std::string_view expression, std::string_view rootName);

// The same for a path as it would follow the root's name: "" the root,
// "[2]..." an index step first, anything else a member step first ("a.b"
// as ".a.b" would be).
Reached WalkPath(const Value& root, std::string_view path);

// One index step more, "[index]", from where a walk arrived.
Reached Index(Reached at, long long index);

// Whether c continues an ASCII identifier.
bool IsIdentifierChar(char c);

}  // namespace json::native
