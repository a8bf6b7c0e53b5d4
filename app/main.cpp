#include "app/startup.h"
#include "platform/core/system_library.h"

int main(int argc, char** argv) {
#ifdef _WIN32
  RestrictLibrarySearch();  // before anything can load a library
#endif
  return RunProgram(argc, argv);
}
