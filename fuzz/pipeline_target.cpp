/*
 * Runs fuzz bytes through the whole load: ReadQuestionPage reads them as a page file, and
 * RenderQuestionList renders the list it cuts into a box that only counts bytes. The checks are
 * that the page opens, that the notice fires exactly for UTF-16 input, that the list is no longer
 * than the input, and that a list that does not render still writes something.
 */
#include "extract/load_question_file.h"
#include "extract/render_question_list.h"
#include "fuzz/bounds.h"
#include "fuzz/check.h"
#include "fuzz/targets.h"
#include "platform/script/script_engine.h"

namespace fuzz {
namespace {

class CountingBox : public OutputBox {
 public:
  // SetContent replaces the count, and Append adds to it. Full keeps its default of false, so only
  // the load budget stops a rendering.
  void SetContent(const Text& text) override { m_size = text.size(); }
  void Append(const Text& text) override { m_size += text.size(); }
  std::size_t Size() const { return m_size; }

 private:
  std::size_t m_size = 0;
};

}  // namespace

void Pipeline(std::string_view data) {
  EngineBounds bounds;
  script_engine::LoadBudget budget;
  bool noticeShown = false;
  const PageReading reading = ReadQuestionPage(FileBytes{FileError::None, ByteArray(data)}, [&] { noticeShown = true; });
  FUZZ_CHECK(reading.opened);
  // The notice callback must have run exactly when the detected encoding is UTF-16, in either byte
  // order.
  FUZZ_CHECK(noticeShown == (reading.encoding == Encoding::Utf16Le || reading.encoding == Encoding::Utf16Be));
  FUZZ_CHECK(reading.questionList.size() <= data.size());
  JsonObject json;
  CountingBox box;
  const Rendering outcome = RenderQuestionList(reading.questionList, json, box);
  // A list that does not render shows its empty entry.
  if (outcome == Rendering::NotParsed || outcome == Rendering::TooLong) FUZZ_CHECK(box.Size() > 0);
}

}  // namespace fuzz
