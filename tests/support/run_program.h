#pragma once
// Runs a built program as a separate process, the way a shell would: its
// standard input fed from a text (or left empty), its standard output and
// error read back, an address-space or stack ceiling when one is asked for,
// and a deadline after which it is killed, so that a hang fails a test
// instead of holding it. The peak of its resident memory is measured.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace support {

struct ProgramRun {
  int status = -1;        // exit status, -1 when it did not exit normally
  int signal = 0;         // the signal that ended it, if one did
  bool timedOut = false;  // killed at the deadline
  std::string out;
  std::string err;
  std::chrono::milliseconds took{0};
  // The processor time it used (user and system): what a bound of work is
  // checked against, whatever else the machine is doing.
  std::chrono::milliseconds cpu{0};
  // The most resident memory it held, or what this process held at the fork
  // if that was more (the kernel counts it): an upper bound.
  std::size_t peakBytes = 0;
};

struct ProgramOptions {
  std::optional<std::string> input;  // standard input; none: an empty pipe
  const char* stdoutPath = nullptr;   // standard output to this file instead
  bool outputReaderGone = false;       // standard output a pipe whose reader has closed it
  std::size_t addressSpace = 0;       // bytes; 0: no ceiling
  std::size_t stack = 0;              // bytes of the main thread's stack (ulimit -s); 0: as inherited
  std::chrono::milliseconds inputAfter{0};  // the input is held back this long, as a slow pipe does
  std::vector<std::string> environment;     // "NAME=value" added to the program's environment
  std::chrono::milliseconds deadline{120000};
};

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const ProgramOptions& options = {});

// Whether this build runs under AddressSanitizer, which cannot live under an
// address-space ceiling.
constexpr bool kSanitized =
#if defined(__SANITIZE_ADDRESS__)
    true;
#else
    false;
#endif

}  // namespace support
