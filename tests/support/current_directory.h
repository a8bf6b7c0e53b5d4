#pragma once
// A chosen file moves the process into its folder (as the open dialog does
// without OFN_NOCHANGEDIR); tests that choose files put it back.
#include <filesystem>
#include <system_error>

namespace support {

class KeepCurrentDirectory {
 public:
  KeepCurrentDirectory() : m_original(std::filesystem::current_path()) {}
  ~KeepCurrentDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(m_original, ignored);
  }
  KeepCurrentDirectory(const KeepCurrentDirectory&) = delete;
  KeepCurrentDirectory& operator=(const KeepCurrentDirectory&) = delete;

 private:
  std::filesystem::path m_original;
};

}  // namespace support
