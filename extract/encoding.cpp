#include "extract/encoding.h"

#include <algorithm>
#include <climits>
#include <string_view>

#include "platform/core/codepage.h"
#include "platform/core/file.h"
#include "platform/core/unicode_test.h"

namespace {

// The UTF-8 mark is compared in two steps: its first two bytes, then the third.
constexpr std::string_view kUtf8MarkStart = "\xEF\xBB";
constexpr std::string_view kUtf8MarkEnd = "\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

bool StartsWith(const ByteArray& data, std::string_view mark) {
  return data.size() >= mark.size() && std::string_view(data).substr(0, mark.size()) == mark;
}

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Whether the n bytes after position i are all continuation bytes.
bool ContinuationsFollow(const ByteArray& data, std::size_t i, std::size_t n) {
  if (data.size() - i - 1 < n) return false;  // cut off by the end
  for (std::size_t k = 1; k <= n; ++k)
    if (!IsContinuation(static_cast<unsigned char>(data[i + k]))) return false;
  return true;
}

}  // namespace

Encoding DetectEncoding(const ByteArray& data) {
  const std::size_t size = data.size();
  bool checkUtf16Marks = true;
  if (size >= 3 && StartsWith(data, kUtf8MarkStart)) {
    if (data.substr(2, 1) == kUtf8MarkEnd) return Encoding::Utf8;
    checkUtf16Marks = false;  // EF BB without BF: straight to the statistical test
  }
  if (checkUtf16Marks) {
    if (StartsWith(data, kUtf16LeMark)) return Encoding::Utf16Le;
    if (StartsWith(data, kUtf16BeMark)) return Encoding::Utf16Be;
  }
  int mask = -1;
  const int length = size > INT_MAX ? INT_MAX : static_cast<int>(size);
  if (IsTextUnicode(data.empty() ? nullptr : data.data(), length, &mask)) return Encoding::Utf16Le;
  if (IsUtf8(data)) return Encoding::Utf8;
  return Encoding::Ansi;
}

Encoding DetectFileEncoding(const Text& path) { return DetectEncoding(ReadDataFile(path).bytes); }

bool IsUtf8(const ByteArray& data) {
  if (data.size() >= 3 && StartsWith(data, "\xEF\xBB\xBF")) return true;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const auto b = static_cast<unsigned char>(data[i]);
    if (b < 0x80) continue;
    if (b >= 0xC0 && b <= 0xDF) {
      if (!ContinuationsFollow(data, i, 1)) return false;
      ++i;  // the pair is passed over
      continue;
    }
    if (b >= 0xE0 && b <= 0xEF) return ContinuationsFollow(data, i, 2);
    if (b >= 0xF0 && b <= 0xF7) return ContinuationsFollow(data, i, 3);
    return false;
  }
  return false;  // no deciding sequence: ASCII or empty
}

namespace {

// UTF-8 is converted a chunk at a time, so that a page never stands in
// memory as UTF-16 as a whole. A chunk ends before a byte that cannot
// continue a sequence (the converters start afresh at such a byte, so the
// chunks convert as the whole would), or, inside a long run of continuation
// bytes, where each of them is a malformed sequence of its own.
constexpr std::size_t kChunk = std::size_t{1} << 16;

std::size_t ChunkEnd(const ByteArray& data, std::size_t begin) {
  const std::size_t end = std::min(data.size(), begin + kChunk);
  if (end == data.size()) return end;
  for (std::size_t k = end; k > begin + 4; --k) {
    if (!IsContinuation(static_cast<unsigned char>(data[k]))) return k;
  }
  return end;
}

// The GBK form of one chunk: UTF-8 to UTF-16 to GBK, as the two Windows
// conversions give it, in one pass.
bool ConvertChunk(std::string_view chunk, Text& gbk) {
  gbk = Utf8ToGbkText(chunk);
  return !gbk.empty();
}

}  // namespace

void Utf8ToGbkInPlace(ByteArray& data) {
  Text gbk;
  std::size_t written = 0;
  for (std::size_t begin = 0; begin < data.size();) {
    const std::size_t end = ChunkEnd(data, begin);
    if (!ConvertChunk(std::string_view(data).substr(begin, end - begin), gbk)) {
      data.clear();
      return;
    }
    // A sequence never gives more GBK bytes than it has UTF-8 bytes, so the
    // text written stays behind the text still to read.
    if (gbk.size() > end - written) {
      Text rest = data.substr(end);
      data.resize(written);
      data += gbk;
      Utf8ToGbkInPlace(rest);
      data += rest;
      written = data.size();
      break;
    }
    std::copy(gbk.begin(), gbk.end(), data.begin() + static_cast<std::ptrdiff_t>(written));
    written += gbk.size();
    begin = end;
  }
  data.resize(written);
  // Up to the first zero byte (a search, not strlen: the C runtime's goes a
  // byte at a time on Windows).
  if (const std::size_t zero = data.find('\0'); zero != ByteArray::npos) data.resize(zero);
}

Text Utf8ToGbk(const ByteArray& data) {
  ByteArray text = data;
  Utf8ToGbkInPlace(text);
  return text;
}
