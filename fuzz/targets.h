#pragma once
// The fuzz targets, as plain functions: libFuzzer drives them in the fuzz
// build, and the test suite runs every input they ever crashed on. Each
// aborts when what it checks does not hold.
#include <string_view>

namespace fuzz {

// Page bytes through encoding detection, the code-page conversions and the
// page helpers, checking that the one-pass conversions agree with the
// two-step ones and that sizes asked for are sizes written.
void TextAndCodePages(std::string_view data);

// Page bytes through the whole load: reading, cutting, rendering.
void Pipeline(std::string_view data);

// A JSON object driven by the bytes: a document text, then operations on
// paths taken from a table and from the bytes.
void JsonOperations(std::string_view data);

// A document text read on the fast path and on one engine per object: the
// two must read alike.
void JsonDifferential(std::string_view data);

// A number literal made of the bytes, read without the engine and by the
// engine: the two values must be the same double, bit for bit.
void NumberReading(std::string_view data);

// A script, run where large texts, arrays and objects are at hand: whatever
// built-ins it calls, the call ends by its limit and a small slack.
void BuiltinCalls(std::string_view data);

}  // namespace fuzz
