#include <cstdio>
#include <cstring>

#include "app/startup.h"
#include "platform/core/system_library.h"

int main(int argc, char** argv) {
#ifdef _WIN32
  RestrictLibrarySearch();  // before anything can load a library
  // What the window's controls and dialogs bring in, taken from the system
  // folder before anything asks for it by name.
  KeepSystemLibraries({L"uxtheme.dll", L"dwmapi.dll"});
#endif
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("examtext " EXAMTEXT_VERSION);
    return 0;
  }
  return RunProgram(argc, argv);
}
