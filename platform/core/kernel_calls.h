#pragma once
// Small kernel calls: arithmetic, memory blocks and copying.
#include <cstddef>

#include "platform/core/win_types.h"

#ifndef _WIN32  // on Windows, Windows' own
constexpr UINT GMEM_FIXED = 0x0;
constexpr UINT GMEM_ZEROINIT = 0x40;

// number * numerator / denominator rounded half away from zero, without
// intermediate overflow; -1 when the denominator is 0 or the result does not
// fit in 32 bits.
int MulDiv(int number, int numerator, int denominator);

// A fixed block (GMEM_FIXED, optionally GMEM_ZEROINIT): the handle is the
// block's address. Other flags are refused with nullptr.
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
// nullptr on success (as Windows answers), the handle itself otherwise.
HGLOBAL GlobalFree(HGLOBAL block);
void RtlMoveMemory(void* destination, const void* source, std::size_t length);
// Copies source with its NUL; gives destination, or nullptr when either is null.
char* lstrcpyA(char* destination, const char* source);
#endif
