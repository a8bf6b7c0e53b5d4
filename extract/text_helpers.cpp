/*
 * Finds lines and cuts text between markers in page bytes. Each line search walks CR LF pieces
 * through text::ForEachPiece, whose callback returns false to stop at the wanted line. FindBetween
 * does the marker search and gives a range into the text. Both TextBetween overloads cut that
 * range out, as a copy or as a JsonText piece.
 */
#include "extract/text_helpers.h"

namespace {

constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kQuoteName = "#\xD2\xFD\xBA\xC5";  // "#引号" in GBK

}  // namespace

int FindLineContaining(std::string_view text, std::string_view needle, bool caseSensitive) {
  int number = 0;
  int found = 0;
  text::ForEachPiece(text, kLineBreak, [&](std::string_view line) {
    ++number;
    // Find gives -1 when the needle is missing; the walk then goes on. The first hit stores its
    // line number and ends the walk, so found stays 0 when no line matches.
    if (text::Find(line, needle, 1, !caseSensitive) == -1) return true;
    found = number;
    return false;
  });
  return found;
}

std::string_view GetLineView(std::string_view text, int lineNumber) {
  if (lineNumber < 1) return {};
  int number = 0;
  std::string_view found;
  text::ForEachPiece(text, kLineBreak, [&](std::string_view line) {
    // Lines before the wanted one are skipped. A number past the last line leaves found empty.
    if (++number < lineNumber) return true;
    found = line;
    return false;
  });
  return found;
}

Text GetLine(std::string_view text, int lineNumber) { return Text(GetLineView(text, lineNumber)); }

std::optional<TextRange> FindBetween(std::string_view text, const Text& startMarker, const Text& endMarker,
                                     int startPosition, bool ignoreCase) {
  const Text start = text::Replace(startMarker, kQuoteName, "\"");
  const Text end = text::Replace(endMarker, kQuoteName, "\"");
  int p = text::Find(text, start, startPosition, ignoreCase);
  if (p == -1) return std::nullopt;
  // p moves to just past the start marker, so the end marker is searched for only after it.
  p += static_cast<int>(start.size());
  const int q = text::Find(text, end, p, ignoreCase);
  if (q == -1) return std::nullopt;
  // The cut of q - p bytes from p: nothing when that is not positive or p
  // lies past the text.
  if (q - p <= 0 || static_cast<std::size_t>(p) > text.size()) return TextRange{};
  // Find's positions are 1-based, and p - 1 turns p into a 0-based offset. For example, in "ab[x]"
  // with markers "[" and "]", Find gives 3, so p is 4 and q is 5, which is offset 3 and length 1,
  // giving "x".
  return TextRange{static_cast<std::size_t>(p - 1), static_cast<std::size_t>(q - p)};
}

Text TextBetween(std::string_view text, const Text& startMarker, const Text& endMarker, int startPosition,
                 bool ignoreCase) {
  const std::optional<TextRange> range = FindBetween(text, startMarker, endMarker, startPosition, ignoreCase);
  if (!range) return {};
  return Text(text.substr(range->offset, range->length));
}

json::JsonText TextBetween(const json::JsonText& text, const Text& startMarker, const Text& endMarker,
                           int startPosition, bool ignoreCase) {
  const std::optional<TextRange> range = FindBetween(text, startMarker, endMarker, startPosition, ignoreCase);
  // An empty TextRange, when the markers touch, cuts Piece(offset 0, length 0) on the path below.
  if (!range) return text.Piece(0, 0);  // empty, but still cut out of the text
  return text.Piece(range->offset, range->length);
}
