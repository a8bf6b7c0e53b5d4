#pragma once
// The Windows message box: on Linux shown with Qt, on Windows Windows' own.
// Texts are GBK.
#include "platform/core/text.h"
#include "platform/core/win_types.h"

#ifndef _WIN32  // on Windows, Windows' own
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_TASKMODAL = 0x2000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows the box and waits for the person; gives the button pressed, or 0
// when there is no GUI runtime. From a thread without windows it has no
// owner: the window thread shows it, only the calling thread waits, and the
// other windows stay usable. On the window thread, MB_TASKMODAL without an
// owner blocks that thread's windows; an owner is blocked in any case.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);
#else
// Windows' own box, given the W form of the texts, converted with code page
// 936 whatever the system's ANSI code page (message_box_windows.cpp).
#define MessageBoxA Cp936MessageBoxA
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);
#endif
