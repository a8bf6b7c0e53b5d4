#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "app/cli.h"

int main(int argc, char** argv) {
  // Into a file or a pipe, the text goes in large writes; a terminal still
  // sees each line as it comes.
  // (The buffer is given: without one, the C library picks its own size.)
  static char buffer[std::size_t{1} << 20];
  if (!isatty(STDOUT_FILENO)) std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  return RunCli(argc, argv, std::cout, std::cerr);
}
