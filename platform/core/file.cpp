#include "platform/core/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/chosen_names.h"
#include "platform/core/codepage.h"
#include "platform/core/read_up_to_limit.h"

namespace {

// The file system takes UTF-8 names; a text ends at its first NUL.
std::string FileSystemName(const Text& gbkPath) {
  return Utf16ToUtf8(GbkToUtf16(std::string_view(gbkPath.c_str())));
}

// An open descriptor, closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : m_fd(fd) {}
  ~Descriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return m_fd; }

 private:
  int m_fd;
};

// The descriptor read to its end, up to the limit.
FileBytes ReadAll(int fd, std::size_t expected) {
  return ReadUpToLimit(expected, [fd](char* buffer, std::size_t room) -> long long {
    for (;;) {
      const ssize_t got = ::read(fd, buffer, room);
      if (got >= 0 || errno != EINTR) return got;
    }
  });
}

}  // namespace

FileBytes ReadDataFile(const Text& gbkPath) {
  const Text ended(gbkPath.c_str());  // a text ends at its first NUL
  if (std::optional<std::u16string> chosen = chosen_names::Find(ended)) return ReadSystemFile(Utf16ToUtf8(*chosen));
  return ReadSystemFile(FileSystemName(gbkPath));
}

FileBytes ReadSystemFile(std::string_view systemName) {
  const std::string name(systemName);
  if (name.empty() || name.find('\0') != std::string::npos) return {FileError::CannotOpen, {}};
  // Looked at before it is opened: a device is not even opened.
  struct stat named {};
  if (::stat(name.c_str(), &named) != 0) return {FileError::CannotOpen, {}};
  if (S_ISDIR(named.st_mode)) return {FileError::IsFolder, {}};
  if (!S_ISREG(named.st_mode) && !S_ISFIFO(named.st_mode)) return {FileError::IsDevice, {}};
  // A FIFO opens once its writer comes, as for any reader.
  int fd;
  do {
    fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {FileError::CannotOpen, {}};
  const Descriptor file(fd);
  struct stat info {};
  if (::fstat(fd, &info) != 0) return {FileError::ReadFailed, {}};
  if (S_ISFIFO(info.st_mode)) return ReadAll(fd, 0);
  if (!S_ISREG(info.st_mode)) return {FileError::IsDevice, {}};  // replaced since it was looked at
  if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > kMaxDataFileSize) {
    return {FileError::TooLarge, {}};
  }
  return ReadAll(fd, static_cast<std::size_t>(info.st_size));
}

FileBytes ReadStandardInput() {
  struct stat info {};
  if (::fstat(STDIN_FILENO, &info) != 0) return {FileError::CannotOpen, {}};
  if (S_ISDIR(info.st_mode)) return {FileError::IsFolder, {}};
  if (S_ISREG(info.st_mode) && static_cast<unsigned long long>(info.st_size) > kMaxDataFileSize) {
    return {FileError::TooLarge, {}};
  }
  return ReadAll(STDIN_FILENO, S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) : 0);
}
