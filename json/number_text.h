#pragma once
// Numbers as the script engine reads and writes them, without the engine.
#include <optional>
#include <string>
#include <string_view>

namespace json::native {

// The value the engine gives a number literal in JSON's form
// (-?digits[.digits][(e|E)[+|-]digits], checked by the caller). The engine
// keeps the first 20 significant digits (the rest count as zeros) and
// rounds that value to the nearest double, a tie away from zero; -0 stays
// -0. Nothing where it refuses the literal: an exponent past 10,000,000,
// even on a zero.
std::optional<double> ReadNumber(std::string_view literal);

// Number.prototype.toString(10), the ECMAScript number-to-text form.
std::string NumberText(double number);

// Whether NumberText(number) is exactly literal: a number that stringify
// writes as the page wrote it.
bool IsNumberText(std::string_view literal, double number);

}  // namespace json::native
