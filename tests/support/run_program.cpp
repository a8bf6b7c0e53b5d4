/*
 * Starts a program in a forked child with pipes for its three standard streams. This side then
 * feeds its input and drains its output and error in one poll loop bounded by a deadline, and
 * finally reaps it to read its status, times and resident peak. Argument and environment arrays
 * are built before the fork, so the child only has to rearrange descriptors and exec. If the pipes
 * or the fork cannot be made, the ProgramRun comes back with its defaults (status -1).
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace support {

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const ProgramOptions& options) {
  using Clock = std::chrono::steady_clock;
  ProgramRun run;
  int in[2], out[2], err[2];
  // Close-on-exec keeps every pipe end out of the program; dup2 clears that flag on 0, 1 and 2, so
  // only those survive exec.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return run;
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> environment(options.environment);
  for (char** name = environ; *name; ++name) environment.emplace_back(*name);  // the ones given win: they come first
  std::vector<char*> envp;
  // The pointers point into the strings of environment, so that vector must not change until
  // execve.
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  // The kernel counts what a forked child holds of this process at the
  // fork in the program's peak: what earlier tests freed is given back
  // first, so that a peak is the program's own.
  ::malloc_trim(0);
  const Clock::time_point start = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // In the child only async-signal-safe calls until exec.
    if (options.addressSpace) {
      // Soft and hard limits are both set, so the program cannot raise its own ceiling.
      struct rlimit limit {options.addressSpace, options.addressSpace};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    if (options.stack) {
      struct rlimit limit {options.stack, options.stack};
      ::setrlimit(RLIMIT_STACK, &limit);
    }
    ::signal(SIGPIPE, SIG_DFL);  // as a shell starts a program
    ::dup2(in[0], 0);
    if (options.stdoutPath) {
      // Without O_CREAT the file must already exist.
      const int fd = ::open(options.stdoutPath, O_WRONLY);
      ::dup2(fd, 1);
    } else {
      ::dup2(out[1], 1);
    }
    ::dup2(err[1], 2);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  // The child's ends were closed just above; here the parent's ends go too.
  if (pid < 0) {
    for (int fd : {in[1], out[0], err[0]}) ::close(fd);
    return run;
  }

  // Feed the input and drain both outputs together, so that neither side
  // waits for the other, until both outputs end or the deadline passes.
  std::string input = options.input.value_or("");
  std::size_t fed = 0;
  int inFd = in[1];
  // An empty input is closed at once, so the program's first read sees end of file. Otherwise the
  // write end is non-blocking, so a full pipe gives a partial write or EAGAIN instead of stalling
  // the loop.
  if (input.empty()) {
    ::close(inFd);
    inFd = -1;
  } else {
    ::fcntl(inFd, F_SETFL, O_NONBLOCK);
  }
  std::string* sinks[2] = {&run.out, &run.err};
  int fds[2] = {out[0], err[0]};
  // Closing the read end first makes the program's writes to standard output fail with EPIPE, or
  // raise SIGPIPE under the default restored in the child.
  if (options.outputReaderGone) {
    ::close(fds[0]);
    fds[0] = -1;
  }
  const Clock::time_point deadline = start + options.deadline;
  // The loop ends when both outputs end; input still unfed is closed below.
  while (fds[0] >= 0 || fds[1] >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      ::kill(pid, SIGKILL);
      run.timedOut = true;
      break;
    }
    pollfd polled[3];
    int count = 0;
    // A negative descriptor is skipped by poll with revents 0, so closed outputs and withheld
    // input take no part.
    for (int fd : fds) polled[count++] = {fd, POLLIN, 0};
    // Held-back input is not offered until its time.
    const auto holdBack = std::chrono::duration_cast<std::chrono::milliseconds>(start + options.inputAfter -
                                                                                Clock::now()).count();
    polled[count++] = {holdBack > 0 ? -1 : inFd, POLLOUT, 0};
    // While input is held back, the wait stops at its time. With inputAfter 500 ms and 120 s left,
    // the first poll waits at most 500 ms.
    const long long wait = holdBack > 0 ? std::min<long long>(left, holdBack) : left;
    if (::poll(polled, count, static_cast<int>(wait)) < 0 && errno != EINTR) break;
    for (int k = 0; k < 2; ++k) {
      // POLLHUP is read too, so the end of a pipe is met as a read of 0 and closed.
      if (fds[k] < 0 || !(polled[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[65536];
      const ssize_t got = ::read(fds[k], buffer, sizeof buffer);
      if (got > 0) {
        sinks[k]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        ::close(fds[k]);
        fds[k] = -1;
      }
    }
    // POLLERR and POLLHUP let the write fail so the input counts as done.
    if (inFd >= 0 && (polled[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t put = ::write(inFd, input.data() + fed, input.size() - fed);
      if (put > 0) fed += static_cast<std::size_t>(put);
      if (put < 0 && errno != EAGAIN && errno != EINTR) fed = input.size();  // the reader left
      if (fed == input.size()) {
        ::close(inFd);
        inFd = -1;
      }
    }
  }
  for (int fd : {fds[0], fds[1], inFd}) {
    if (fd >= 0) ::close(fd);
  }
  int status = 0;
  struct rusage usage {};
  // The program can outlive its outputs, so it is polled every millisecond until the deadline,
  // then killed and reaped with a blocking wait.
  for (;;) {
    const pid_t ended = ::wait4(pid, &status, WNOHANG, &usage);
    if (ended == pid || (ended < 0 && errno != EINTR)) break;
    if (Clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      run.timedOut = true;
      ::wait4(pid, &status, 0, &usage);
      break;
    }
    ::usleep(1000);
  }
  run.took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  // ru_maxrss is counted in kilobytes on Linux.
  run.peakBytes = static_cast<std::size_t>(usage.ru_maxrss) * 1024;
  const auto ms = [](const timeval& t) { return std::chrono::milliseconds(t.tv_sec * 1000 + t.tv_usec / 1000); };
  run.cpu = ms(usage.ru_utime) + ms(usage.ru_stime);
  // Exactly one of these applies, so status stays -1 after a signal and signal stays 0 after an
  // exit.
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  return run;
}

}  // namespace support
