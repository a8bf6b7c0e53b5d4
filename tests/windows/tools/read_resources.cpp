// Prints what Windows reads of a program's resources, as UTF-8 lines:
// "manifest N" (its size in bytes), "icons N" (how many icons Explorer can
// take from it), then for each language block of the version information
// "<block> <name>=<value>". Exit status 1 when the file cannot be read.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Utf8(const wchar_t* text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n > 0 ? n - 1 : 0), '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 64;
  _setmode(_fileno(stdout), _O_BINARY);
  HMODULE module = LoadLibraryExW(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!module) module = LoadLibraryExW(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return 1;
  HRSRC manifest = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  std::printf("manifest %lu\n", manifest ? static_cast<unsigned long>(SizeofResource(module, manifest)) : 0ul);
  FreeLibrary(module);
  std::printf("icons %u\n", ExtractIconExW(argv[1], -1, nullptr, nullptr, 0));

  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(argv[1], &ignored);
  std::vector<char> info(size);
  if (size == 0 || !GetFileVersionInfoW(argv[1], 0, size, info.data())) return 0;
  for (const wchar_t* block : {L"080404b0", L"040904b0"}) {
    for (const wchar_t* name : {L"FileDescription", L"ProductName", L"FileVersion", L"ProductVersion",
                                L"LegalCopyright", L"OriginalFilename"}) {
      const std::wstring path = std::wstring(L"\\StringFileInfo\\") + block + L"\\" + name;
      wchar_t* value = nullptr;
      UINT length = 0;
      if (VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) && value) {
        std::printf("%s %s=%s\n", Utf8(block).c_str(), Utf8(name).c_str(), Utf8(value).c_str());
      }
    }
  }
  return 0;
}
