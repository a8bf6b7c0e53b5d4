// Finds the program's window by its caption and prints what a person sees
// of it: "size W H" (the outer size) and then the text box's content, read
// with WM_GETTEXT, as UTF-8. Exit status 1 when there is no such window.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

BOOL CALLBACK FindEdit(HWND child, LPARAM found) {
  wchar_t className[16] = {};
  GetClassNameW(child, className, 16);
  if (lstrcmpiW(className, L"Edit") == 0) {
    *reinterpret_cast<HWND*>(found) = child;
    return FALSE;
  }
  return TRUE;
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 64;
  _setmode(_fileno(stdout), _O_BINARY);  // the box's CR LF as they are
  HWND window = FindWindowW(nullptr, argv[1]);
  if (!window) return 1;
  RECT outer{};
  GetWindowRect(window, &outer);
  std::printf("size %ld %ld\n", outer.right - outer.left, outer.bottom - outer.top);
  HWND edit = nullptr;
  EnumChildWindows(window, FindEdit, reinterpret_cast<LPARAM>(&edit));
  if (!edit) return 1;
  const LRESULT length = SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(SendMessageW(edit, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  const std::string utf8 = Utf8(text);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  return 0;
}
