// Finds a window by its caption and prints what a person sees of it:
// "size W H" (the outer size), "place LEFT TOP" (on the screen), a line
// "control CLASS LEFT TOP WIDTH HEIGHT VISIBLE TEXT" for each control in
// client coordinates (the text of all but an edit box), and then the text
// box's content, read with WM_GETTEXT, as UTF-8 after a line "text" (empty
// without one). Exit status 1 when there is no such window.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "utf8.h"

namespace {

BOOL CALLBACK Collect(HWND child, LPARAM found) {
  reinterpret_cast<std::vector<HWND>*>(found)->push_back(child);
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 64;
  _setmode(_fileno(stdout), _O_BINARY);  // the box's CR LF as they are
  // Rectangles as the window's own: not rescaled for this program.
  using SetContext = BOOL(WINAPI*)(HANDLE);
  if (auto set = reinterpret_cast<SetContext>(
          reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")))) {
    set(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4)));
  } else {
    SetProcessDPIAware();
  }
  HWND window = FindWindowW(nullptr, argv[1]);
  if (!window) return 1;
  RECT outer{};
  GetWindowRect(window, &outer);
  std::printf("size %ld %ld\n", outer.right - outer.left, outer.bottom - outer.top);
  std::printf("place %ld %ld\n", outer.left, outer.top);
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
    std::wstring caption;
    if (!isEdit) {
      caption.resize(static_cast<std::size_t>(SendMessageW(child, WM_GETTEXTLENGTH, 0, 0)) + 1);
      caption.resize(static_cast<std::size_t>(
          SendMessageW(child, WM_GETTEXT, caption.size(), reinterpret_cast<LPARAM>(caption.data()))));
    }
    std::printf("control %s %ld %ld %ld %ld %d %s\n", Utf8(className).c_str(), r.left, r.top, r.right - r.left,
                r.bottom - r.top, IsWindowVisible(child) ? 1 : 0, Utf8(caption).c_str());
    if (isEdit && !edit) edit = child;
  }
  std::printf("text\n");
  if (!edit) return 0;
  const LRESULT length = SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(SendMessageW(edit, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  const std::string utf8 = Utf8(text);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  return 0;
}
