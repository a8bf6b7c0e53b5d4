#pragma once
// A folder of a test's own under the system's temporary folder: unique to
// the process and the object, and removed with all it holds when it goes.
#include <filesystem>
#include <string>
#include <string_view>

namespace support {

class TemporaryFolder {
 public:
  // purpose goes into the folder's name, for whoever finds one left behind.
  explicit TemporaryFolder(std::string_view purpose = "test");
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& Path() const { return m_path; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return m_path / name; }
  // Writes the bytes into a file of that name (UTF-8), giving its path.
  std::filesystem::path Write(const std::string& name, std::string_view bytes) const;

 private:
  std::filesystem::path m_path;
};

}  // namespace support
