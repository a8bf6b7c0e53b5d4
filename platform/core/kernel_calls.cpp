/*
 * Implements the header's kernel calls with the C library.
 */
#include "platform/core/kernel_calls.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  long long product = static_cast<long long>(number) * numerator;
  // Half the divisor's magnitude is added before dividing, so halves round away from zero:
  // MulDiv(5, 1, 2) gives (5 + 1) / 2 = 3, MulDiv(-5, 1, 2) gives -3.
  long long magnitude = (std::llabs(product) + std::llabs(static_cast<long long>(denominator)) / 2) /
                        std::llabs(static_cast<long long>(denominator));
  long long result = ((product < 0) != (denominator < 0)) ? -magnitude : magnitude;
  if (result > INT32_MAX || result < INT32_MIN) return -1;
  return static_cast<int>(result);
}

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes) {
  // Only GMEM_FIXED, with or without GMEM_ZEROINIT, passes; calloc zeroes the block in either
  // case.
  if ((flags & ~GMEM_ZEROINIT) != GMEM_FIXED) return nullptr;
  // Never a null block for a request of 0 bytes, as a fixed block always exists.
  return std::calloc(bytes == 0 ? 1 : bytes, 1);
}

HGLOBAL GlobalFree(HGLOBAL block) {
  std::free(block);
  return nullptr;
}

void RtlMoveMemory(void* destination, const void* source, std::size_t length) {
  // A zero length never reaches memmove, so null pointers with length 0 are allowed.
  if (length != 0) std::memmove(destination, source, length);
}

char* lstrcpyA(char* destination, const char* source) {
  if (!destination || !source) return nullptr;
  return std::strcpy(destination, source);
}
