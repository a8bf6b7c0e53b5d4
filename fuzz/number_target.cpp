#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "fuzz/targets.h"
#include "json/number_text.h"
#include "platform/script/script_engine.h"

namespace fuzz {
namespace {

// A number literal in JSON's form made of the bytes, so that every input is
// one: the first byte says the sign and which parts there are, the next two
// how many digits each part takes (leading zeros, many digits and long
// exponents all come up), the rest give the digits.
std::string Literal(std::string_view data) {
  auto byte = [&](std::size_t k) { return k < data.size() ? static_cast<unsigned char>(data[k]) : 0u; };
  const unsigned shape = byte(0);
  std::size_t next = 3;
  auto digits = [&](std::size_t count, bool leadingZeroAllowed) {
    std::string out;
    for (std::size_t k = 0; k < count; ++k) {
      unsigned d = byte(next++) % 10;
      if (k == 0 && !leadingZeroAllowed && count > 1 && d == 0) d = 1;
      out += static_cast<char>('0' + d);
    }
    return out;
  };
  std::string literal;
  if (shape & 1) literal += '-';
  literal += digits(1 + byte(1) % 26, false);
  if (shape & 2) literal += '.' + digits(1 + byte(2) % 26, true);
  if (shape & 4) {
    literal += (shape & 8) ? 'E' : 'e';
    if (shape & 16) literal += (shape & 32) ? '-' : '+';
    // Mostly exponents that reach the double range's ends, now and then
    // one at the engine's limit.
    literal += (shape & 64) ? digits(1 + byte(next) % 9, true) : std::to_string(byte(next) + 256 * (byte(next + 1) % 2));
  }
  return literal;
}

}  // namespace

void NumberReading(std::string_view data) {
  // One engine for every run: the reading is all that is asked of it.
  static script_engine::Engine engine = [] {
    script_engine::Engine made = script_engine::Engine::Create();
    if (made) made.SelectLanguage("JavaScript");
    return made;
  }();
  if (!engine) std::abort();
  const std::string literal = Literal(data);
  const std::optional<double> read = json::native::ReadNumber(literal);
  // One call: a literal that the engine refuses makes it fail as a script.
  std::optional<double> expected = engine.EvalNumber("(" + literal + ")");
  if (engine.LastFailure() != script_engine::Failure::None) expected.reset();
  const bool same = read.has_value() == expected.has_value() &&
                    (!read || std::bit_cast<std::uint64_t>(*read) == std::bit_cast<std::uint64_t>(*expected));
  if (!same) {
    std::fprintf(stderr, "the number reading and the engine differ on %s: %.17g against %.17g\n", literal.c_str(),
                 read.value_or(-1), expected.value_or(-1));
    std::abort();
  }
}

}  // namespace fuzz
