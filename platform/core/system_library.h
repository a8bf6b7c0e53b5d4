#pragma once
// Libraries from the system folder only, on Windows. A library that is not
// one of Windows' known ones is looked for beside the program first (the
// Downloads folder, where anyone's files land) unless the search is told
// otherwise: the process restricts its search at start, and the libraries it
// loads itself come from the system folder by their full path.
#ifdef _WIN32
#include <initializer_list>
#include <string>

#include "platform/core/win_types.h"

// Makes every later library search of the process, the system's own
// included, look in the system folder only (SetDefaultDllDirectories, from
// Windows 7 with its update KB2533623 on; without it, at least the current
// folder is left out). Called first thing at start.
void RestrictLibrarySearch();

// Loads these libraries from the system folder now and keeps them for the
// process's life: a library that Windows' own libraries load later by name
// is then the one already loaded. (Wine's own libraries load some of them,
// uxtheme.dll among them, without the search that RestrictLibrarySearch
// restricts, so that a copy beside the program was taken there.)
void KeepSystemLibraries(std::initializer_list<const wchar_t*> names);

// A library of the system folder, loaded when first asked for a function
// and freed with the object.
class SystemLibrary {
 public:
  explicit SystemLibrary(const wchar_t* name) : m_name(name) {}
  ~SystemLibrary();
  SystemLibrary(const SystemLibrary&) = delete;
  SystemLibrary& operator=(const SystemLibrary&) = delete;

  // The function's address, or null when the library or the function is missing.
  FARPROC Function(const char* name);

 private:
  std::wstring m_name;
  HMODULE m_module = nullptr;
  bool m_tried = false;
};

// A function of a library that the process has loaded already (kernel32,
// user32), looked up by name: how calls newer than Windows 7 are reached.
template <class Function>
Function SystemFunction(const wchar_t* library, const char* name) {
  HMODULE module = GetModuleHandleW(library);
  return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}
#endif
