#pragma once
// How much text one load may append to its box. A JSON list renders about
// as long as itself (its names are longer than what stands between the
// texts shown; at most a few times, for lists of empty items or of short
// numbers written long); only a script can make text without end. So a
// load appends at most its page's size and kMostTextBeyondPage more, and at
// most kMostLinesPerLoad lines (line ends alone would be millions of lines,
// each of which costs the window's box far more than its bytes). At the
// bound the box takes no more, and the load stops there.
#include <cstddef>

#include "extract/output_box.h"

constexpr std::size_t kMostTextBeyondPage = std::size_t{16} << 20;
constexpr std::size_t kMostLinesPerLoad = 1'000'000;

class BoundedBox : public OutputBox {
 public:
  BoundedBox(OutputBox& box, std::size_t pageBytes);

  void SetContent(const Text& text) override;
  // Whole texts only: one that would pass a bound is not appended, and
  // none after it.
  void Append(const Text& text) override;
  bool Full() const override { return m_full; }

 private:
  OutputBox& m_box;
  std::size_t m_mostBytes;
  std::size_t m_bytes = 0;
  std::size_t m_lines = 0;
  bool m_full = false;
};
