#include "support/temporary_folder.h"

#include <atomic>
#include <fstream>

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

#include "support/test_files.h"

namespace support {

TemporaryFolder::TemporaryFolder(std::string_view purpose) {
  static std::atomic<unsigned> made{0};
  m_path = std::filesystem::temp_directory_path() /
           ("examtext-" + std::string(purpose) + "-" + std::to_string(getpid()) + "-" + std::to_string(made++));
  std::filesystem::remove_all(m_path);
  std::filesystem::create_directories(m_path);
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path TemporaryFolder::Write(const std::string& name, std::string_view bytes) const {
  const std::filesystem::path path = m_path / test_files::Utf8Name(name);
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

}  // namespace support
