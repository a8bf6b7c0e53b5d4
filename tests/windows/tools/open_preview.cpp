// For the planting test: starts as the window program starts (its manifest,
// the library search restricted first), then shows the open dialog with a preview pane through
// CommonDialog, as a caller of the class would; the person closes it. With
// --unrestricted it skips the restriction and loads uxtheme.dll by name
// instead: the test's proof that a planted library would be taken.
#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "dialogs/common_dialog.h"
#include "platform/core/system_library.h"

int wmain(int argc, wchar_t** argv) {
  if (argc > 1 && std::wcscmp(argv[1], L"--unrestricted") == 0) {
    return LoadLibraryW(L"uxtheme.dll") ? 0 : 1;
  }
  RestrictLibrarySearch();
  KeepSystemLibraries({L"uxtheme.dll", L"dwmapi.dll"});
  const Text chosen = CommonDialog().OpenFile(true, Text("preview"));
  std::printf("chosen: %s\n", chosen.c_str());
  return 0;
}
