#include "platform/core/text.h"

#include "platform/core/byte_runs.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace text {
namespace {

// Length of the run of single-byte characters (0x01..0x7F) at p: inside
// it every byte starts a character.
std::size_t SingleByteRun(const char* p, std::size_t n) {
  return byte_runs::AsciiButNul(reinterpret_cast<const unsigned char*>(p), n);
}

// Whether a character starts at byte i: the lead bytes just before it (back
// to another byte, which ends a character whatever it is, or to the start)
// pair up into two-byte characters, so their count is even.
bool IsCharStart(std::string_view text, std::size_t i) {
  std::size_t k = i;
  while (k > 0 && IsLeadByte(static_cast<unsigned char>(text[k - 1]))) --k;
  return (i - k) % 2 == 0;
}

// Bytes of the text that a scan can reach: up to a NUL, or to a lead byte
// that has nothing or NUL after it.
std::string_view Scannable(std::string_view text) {
  const std::size_t nul = text.find('\0');
  const std::size_t end = nul == std::string_view::npos ? text.size() : nul;
  if (end > 0 && IsLeadByte(static_cast<unsigned char>(text[end - 1])) && IsCharStart(text, end - 1)) {
    return text.substr(0, end - 1);
  }
  return text.substr(0, end);
}

constexpr std::size_t kWindow = 4096;

unsigned char FoldAscii(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Whether sought stands at byte i of text (a character start). Case folding
// touches single-byte characters only: the second byte of a two-byte
// character may look like an ASCII letter and must still match exactly.
bool MatchesAt(std::string_view text, std::size_t i, std::string_view sought, bool ignoreCase) {
  if (text.size() - i < sought.size()) return false;
  if (!ignoreCase) return text.compare(i, sought.size(), sought) == 0;
  for (std::size_t k = 0; k < sought.size(); ++k) {
    const auto a = static_cast<unsigned char>(text[i + k]);
    const auto b = static_cast<unsigned char>(sought[k]);
    if (IsLeadByte(a)) {
      if (a != b || (k + 1 < sought.size() && text[i + k + 1] != sought[k + 1])) return false;
      ++k;
    } else if (FoldAscii(a) != FoldAscii(b)) {
      return false;
    }
  }
  return true;
}

// First match in [begin, end), all of whose bytes are character starts.
std::size_t FindInRun(std::string_view text, std::size_t begin, std::size_t end, std::string_view sought,
                      bool ignoreCase) {
  const auto first = static_cast<unsigned char>(sought[0]);
  if (!ignoreCase || FoldAscii(first) == first) {
    const unsigned char other = ignoreCase && first >= 'a' && first <= 'z' ? first - 'a' + 'A' : first;
    for (std::size_t i = begin; i < end; ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (other == first) {
        const void* hit = std::memchr(text.data() + i, first, end - i);
        if (!hit) return std::string_view::npos;
        i = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
      } else if (c != first && c != other) {
        continue;
      }
      if (MatchesAt(text, i, sought, ignoreCase)) return i;
    }
    return std::string_view::npos;
  }
  for (std::size_t i = begin; i < end; ++i) {
    if (FoldAscii(static_cast<unsigned char>(text[i])) == FoldAscii(first) && MatchesAt(text, i, sought, ignoreCase))
      return i;
  }
  return std::string_view::npos;
}

// Length of the run of lead bytes at p.
std::size_t LeadByteRun(const char* p, std::size_t n) {
  return byte_runs::Lead(reinterpret_cast<const unsigned char*>(p), n);
}

// The first character start at or after target, walking from a character
// start a run at a time: a run of single bytes is single characters; a run
// of k lead bytes is k / 2 pairs, and an odd one's last byte takes the byte
// after the run with it; 0x80 and 0xFF are characters of their own.
std::size_t BoundaryAtOrAfter(std::string_view text, std::size_t boundary, std::size_t target) {
  while (boundary < target) {
    const std::size_t singles = SingleByteRun(text.data() + boundary, target - boundary);
    boundary += singles;
    if (boundary >= target) break;
    const std::size_t leads = LeadByteRun(text.data() + boundary, target - boundary);
    if (leads == 0) {
      ++boundary;  // 0x80 or 0xFF
      continue;
    }
    if (boundary + leads >= target) return (target - boundary) % 2 == 0 ? target : target + 1;
    boundary += leads + leads % 2;
  }
  return boundary;
}

// 0-based offset of the first match at or after from (a character start) in
// a scannable text, or npos. sought is not empty.
std::size_t FindFrom(std::string_view text, std::string_view sought, std::size_t from, bool ignoreCase) {
  if (sought.size() > text.size()) return std::string_view::npos;
  if (!ignoreCase) {
    // The library's search finds the candidates. A candidate starts a
    // character when the run of lead bytes right before it, back to a byte
    // that ends a character or to a known start, is even; a run too long
    // to count back is walked forwards from the last known start instead
    // (never backwards twice over the same bytes).
    constexpr std::size_t kMostBack = 64;
    std::size_t boundary = from;
    for (std::size_t at = text.find(sought, from); at != std::string_view::npos; at = text.find(sought, at + 1)) {
      std::size_t k = at;
      while (k > boundary && at - k < kMostBack && IsLeadByte(static_cast<unsigned char>(text[k - 1]))) --k;
      if (k == boundary || !IsLeadByte(static_cast<unsigned char>(text[k - 1]))) {
        if ((at - k) % 2 == 0) return at;
        boundary = k;  // a character starts there
        continue;
      }
      boundary = BoundaryAtOrAfter(text, boundary, at);
      if (boundary == at) return at;
    }
    return std::string_view::npos;
  }
  const std::size_t last = text.size() - sought.size();  // the last start that leaves room
  std::size_t i = from;
  while (i <= last) {
    // A window at a time: a search that finds its match early must not
    // measure the whole rest of the text first (a split would be quadratic).
    const std::size_t run = SingleByteRun(text.data() + i, std::min(text.size() - i, kWindow));
    if (run) {
      const std::size_t end = i + run < last + 1 ? i + run : last + 1;
      const std::size_t at = FindInRun(text, i, end, sought, ignoreCase);
      if (at != std::string_view::npos) return at;
      i = end;
      continue;
    }
    // At a character of 0x80 and above: a two-byte one, whose bytes match
    // only exactly, or 0x80 or 0xFF alone.
    if (text[i] == sought[0] && MatchesAt(text, i, sought, ignoreCase)) return i;
    i += IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
  }
  return std::string_view::npos;
}

// The first character start at or after byte offset from, in a scannable text.
std::size_t CharStartAtOrAfter(std::string_view text, std::size_t from) {
  if (from >= text.size()) return text.size();
  return IsCharStart(text, from) ? from : from + 1;
}

}  // namespace

bool ForEachPiece(std::string_view whole, std::string_view separator,
                  const std::function<bool(std::string_view piece)>& visit) {
  const std::string_view s = Scannable(whole);
  if (s.empty()) return false;
  std::size_t begin = 0;
  if (!separator.empty()) {
    for (std::size_t at; (at = FindFrom(s, separator, begin, false)) != std::string_view::npos;) {
      if (!visit(s.substr(begin, at - begin))) return true;
      begin = at + separator.size();
    }
  }
  if (begin < s.size() && !visit(s.substr(begin))) return true;
  return false;
}

TextArray Split(std::string_view whole, std::string_view separator) {
  TextArray pieces;
  ForEachPiece(whole, separator, [&](std::string_view piece) {
    pieces.emplace_back(piece);
    return true;
  });
  return pieces;
}

int Find(std::string_view whole, std::string_view sought, int start, bool ignoreCase) {
  const std::string_view s = Scannable(whole);
  const std::size_t from = CharStartAtOrAfter(s, start < 1 ? 0 : static_cast<std::size_t>(start - 1));
  if (from >= s.size()) return -1;
  if (sought.empty()) return 1;  // found "at the start" whatever the start position
  const std::size_t at = FindFrom(s, sought, from, ignoreCase);
  return at == std::string_view::npos ? -1 : static_cast<int>(at + 1);
}

Text Cut(std::string_view text, int position, int length) {
  if (position < 1 || length <= 0 || static_cast<std::size_t>(position) > text.size()) return {};
  return Text(text.substr(static_cast<std::size_t>(position - 1), static_cast<std::size_t>(length)));
}

Text Replace(std::string_view whole, std::string_view old, std::string_view replacement) {
  const std::string_view s = Scannable(whole);
  if (old.empty()) return Text(s);
  Text out;
  out.reserve(s.size());
  std::size_t begin = 0;
  for (std::size_t at; (at = FindFrom(s, old, begin, false)) != std::string_view::npos;) {
    out.append(s.substr(begin, at - begin));
    out.append(replacement);
    begin = at + old.size();
  }
  out.append(s.substr(begin));
  return out;
}

}  // namespace text
