#pragma once
// Text for a Windows console: written with WriteConsoleW, so that it reads
// right whatever the console's code page. Only for a standard handle that
// is a console; a file or a pipe gets the program's bytes as they are.
#ifdef _WIN32
#include <streambuf>
#include <string>

#include "platform/core/win_types.h"

enum class ConsoleBytes { Utf8, Gbk };

// Whether the standard handle (STD_OUTPUT_HANDLE, STD_ERROR_HANDLE) is a
// console.
bool IsConsole(DWORD standardHandle);

// Whether the process is the only one on its console: started from
// Explorer, which made the console for it and closes it when it ends.
bool AloneOnConsole();

// Waits until a key is pressed on the console.
void WaitForAKey();

// A stream buffer that takes the program's bytes (UTF-8 or GBK) and writes
// them to the console as UTF-16, a line at a time.
class ConsoleBuffer : public std::streambuf {
 public:
  ConsoleBuffer(DWORD standardHandle, ConsoleBytes bytes);
  ~ConsoleBuffer() override;
  ConsoleBuffer(const ConsoleBuffer&) = delete;
  ConsoleBuffer& operator=(const ConsoleBuffer&) = delete;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  // Writes what is pending up to its last line break (all of it, when whole).
  bool Write(bool whole);

  HANDLE m_console;
  ConsoleBytes m_bytes;
  std::string m_pending;
};
#endif
