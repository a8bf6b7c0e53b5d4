/*
 * Stands in front of an output box and passes on appended text only while a load stays within its
 * byte and line bounds. Once a text would cross one of them, that text and every later Append are
 * dropped until SetContent resets the counts.
 */
#include "extract/bounded_box.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Every LF ends a line in the window's box (CR LF, or LF alone).
std::size_t LineEnds(const Text& text) {
  std::size_t count = 0;
  for (const char* p = text.data(), *end = text.data() + text.size();
       (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))); ++p) {
    ++count;
  }
  return count;
}

}  // namespace

// The sum stops at SIZE_MAX instead of wrapping around.
BoundedBox::BoundedBox(OutputBox& box, std::size_t pageBytes)
    : m_box(box), m_mostBytes(pageBytes + std::min(kMostTextBeyondPage, SIZE_MAX - pageBytes)) {}

void BoundedBox::SetContent(const Text& text) {
  m_bytes = m_lines = 0;
  m_full = false;
  m_box.SetContent(text);
}

void BoundedBox::Append(const Text& text) {
  if (m_full) return;
  const std::size_t lines = LineEnds(text);
  // The checks compare against the room left rather than sums, so nothing overflows.
  if (text.size() > m_mostBytes - m_bytes || lines > kMostLinesPerLoad - m_lines) {
    m_full = true;
    return;
  }
  m_bytes += text.size();
  m_lines += lines;
  m_box.Append(text);
}
