/*
 * Sends program output to the console. Bytes enter a ConsoleBuffer through xsputn and collect in
 * m_pending. Write converts them from UTF-8 or GBK to UTF-16 and passes them to WriteConsoleW,
 * after a line break or in full on sync and destruction.
 */
#include "platform/core/console_output.h"

#include <algorithm>

#include "platform/core/codepage.h"

bool IsConsole(DWORD standardHandle) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(standardHandle), &mode) != 0;
}

// Asks for at most two process IDs; a count of exactly 1 means no other process shares the
// console.
bool AloneOnConsole() {
  DWORD processes[2] = {};
  return GetConsoleProcessList(processes, 2) == 1;
}

void WaitForAKey() {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  // Drops keys pressed earlier, so only a new key press ends the wait.
  FlushConsoleInputBuffer(input);
  for (;;) {
    INPUT_RECORD record{};
    DWORD read = 0;
    if (!ReadConsoleInputW(input, &record, 1, &read)) return;
    if (read == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return;
  }
}

ConsoleBuffer::ConsoleBuffer(DWORD standardHandle, ConsoleBytes bytes)
    : m_console(GetStdHandle(standardHandle)), m_bytes(bytes) {}

ConsoleBuffer::~ConsoleBuffer() { Write(true); }

ConsoleBuffer::int_type ConsoleBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char byte = traits_type::to_char_type(c);
  return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

std::streamsize ConsoleBuffer::xsputn(const char* text, std::streamsize count) {
  m_pending.append(text, static_cast<std::size_t>(count));
  // A line break is never inside a character of UTF-8 or GBK: whole lines
  // convert on their own.
  if (m_pending.find('\n') != std::string::npos && !Write(false)) return 0;
  return count;
}

int ConsoleBuffer::sync() { return Write(true) ? 0 : -1; }

bool ConsoleBuffer::Write(bool whole) {
  const std::size_t lineEnd = m_pending.rfind('\n');
  // Example: pending "ab\ncd" with whole false gives end 3, so "cd" waits for a later line break
  // or sync.
  const std::size_t end = whole ? m_pending.size() : lineEnd == std::string::npos ? 0 : lineEnd + 1;
  if (end == 0) return true;
  const std::string_view bytes(m_pending.data(), end);
  const std::u16string units = m_bytes == ConsoleBytes::Utf8 ? Utf8ToUtf16(bytes) : GbkToUtf16(bytes);
  const std::wstring wide = ToWchar(units);
  for (std::size_t at = 0; at < wide.size();) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 8192));
    // On failure nothing is erased, so the pending bytes stay for a later try.
    if (!WriteConsoleW(m_console, wide.data() + at, chunk, &written, nullptr) || written == 0) return false;
    at += written;
  }
  m_pending.erase(0, end);
  return true;
}
