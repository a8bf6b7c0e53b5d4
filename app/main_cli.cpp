#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <optional>

#include "platform/core/codepage.h"
#include "platform/core/console_output.h"
#include "platform/core/system_library.h"
#include "platform/core/win_types.h"
#else
#include <unistd.h>
#endif

#include "app/cli.h"

namespace {

// Into a file, a pipe or a device, the text goes in large writes.
// (The buffer is given: without one, the C library picks its own size.)
void BufferOutput() {
  static char buffer[std::size_t{1} << 20];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
}

}  // namespace

#ifdef _WIN32
namespace {

// Whether the arguments ask for GBK output (an option before "--").
bool AsksForGbk(const std::vector<std::string>& args) {
  for (std::size_t i = 1; i < args.size() && args[i] != "--"; ++i) {
    if (args[i] == "--gbk") return true;
  }
  return false;
}

constexpr const char* kStartedFromExplorer =
    "examtext-cli：把保存的砚衡网试卷网页整理成题目和选项的纯文本，供批量处理使用。\n"
    "请在命令提示符窗口中运行，例如：examtext-cli.exe 试卷.html > 题目.txt\n"
    "examtext-cli turns saved exam pages into plain question lists, for batch use.\n"
    "Run it in a command prompt, e.g.: examtext-cli.exe page.html > questions.txt\n\n";

}  // namespace

// The arguments as UTF-8, as on Linux: the ANSI ones would have lost every
// character outside the code page. Into a file or a pipe the output's and
// the diagnostics' bytes are the text's own (no CR added before LF); on a
// console the text is
// written as UTF-16, which reads right whatever the console's code page.
int wmain(int argc, wchar_t** argv) {
  RestrictLibrarySearch();  // before anything can load a library
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  _setmode(_fileno(stdin), _O_BINARY);
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) {
    args.push_back(Utf16ToUtf8(FromWchar(argv[i])));
  }
  std::vector<char*> pointers;
  for (std::string& arg : args) pointers.push_back(arg.data());
  pointers.push_back(nullptr);

  std::optional<ConsoleBuffer> consoleOut, consoleErr;
  if (IsConsole(STD_OUTPUT_HANDLE)) {
    consoleOut.emplace(STD_OUTPUT_HANDLE, AsksForGbk(args) ? ConsoleBytes::Gbk : ConsoleBytes::Utf8);
    std::cout.rdbuf(&*consoleOut);
  } else {
    // Not a console: a file, a pipe, or NUL, which _isatty would take for
    // a terminal (a character device) and leave unbuffered.
    BufferOutput();
  }
  if (IsConsole(STD_ERROR_HANDLE)) {
    consoleErr.emplace(STD_ERROR_HANDLE, ConsoleBytes::Utf8);
    std::cerr.rdbuf(&*consoleErr);
  }
  // Double-clicked, the program has a console of its own that closes with
  // it: it says what it is and waits for a key, instead of flashing by.
  const bool explorer = argc == 1 && AloneOnConsole();
  if (explorer) std::cerr << kStartedFromExplorer;
  const int status = RunCli(argc, pointers.data(), std::cout, std::cerr);
  if (explorer) {
    std::cerr << "\n按任意键关闭…… Press any key to close." << std::flush;
    WaitForAKey();
  }
  std::cout.flush();
  std::cerr.flush();
  std::cout.rdbuf(nullptr);
  std::cerr.rdbuf(nullptr);
  return status;
}
#else
int main(int argc, char** argv) {
  if (!isatty(STDOUT_FILENO)) BufferOutput();  // a terminal still sees each line as it comes
  return RunCli(argc, argv, std::cout, std::cerr);
}
#endif
