#include "extract/load_question_file.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "extract/bounded_box.h"
#include "extract/encoding.h"
#include "extract/render_question_list.h"
#include "extract/text_helpers.h"
#include "platform/core/codepage.h"
#include "platform/core/file.h"
#include "platform/script/script_engine.h"

namespace {

const Text kLineMarker = "\"depTypeCode\":\"root_xuefks_xy_wsjs\"";
const Text kListStart = "<input type='hidden' value = '";
const Text kListEnd = "' id='questoinList'/>";

}  // namespace

// The page ends at its first NUL or 0x1A that is a character of its own.
// Only where such a byte stands is the reading of characters needed: a lead
// byte takes the next byte with it whatever it is, and any other byte ends a
// character, so the byte is a pair's second exactly when an odd run of lead
// bytes stands right before it.
void KeepPageText(ByteArray& bytes) {
  const std::string_view text(bytes);
  std::size_t from = 0;  // a character starts here
  const std::size_t nul = text.find('\0');
  std::size_t eof = text.find('\x1A');
  for (;;) {
    const std::size_t stop = std::min(nul, eof);
    if (stop == std::string_view::npos) return;  // the whole page
    std::size_t leads = 0;
    while (stop - leads > from && text::IsLeadByte(static_cast<unsigned char>(text[stop - leads - 1]))) ++leads;
    if (leads % 2 == 0) {
      bytes.resize(stop);  // a character of its own
      return;
    }
    if (text[stop] == '\0') {
      bytes.resize(stop - 1);  // the lead byte that the NUL follows goes too
      return;
    }
    from = stop + 1;  // 0x1A as a pair's second byte
    eof = text.find('\x1A', from);
  }
}

const Text& Utf16NoticeText() {
  static const Text notice = Utf16ToGbk(u"暂不支持的编码，请打开文件，另存为uft8或者Ansi编码。");
  return notice;
}

const Text& TooMuchTextNoticeText() {
  static const Text notice = Utf16ToGbk(u"题目过多，只显示了前面的部分。");
  return notice;
}

const Text& Utf16NoticeCaption() {
  static const Text caption = Utf16ToGbk(u"提示");
  return caption;
}

PageReading ReadQuestionPage(const Text& path, const std::function<void()>& showUtf16Notice) {
  return ReadQuestionPage(ReadDataFile(path), showUtf16Notice);
}

PageReading ReadQuestionPage(FileBytes file, const std::function<void()>& showUtf16Notice) {
  PageReading reading;
  reading.fileError = file.error;
  reading.opened = file.Read();
  reading.pageBytes = file.bytes.size();
  Text& page = file.bytes;  // empty when the page could not be read
  reading.encoding = DetectEncoding(page);
  KeepPageText(page);
  switch (reading.encoding) {
    case Encoding::Utf8:
      Utf8ToGbkInPlace(page);
      break;
    case Encoding::Utf16Le:
    case Encoding::Utf16Be:
      showUtf16Notice();
      break;
    case Encoding::Ansi:
      break;
  }
  const std::string_view markerLine = GetLineView(page, FindLineContaining(page, kLineMarker));
  const std::optional<TextRange> list = FindBetween(markerLine, kListStart, kListEnd);
  if (!list) return reading;
  // The list is kept in the page's memory: what stands after it and before
  // it goes.
  const std::size_t offset = static_cast<std::size_t>(markerLine.data() - page.data()) + list->offset;
  page.resize(offset + list->length);
  page.erase(0, offset);
  reading.questionList = std::move(page);
  return reading;
}

void LoadQuestionFile(const LoadHost& host, JsonObject& json, OutputBox& box) {
  static const Text title = Utf16ToGbk(u"打开数据文件");
  box.SetContent(Text());
  Text path = host.openFile(title, host.programFolder);
  PageReading reading;
  if (!path.empty()) reading = ReadQuestionPage(path, host.showUtf16Notice);
  // The load's work from here on is bounded, and the text it appends; the
  // person's time in the dialog and the notice was not work.
  script_engine::LoadBudget budget;
  BoundedBox bounded(box, reading.pageBytes);
  const Rendering rendering = RenderQuestionList(std::move(reading.questionList), json, bounded);
  if (rendering == Rendering::TooMuchText && host.showTooMuchTextNotice) host.showTooMuchTextNotice();
}
