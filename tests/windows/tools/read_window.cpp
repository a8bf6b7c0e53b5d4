// Finds a window by its caption and prints what a person sees of it:
// "size W H" (the outer size), "place LEFT TOP" (on the screen), "client
// LEFT TOP" (where the client area starts on the screen), a line
// "control CLASS LEFT TOP WIDTH HEIGHT VISIBLE TEXT" for each control in
// client coordinates (the text of all but an edit box), and then the text
// box's content, read with WM_GETTEXT, as UTF-8 after a line "text" (empty
// without one). Exit status 1 when there is no such window.
//
//   read_window TITLE                       looks once
//   read_window TITLE EXPECTED SECONDS      looks every 20 ms until the box
//                                           holds the file EXPECTED's bytes
//                                           (status 0) or SECONDS pass
//                                           (status 2, the last look printed)
// The waiting form spares the tests a Wine start per look.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "utf8.h"

namespace {

BOOL CALLBACK Collect(HWND child, LPARAM found) {
  reinterpret_cast<std::vector<HWND>*>(found)->push_back(child);
  return TRUE;
}

std::wstring TextOf(HWND control) {
  std::wstring text(static_cast<std::size_t>(SendMessageW(control, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      SendMessageW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

struct Look {
  std::string facts;  // the lines up to "text"
  std::string box;    // the first edit box's text, UTF-8
};

Look LookAt(HWND window) {
  Look look;
  char line[512];
  RECT outer{};
  GetWindowRect(window, &outer);
  std::snprintf(line, sizeof line, "size %ld %ld\nplace %ld %ld\n", outer.right - outer.left,
                outer.bottom - outer.top, outer.left, outer.top);
  look.facts = line;
  POINT client{0, 0};
  ClientToScreen(window, &client);
  std::snprintf(line, sizeof line, "client %ld %ld\n", client.x, client.y);
  look.facts += line;
  std::vector<HWND> children;
  EnumChildWindows(window, Collect, reinterpret_cast<LPARAM>(&children));
  HWND edit = nullptr;
  for (HWND child : children) {
    wchar_t className[32] = {};
    GetClassNameW(child, className, 32);
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    const bool isEdit = lstrcmpiW(className, L"Edit") == 0;
    std::snprintf(line, sizeof line, "control %s %ld %ld %ld %ld %d ", Utf8(className).c_str(), r.left, r.top,
                  r.right - r.left, r.bottom - r.top, IsWindowVisible(child) ? 1 : 0);
    look.facts += line;
    if (!isEdit) look.facts += Utf8(TextOf(child));
    look.facts += '\n';
    if (isEdit && !edit) edit = child;
  }
  if (edit) look.box = Utf8(TextOf(edit));
  return look;
}

void Print(const Look& look) {
  std::fwrite(look.facts.data(), 1, look.facts.size(), stdout);
  std::fputs("text\n", stdout);
  std::fwrite(look.box.data(), 1, look.box.size(), stdout);
}

int Run(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_BINARY);  // the box's CR LF as they are
  // Rectangles as the window's own: not rescaled for this program.
  using SetContext = BOOL(WINAPI*)(HANDLE);
  if (auto set = reinterpret_cast<SetContext>(
          reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")))) {
    set(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4)));
  } else {
    SetProcessDPIAware();
  }
  if (argc == 2) {
    HWND window = FindWindowW(nullptr, argv[1]);
    if (!window) return 1;
    Print(LookAt(window));
    return 0;
  }
  std::ifstream file(argv[2], std::ios::binary);
  if (!file) return 64;
  const std::string expected{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(std::wcstod(argv[3], nullptr) * 1000);
  Look last;
  bool seen = false;
  for (;;) {
    if (HWND window = FindWindowW(nullptr, argv[1])) {
      last = LookAt(window);
      seen = true;
      if (last.box == expected) break;
    }
    if (GetTickCount64() >= end) {
      if (!seen) return 1;
      Print(last);
      return 2;
    }
    Sleep(20);
  }
  Print(last);
  return 0;
}

// Under Wine an orderly exit after talking to another process's windows
// takes about 0.15 s more than the look itself (0.31 s against 0.16 s a
// run); the tests need only the output, which is whole once it is flushed.
int Finish(int status) {
  std::fflush(stdout);
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
  return status;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2 && argc != 4) return 64;
  return Finish(Run(argc, argv));
}
