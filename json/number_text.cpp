#include "json/number_text.h"

#include <bit>
#include <cstdint>
#include <charconv>
#include <cmath>
#include <limits>

namespace json::native {
namespace {

// The engine's own limits on a decimal literal.
constexpr int kSignificantDigits = 20;
constexpr long long kMostExponent = 10'000'000;

// An unsigned integer of 128 bits, for the few operations the halfway test
// needs (a 32-bit build has no such type of its own).
struct Wide {
  std::uint64_t high = 0, low = 0;

  static Wide Of(std::uint64_t v) { return {0, v}; }
  bool IsZero() const { return high == 0 && low == 0; }
  // this * m + add, m and add small.
  Wide Times(std::uint32_t m, std::uint32_t add = 0) const {
    const std::uint64_t l0 = (low & 0xFFFFFFFFu) * m + add;
    const std::uint64_t l1 = (low >> 32) * m + (l0 >> 32);
    const std::uint64_t h0 = (high & 0xFFFFFFFFu) * m + (l1 >> 32);
    const std::uint64_t h1 = (high >> 32) * m + (h0 >> 32);
    return {h1 << 32 | (h0 & 0xFFFFFFFFu), l1 << 32 | (l0 & 0xFFFFFFFFu)};
  }
  // this / d, and the remainder, d small.
  Wide DividedBy(std::uint32_t d, std::uint32_t& remainder) const {
    std::uint32_t limbs[4] = {static_cast<std::uint32_t>(high >> 32), static_cast<std::uint32_t>(high),
                              static_cast<std::uint32_t>(low >> 32), static_cast<std::uint32_t>(low)};
    std::uint64_t r = 0;
    for (std::uint32_t& limb : limbs) {
      const std::uint64_t part = r << 32 | limb;
      limb = static_cast<std::uint32_t>(part / d);
      r = part % d;
    }
    remainder = static_cast<std::uint32_t>(r);
    return {std::uint64_t{limbs[0]} << 32 | limbs[1], std::uint64_t{limbs[2]} << 32 | limbs[3]};
  }
  int BitLength() const { return high ? 128 - std::countl_zero(high) : 64 - std::countl_zero(low); }
  int TrailingZeros() const { return low ? std::countr_zero(low) : 64 + std::countr_zero(high); }
  Wide ShiftedRight(int n) const {
    if (n == 0) return *this;
    if (n >= 64) return {0, high >> (n - 64)};
    return {high >> n, low >> n | high << (64 - n)};
  }
};

// digits x 10^exponent when it lies exactly halfway between two doubles:
// the one of them farther from zero. A halfway value is m x 2^t with m odd
// and one bit longer than a double's 53: it needs 10^exponent to be an
// integer times a power of two, which bounds the exponent (digits < 10^20 <
// 2^67, and 5^24 alone is past 2^54). Such values are far from the
// subnormal range, where the engine rounds the same way.
std::optional<double> HalfwayRoundedUp(Wide digits, long long exponent) {
  if (exponent > 23 || exponent < -28) return std::nullopt;
  Wide odd = digits;
  for (long long k = 0; k < exponent; ++k) odd = odd.Times(5);
  for (long long k = 0; k < -exponent; ++k) {
    std::uint32_t remainder = 0;
    odd = odd.DividedBy(5, remainder);
    if (remainder != 0) return std::nullopt;
  }
  const int zeros = odd.TrailingZeros();
  odd = odd.ShiftedRight(zeros);
  if (odd.BitLength() != 54) return std::nullopt;
  // (odd + 1) / 2 has at most 53 bits: a double exactly.
  return std::ldexp(static_cast<double>((odd.low >> 1) + 1), zeros + static_cast<int>(exponent) + 1);
}

}  // namespace

std::optional<double> ReadNumber(std::string_view literal) {
  std::size_t at = 0;
  const bool negative = at < literal.size() && literal[at] == '-';
  if (negative) ++at;
  // The significand's kept digits, and the power of ten they stand at.
  char kept[kSignificantDigits + 1];
  int count = 0;
  long long exponent = 0;
  bool fraction = false;
  for (; at < literal.size(); ++at) {
    const char c = literal[at];
    if (c == '.') {
      fraction = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    if (count == 0 && c == '0') {
      if (fraction) --exponent;  // a leading zero of the fraction
    } else if (count < kSignificantDigits) {
      kept[count++] = c;
      if (fraction) --exponent;
    } else if (!fraction) {
      ++exponent;  // a digit past the kept ones counts as a zero
    }
  }
  if (at < literal.size() && (literal[at] == 'e' || literal[at] == 'E')) {
    ++at;
    bool down = false;
    if (at < literal.size() && (literal[at] == '+' || literal[at] == '-')) down = literal[at++] == '-';
    long long written = 0;
    for (; at < literal.size() && literal[at] >= '0' && literal[at] <= '9'; ++at) {
      written = written * 10 + (literal[at] - '0');
      if (written > kMostExponent) return std::nullopt;
    }
    exponent += down ? -written : written;
  }
  if (count == 0) return negative ? -0.0 : 0.0;

  Wide digits;
  for (int k = 0; k < count; ++k) digits = digits.Times(10, static_cast<std::uint32_t>(kept[k] - '0'));
  double value = 0;
  if (const std::optional<double> halfway = HalfwayRoundedUp(digits, exponent)) {
    value = *halfway;
  } else {
    // Not halfway: the nearest double, as any correct reading gives it.
    char text[kSignificantDigits + 24];
    char* end = std::copy(kept, kept + count, text);
    *end++ = 'e';
    end = std::to_chars(end, text + sizeof text, exponent).ptr;
    const auto [stop, error] = std::from_chars(text, end, value);
    if (stop != end) return std::nullopt;
    if (error == std::errc::result_out_of_range) {
      // Past the largest double, or below half the smallest.
      value = exponent + count > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
  }
  return negative ? -value : value;
}

std::string NumberText(double number) {
  if (std::isnan(number)) return "NaN";
  if (number == 0) return "0";
  std::string text;
  if (number < 0) {
    text += '-';
    number = -number;
  }
  if (std::isinf(number)) return text + "Infinity";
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
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about
  // "literal" + string.
  const std::string_view all = digits;
  if (k <= n && n <= 21) {
    text += all;
    text.append(static_cast<std::size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    text += all.substr(0, static_cast<std::size_t>(n));
    text += '.';
    text += all.substr(static_cast<std::size_t>(n));
  } else if (-6 < n && n <= 0) {
    text += "0.";
    text.append(static_cast<std::size_t>(-n), '0');
    text += all;
  } else {
    const int shown = n - 1;
    text += all.substr(0, 1);
    if (k > 1) {
      text += '.';
      text += all.substr(1);
    }
    text += shown < 0 ? "e-" : "e+";
    text += std::to_string(shown < 0 ? -shown : shown);
  }
  return text;
}

bool IsNumberText(std::string_view literal, double number) {
  // A whole number of at most 15 digits is a double exactly, written back
  // as it is; -0 is written as 0.
  const std::string_view digits = literal.substr(literal.starts_with('-') ? 1 : 0);
  if (!digits.empty() && digits.size() <= 15 && digits.find_first_not_of("0123456789") == std::string_view::npos) {
    return (digits.size() == 1 || digits.front() != '0') && !(number == 0 && literal.starts_with('-'));
  }
  return NumberText(number) == literal;
}

}  // namespace json::native
