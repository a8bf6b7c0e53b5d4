#include "json/native_path.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

namespace json::native {
namespace {

using Kind = Value::Kind;

constexpr bool IsIdentifierStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
}

// The same, and digits, as a table: a path's names are scanned a character
// at a time.
constexpr std::array<bool, 256> kIdentifierChars = [] {
  std::array<bool, 256> table{};
  for (unsigned c = 0; c < 256; ++c) table[c] = IsIdentifierStart(static_cast<char>(c)) || (c >= '0' && c <= '9');
  return table;
}();

Reached MemberStep(Reached at, std::string_view name) {
  if (at.outcome != Reached::Outcome::Value) return at;
  if (!at.value || at.value->IsNullish()) return {Reached::Outcome::Error, nullptr};
  switch (at.value->kind) {
    case Kind::Object:
      if (const Value* member = at.value->Find(name)) return {Reached::Outcome::Value, member};
      if (IsObjectPrototypeName(name)) return {};
      return Reached::Undefined();
    case Kind::Array:
      if (IsArrayPrototypeName(name)) return {};
      return Reached::Undefined();
    case Kind::Number:
      // A number's or a boolean's own members are none: a name that is no
      // member of their prototypes is undefined.
      if (IsNumberPrototypeName(name)) return {};
      return Reached::Undefined();
    case Kind::Boolean:
      if (IsBooleanPrototypeName(name)) return {};
      return Reached::Undefined();
    default:
      return {};  // a string's characters and members are its prototype's
  }
}

}  // namespace

bool IsIdentifierChar(char c) { return kIdentifierChars[static_cast<unsigned char>(c)]; }

Reached Index(Reached at, long long index) {
  if (at.outcome != Reached::Outcome::Value) return at;
  if (!at.value || at.value->IsNullish()) return {Reached::Outcome::Error, nullptr};
  switch (at.value->kind) {
    case Kind::Array:
      if (index >= 0 && static_cast<unsigned long long>(index) < at.value->count) {
        return {Reached::Outcome::Value, &at.value->items[static_cast<std::size_t>(index)]};
      }
      return Reached::Undefined();
    case Kind::Object: {
      // A number names the member whose name is its decimal form; no such
      // name is on the prototype.
      const std::string name = std::to_string(index);
      const Value* member = at.value->Find(name);
      return member ? Reached{Reached::Outcome::Value, member} : Reached::Undefined();
    }
    case Kind::Boolean:
    case Kind::Number:
      return Reached::Undefined();
    default:
      return {};  // a string's characters
  }
}

namespace {

// The steps of an expression after the root's name; the first one a member
// step without its dot when firstIsMember.
Reached WalkSteps(const Value& root, std::string_view expression, bool firstIsMember) {
  Reached reached{Reached::Outcome::Value, &root};
  std::size_t at = 0;
  while (at < expression.size()) {
    if (expression[at] == '.' || firstIsMember) {
      const std::size_t start = firstIsMember ? at : ++at;
      firstIsMember = false;
      if (at >= expression.size() || !IsIdentifierStart(expression[at])) return {};
      while (at < expression.size() && IsIdentifierChar(expression[at])) ++at;
      reached = MemberStep(reached, expression.substr(start, at - start));
    } else if (expression[at] == '[') {
      const std::size_t start = ++at;
      if (at < expression.size() && expression[at] == '-') ++at;
      const std::size_t digits = at;
      while (at < expression.size() && expression[at] >= '0' && expression[at] <= '9') ++at;
      const std::size_t count = at - digits;
      // A leading zero makes an octal literal; long numbers lose digits.
      if (count == 0 || count > 15 || (count > 1 && expression[digits] == '0')) return {};
      if (at >= expression.size() || expression[at] != ']') return {};
      long long index = 0;
      std::from_chars(expression.data() + start + (expression[start] == '-' ? 1 : 0), expression.data() + at, index);
      if (expression[start] == '-') index = -index;
      ++at;
      if (expression[start] == '-' && index == 0) return {};  // -0 names "0"; rare enough to leave
      reached = Index(reached, index);
    } else {
      return {};
    }
    if (reached.IsUnknown()) return reached;
  }
  return reached;
}

}  // namespace

Reached Walk(const Value& root, std::string_view expression, std::string_view rootName) {
  if (!expression.starts_with(rootName)) return {};
  const std::string_view steps = expression.substr(rootName.size());
  if (!steps.empty() && IsIdentifierChar(steps.front())) return {};  // another name
  return WalkSteps(root, steps, false);
}

Reached WalkPath(const Value& root, std::string_view path) {
  return WalkSteps(root, path, !path.empty() && path.front() != '[');
}

}  // namespace json::native
