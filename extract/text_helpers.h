#pragma once
// The page parsing helpers: pick the line that holds a marker, take a line,
// cut out what stands between two markers. Lines are split at CR LF.
#include <optional>
#include <string_view>

#include "json/json_text.h"
#include "platform/core/text.h"

// 1-based number of the first line containing needle, or 0. Case is ignored
// (ASCII letters) unless caseSensitive.
int FindLineContaining(std::string_view text, std::string_view needle, bool caseSensitive = false);

// A copy of line lineNumber (1-based), or the empty text when there is none.
Text GetLine(std::string_view text, int lineNumber);
// The same line as a view into the text, nothing copied.
std::string_view GetLineView(std::string_view text, int lineNumber);

// What stands between the first startMarker at or after startPosition and
// the next endMarker after it; empty when either is missing. "#引号" in a
// marker stands for a double quote. Case counts unless ignoreCase.
Text TextBetween(std::string_view text, const Text& startMarker, const Text& endMarker, int startPosition = 0,
                 bool ignoreCase = false);

// The same cut of a JSON text that an object handed out: the piece still
// knows the values within it.
json::JsonText TextBetween(const json::JsonText& text, const Text& startMarker, const Text& endMarker,
                           int startPosition = 0, bool ignoreCase = false);

// Where TextBetween's text stands: its 0-based offset and its length.
struct TextRange {
  std::size_t offset = 0;
  std::size_t length = 0;
};
std::optional<TextRange> FindBetween(std::string_view text, const Text& startMarker, const Text& endMarker,
                                     int startPosition = 0, bool ignoreCase = false);
