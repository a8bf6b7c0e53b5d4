// Runs examtext-cli.exe on a console and reads that console's screen back,
// as a person would see it. Writes the screen's text (UTF-8, one line a row,
// trailing blanks cut) to OUT and exits with the program's status.
//   console_screen.exe OUT CLI [ARG...]      the program on this tool's console
//   console_screen.exe OUT --alone CLI       the program on a console of its own,
//                                            as Explorer starts it; a key is then pressed
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "utf8.h"

namespace {

std::wstring Screen() {
  HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  std::wstring text;
  if (GetConsoleScreenBufferInfo(screen, &info)) {
    for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
      std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
      DWORD read = 0;
      ReadConsoleOutputCharacterW(screen, line.data(), static_cast<DWORD>(line.size()), COORD{0, row}, &read);
      line.resize(read);
      while (!line.empty() && line.back() == L' ') line.pop_back();
      text += line + L"\n";
    }
  }
  CloseHandle(screen);
  return text;
}

void PressAKey() {
  HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
  INPUT_RECORD key[2] = {};
  for (int i = 0; i < 2; ++i) {
    key[i].EventType = KEY_EVENT;
    key[i].Event.KeyEvent.bKeyDown = i == 0;
    key[i].Event.KeyEvent.wRepeatCount = 1;
    key[i].Event.KeyEvent.wVirtualKeyCode = VK_SPACE;
    key[i].Event.KeyEvent.uChar.UnicodeChar = L' ';
  }
  DWORD written = 0;
  WriteConsoleInputW(input, key, 2, &written);
  CloseHandle(input);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 64;
  const bool alone = std::wcscmp(argv[2], L"--alone") == 0;
  std::wstring command;
  for (int i = alone ? 3 : 2; i < argc; ++i) command += std::wstring(i > (alone ? 3 : 2) ? L" \"" : L"\"") + argv[i] + L"\"";
  // The program's standard handles are a console's, never this tool's own
  // (a pipe, when a test runs it): its own console's, or none for the
  // program to take those of the console made for it.
  FreeConsole();
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  if (!alone) {
    if (!AllocConsole()) return 70;
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    start.hStdInput = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  &inherited, OPEN_EXISTING, 0, nullptr);
    start.hStdOutput = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   &inherited, OPEN_EXISTING, 0, nullptr);
    start.hStdError = start.hStdOutput;
  }
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, !alone, alone ? CREATE_NEW_CONSOLE : 0, nullptr,
                      nullptr, &start, &process)) {
    return 71;
  }
  std::wstring screen;
  if (alone) {
    Sleep(3000);  // the program says what it is and waits for a key
    if (!AttachConsole(process.dwProcessId)) return 72;
    screen = Screen();
    PressAKey();
    if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) return 73;
  } else {
    if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) return 73;
    screen = Screen();
  }
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  FILE* out = _wfopen(argv[1], L"wb");
  if (!out) return 74;
  const std::string utf8 = Utf8(screen);
  std::fwrite(utf8.data(), 1, utf8.size(), out);
  std::fclose(out);
  return static_cast<int>(status);
}
