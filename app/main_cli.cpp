#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "platform/core/codepage.h"
#include "platform/core/system_library.h"
#include "platform/core/win_types.h"
#else
#include <unistd.h>
#endif

#include "app/cli.h"

namespace {

// Into a file or a pipe, the text goes in large writes; a terminal still
// sees each line as it comes.
// (The buffer is given: without one, the C library picks its own size.)
void BufferOutput() {
  static char buffer[std::size_t{1} << 20];
#ifdef _WIN32
  const bool terminal = _isatty(_fileno(stdout));
#else
  const bool terminal = isatty(STDOUT_FILENO);
#endif
  if (!terminal) std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
}

}  // namespace

#ifdef _WIN32
// The arguments as UTF-8, as on Linux: the ANSI ones would have lost every
// character outside the code page. The output's bytes are the text's own,
// no CR added before LF.
int wmain(int argc, wchar_t** argv) {
  RestrictLibrarySearch();  // before anything can load a library
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stdin), _O_BINARY);
  BufferOutput();
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) {
    args.push_back(Utf16ToUtf8(FromWchar(argv[i])));
  }
  std::vector<char*> pointers;
  for (std::string& arg : args) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  return RunCli(argc, pointers.data(), std::cout, std::cerr);
}
#else
int main(int argc, char** argv) {
  BufferOutput();
  return RunCli(argc, argv, std::cout, std::cerr);
}
#endif
