#include <string>

#include "extract/encoding.h"
#include "extract/load_question_file.h"
#include "extract/text_helpers.h"
#include "fuzz/check.h"
#include "fuzz/targets.h"
#include "platform/core/codepage.h"
#include "platform/core/text.h"
#include "platform/core/unicode_test.h"

namespace fuzz {
namespace {

// A conversion asked for its size, then made into exactly that room.
std::u16string Wide(unsigned codePage, std::string_view bytes) {
  const int size = static_cast<int>(bytes.size());
  const int n = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
  FUZZ_CHECK(n >= 0 && (n > 0) == !bytes.empty());
  std::u16string wide(static_cast<std::size_t>(n), u'\0');
  if (n > 0) {
    FUZZ_CHECK(MultiByteToWideChar(codePage, 0, bytes.data(), size, AsWchar(wide.data()), n) == n);
    if (n > 1) FUZZ_CHECK(MultiByteToWideChar(codePage, 0, bytes.data(), size, AsWchar(wide.data()), n - 1) == 0);
  }
  return wide;
}

std::string Narrow(unsigned codePage, std::u16string_view wide) {
  const int size = static_cast<int>(wide.size());
  const int n = WideCharToMultiByte(codePage, 0, AsWchar(wide.data()), size, nullptr, 0, nullptr, nullptr);
  FUZZ_CHECK(n >= 0 && (n > 0) == !wide.empty());
  std::string bytes(static_cast<std::size_t>(n), '\0');
  if (n > 0) FUZZ_CHECK(WideCharToMultiByte(codePage, 0, AsWchar(wide.data()), size, bytes.data(), n, nullptr, nullptr) == n);
  return bytes;
}

}  // namespace

void TextAndCodePages(std::string_view data) {
  const ByteArray bytes(data);

  // Detection, and the UTF-16 test with every test asked for.
  const Encoding encoding = DetectEncoding(bytes);
  FUZZ_CHECK(encoding == Encoding::Utf8 || encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be ||
             encoding == Encoding::Ansi);
  int mask = -1;
  IsTextUnicode(bytes.data(), static_cast<int>(bytes.size()), &mask);
  IsUtf8(bytes);

  // Both code pages, each way: the edge helpers and the one-pass paths give
  // what the Windows-shaped calls give.
  const std::u16string fromUtf8 = Wide(CP_UTF8, data);
  const std::u16string fromGbk = Wide(CP_GBK, data);
  FUZZ_CHECK(Utf8ToUtf16(data) == fromUtf8);
  FUZZ_CHECK(GbkToUtf16(data) == fromGbk);
  const std::string gbkOfUtf8 = Narrow(CP_GBK, fromUtf8);
  FUZZ_CHECK(Utf16ToGbk(fromUtf8) == gbkOfUtf8);
  FUZZ_CHECK(Utf8ToGbkText(data) == gbkOfUtf8);
  const std::string utf8OfGbk = Narrow(CP_UTF8, fromGbk);
  FUZZ_CHECK(Utf16ToUtf8(fromGbk) == utf8OfGbk);
  FUZZ_CHECK(GbkToUtf8(data) == utf8OfGbk);
  std::string room(2 * fromGbk.size(), '\0');
  room.resize(Utf16ToGbkInto(fromGbk, room.data()));
  FUZZ_CHECK(room == Utf16ToGbk(fromGbk));
  // GBK text read back as GBK gives the same units (every unit read from
  // GBK has a GBK form).
  FUZZ_CHECK(GbkToUtf16(Utf16ToGbk(fromGbk)) == fromGbk);

  // The in-place conversion of a page, as the whole would convert (up to
  // its first zero byte).
  ByteArray inPlace = bytes;
  Utf8ToGbkInPlace(inPlace);
  FUZZ_CHECK(inPlace == gbkOfUtf8.substr(0, gbkOfUtf8.find('\0')));

  // Characters as code page 936 reads them cover the bytes exactly.
  std::size_t covered = 0;
  while (std::size_t n = Cp936CharLength(data, covered)) covered += n;
  FUZZ_CHECK(covered == data.size());

  // The page helpers: the line that holds the marker, the list cut from it.
  ByteArray page = bytes;
  KeepPageText(page);
  FUZZ_CHECK(page.size() <= bytes.size() && bytes.compare(0, page.size(), page) == 0);
  const int line = FindLineContaining(page, "root_xuefks_xy_wsjs");
  const std::string_view lineText = GetLineView(page, line);
  FUZZ_CHECK(GetLine(page, line) == lineText);
  const Text between = TextBetween(lineText, "<input type='hidden' value = '", "' id='questoinList'/>");
  if (const std::optional<TextRange> range =
          FindBetween(lineText, "<input type='hidden' value = '", "' id='questoinList'/>")) {
    FUZZ_CHECK(range->offset + range->length <= lineText.size());
    FUZZ_CHECK(lineText.substr(range->offset, range->length) == between);
  } else {
    FUZZ_CHECK(between.empty());
  }
  // Lines split at CR LF cover no more than the page.
  std::size_t lines = 0;
  for (const Text& piece : text::Split(page, "\r\n")) lines += piece.size() + 2;
  FUZZ_CHECK(lines <= page.size() + 2);
}

}  // namespace fuzz
