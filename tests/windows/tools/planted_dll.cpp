// A library that someone planted beside a program (or in its current
// folder) under the name of one the program might load: when Windows loads
// it, it leaves a marker file next to itself ("<its path>.loaded", naming
// the program), which the planting test looks for. It exports the preview
// dialogs of msvfw32.dll, so that a program importing them would start with
// it too.
#include <windows.h>

#include <string>

extern "C" {

__declspec(dllexport) BOOL WINAPI GetOpenFileNamePreviewA(void*) { return FALSE; }
__declspec(dllexport) BOOL WINAPI GetSaveFileNamePreviewA(void*) { return FALSE; }
__declspec(dllexport) BOOL WINAPI GetOpenFileNamePreviewW(void*) { return FALSE; }
__declspec(dllexport) BOOL WINAPI GetSaveFileNamePreviewW(void*) { return FALSE; }

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, void*) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(self, path, MAX_PATH);
  wchar_t program[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  const std::wstring marker = std::wstring(path) + L".loaded";
  HANDLE file = CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(file, program, static_cast<DWORD>(wcslen(program) * sizeof(wchar_t)), &written, nullptr);
    CloseHandle(file);
  }
  return TRUE;
}

}  // extern "C"
