#pragma once
// Which encoding a data file is in, and UTF-8 to GBK conversion.
#include "platform/core/text.h"

// The encoding codes, with the numbers they are known by.
enum class Encoding { Utf8 = 1, Utf16Le = 2, Utf16Be = 3, Ansi = 4 };

// Reads the whole file by its path (a missing or unreadable one counts as
// empty) and detects its encoding.
Encoding DetectFileEncoding(const Text& path);

// The same on bytes already in memory.
Encoding DetectEncoding(const ByteArray& data);

// A UTF-8 mark, or the first byte of 0x80 or more outside a well-formed
// two-byte sequence starts a well-formed three- or four-byte sequence.
bool IsUtf8(const ByteArray& data);

// The GBK form of UTF-8 data, up to its first NUL; characters without a GBK
// form become "?". The empty text for empty data.
Text Utf8ToGbk(const ByteArray& data);
// The same in the data's own memory, which then holds the GBK text.
void Utf8ToGbkInPlace(ByteArray& data);
