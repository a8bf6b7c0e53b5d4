#pragma once
// The handful of Windows scalar types that the program's own code is written
// in, so that a native Windows build can take the real declarations instead.
#ifdef _WIN32
// Windows itself: the real declarations, without the min/max macros.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using UINT = unsigned int;
using WCHAR = char16_t;
using HANDLE = void*;
using HWND = struct HWND__*;
using HDC = struct HDC__*;
using HGLOBAL = void*;
using HINSTANCE = void*;
using LPARAM = std::intptr_t;
using COLORREF = DWORD;
using HRESULT = LONG;

// Windows' calling convention of its callbacks (a thread's routine): the
// C one everywhere but 32-bit Windows.
#define WINAPI

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
#endif
