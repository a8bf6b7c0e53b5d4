/*
 * Builds random JSON-like texts from one std::mt19937: mostly objects and arrays nested to a
 * bounded depth, holding odd numbers, escapes, characters passed through Utf16ToGbk, stray bytes
 * and awkward keys, plus a pool of texts that are not JSON. Document makes a Generator over the
 * caller's engine, so every draw comes from that engine in a fixed order. Nesting stops at depth
 * 5, where Value picks only scalars.
 */
#include "support/random_json.h"

#include <string>
#include <vector>

#include "platform/core/codepage.h"

namespace random_json {
namespace {

class Generator {
 public:
  explicit Generator(std::mt19937& random) : m_random(random) {}

  Text Document() {
    // Of ten picks, one gives any value, one a text that is not JSON, one an object wrapped in
    // whitespace, two arrays and five objects.
    switch (Pick(10)) {
      case 0: return Value(0);  // any value at the top, a string included
      case 1: return NotJson();
      case 2: return " \r\n\t" + Object(0) + " ";
      case 3: case 4: return Array(0);
      default: return Object(0);
    }
  }

 private:
  // The raw draw is reduced modulo n, so n must be positive: an n of 0 divides by zero.
  int Pick(int n) { return static_cast<int>(m_random() % static_cast<unsigned>(n)); }
  template <class T, std::size_t N>
  const T& OneOf(const T (&choices)[N]) {
    return choices[Pick(static_cast<int>(N))];
  }

  Text Value(int depth) {
    // Below depth 5, of nine picks two give numbers, three strings, one a literal, one an array
    // and two objects; from depth 5 only the first six, all scalars, can be drawn, which ends
    // nesting.
    const int kinds = depth >= 5 ? 6 : 9;
    switch (Pick(kinds)) {
      case 0: return Number();
      case 1: case 2: return String();
      case 3: return OneOf({"true", "false", "null"});
      case 4: return Number();
      case 5: return String();
      case 6: return Array(depth + 1);
      default: return Object(depth + 1);
    }
  }

  Text Number() {
    // Valid numbers sit beside forms JSON forbids, such as "01", ".5", "+1", "0x10" and "1e", and
    // values a double cannot hold exactly, such as "1e309" and "9007199254740993".
    static const char* const kNumbers[] = {
        "0",      "-0",         "1",          "-1",        "42",       "3.14",        "-2.5e-3",   "1e21",
        "1e20",   "123456789012345678901234", "9007199254740993",      "1E+2",        "0.1e1",     "1e308",
        "1e309",  "-1e400",     "1e-400",     "5e-324",    "0.000001", "0.0000001",   "1.0",       "100",
        "01",     "-01",        ".5",         "1.",        "+1",       "0x10",        "1e",        "2147483648",
        "4294967295", "4294967296", "-2147483649", "123.456e7"};
    return OneOf(kNumbers);
  }

  // One character of a string's content, as it stands in the text.
  Text Character() {
    static const char* const kEscapes[] = {"\\\"", "\\\\", "\\/", "\\b", "\\f", "\\n", "\\r", "\\t",
                                           "\\u0000", "\\u001f", "\\u2028", "\\u2029", "\\u2400", "\\uD83D\\uDE00",
                                           "\\uD800", "\\uDC00", "\\u00e9", "\\u4E2D", "\\uFFFF", "\\uFEFF",
                                           "\\u0041", "\\x41", "\\'", "\\u12"};
    // Cases 0 to 4 take one pick each; the other seven of twelve give a plain lowercase letter.
    switch (Pick(12)) {
      case 0: return OneOf(kEscapes);
      case 1: return Utf16ToGbk(OneOf({u"中", u"文", u"、", u"？", u"《", u"€", u"·", u"ⅰ"}));
      case 2: return OneOf({"\x80", "\xFF", "\xA1", "\xB0\x5C", "\xB0\x22", "\x81\x30", "'"});
      // Pick(0x20) gives 0 to 31, control characters that JSON forbids raw inside a string.
      case 3: return std::string(1, static_cast<char>(Pick(0x20)));  // a raw control character
      case 4: return Utf16ToGbk(u"\u2400");
      default: return std::string(1, static_cast<char>('a' + Pick(26)));
    }
  }

  Text String() {
    Text s = "\"";
    // Zero to seven characters, each possibly several bytes, so an empty string is as likely as
    // any other count.
    for (int n = Pick(8); n > 0; --n) s += Character();
    return s + "\"";
  }

  Text Key() {
    static const char* const kKeys[] = {"\"a\"",     "\"b\"",   "\"num\"",        "\"question\"", "\"0\"",
                                        "\"1\"",     "\"10\"",  "\"01\"",         "\"-1\"",       "\"4294967294\"",
                                        "\"4294967295\"",       "\"__proto__\"",  "\"toString\"", "\"length\"",
                                        "\"constructor\"",      "\"valueOf\"",    "\"\"",         "\"a b\"",
                                        "\"if\"",    "\"$x\"",  "\"_y1\"",        "\"lpQuestionAnswerList\""};
    // One key in five is a random string, which may not be valid JSON; the rest come from a list
    // of numeric-looking, prototype-named, empty and spaced keys.
    return Pick(5) == 0 ? String() : OneOf(kKeys);
  }

  Text Array(int depth) {
    Text a = "[";
    // The top level holds up to six elements, deeper levels up to four; commas go only between
    // elements, one in eight with spaces around it.
    for (int n = Pick(depth == 0 ? 7 : 5); n > 0; --n) {
      a += Value(depth);
      if (n > 1) a += Pick(8) == 0 ? " , " : ",";
    }
    return a + "]";
  }

  Text Object(int depth) {
    Text o = "{";
    for (int n = Pick(depth == 0 ? 7 : 5); n > 0; --n) {
      o += Key() + (Pick(6) == 0 ? " : " : ":") + Value(depth);
      if (n > 1) o += ",";
    }
    return o + "}";
  }

  Text NotJson() {
    // These cover trailing commas, unquoted keys, single quotes, comments, truncated and
    // over-closed texts, non-JSON literals, the empty text and stray bytes.
    static const char* const kTexts[] = {"[1,]", "{\"a\":1,}", "{a:1}", "['x']", "[1 2]", "[/*c*/1]",
                                         "[1]//", "", " ", "[", "{\"a\":", "[1]]", "[NaN]", "[Infinity]",
                                         "[undefined]", "(1)", "[1]\x81", "[\"\x81\"]"};
    return OneOf(kTexts);
  }

  std::mt19937& m_random;
};

}  // namespace

Text Document(std::mt19937& random) { return Generator(random).Document(); }

}  // namespace random_json
