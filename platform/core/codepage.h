#pragma once
// Code-page conversion as Windows does it, for the two code pages the
// program uses: 65001 (UTF-8) and 936 (GBK). Same arguments and results as
// the Windows calls: a source length of -1 means "up to and including the
// NUL"; a destination size of 0 asks for the size needed; too small a
// destination, a zero source length, a missing pointer, flags other than 0
// or an unsupported code page give 0.
//
// 936: Windows' table including its private-use and best-fit mappings. A
// lead byte (0x81..0xFE) takes the next byte with it: an invalid pair, or a
// lead byte at the end, becomes U+003F. Characters without a GBK form become
// the default character ("?" unless one is given), one per UTF-16 code unit.
// 65001: malformed UTF-8 becomes U+FFFD per maximal subpart; a lone
// surrogate is written as U+FFFD.
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/win_types.h"

constexpr UINT CP_GBK = 936;

#ifndef _WIN32  // on Windows, Windows' own
constexpr UINT CP_UTF8 = 65001;

int MultiByteToWideChar(UINT codePage, DWORD flags, const char* multiByte, int multiByteLength,
                        WCHAR* wide, int wideLength);

int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* wide, int wideLength,
                        char* multiByte, int multiByteLength, const char* defaultChar,
                        BOOL* usedDefaultChar);
#endif

// A UTF-16 text's units as the Windows calls take them (wchar_t on Windows).
inline WCHAR* AsWchar(char16_t* units) { return reinterpret_cast<WCHAR*>(units); }
inline const WCHAR* AsWchar(const char16_t* units) { return reinterpret_cast<const WCHAR*>(units); }

// How code page 936 reads the text at byte i: the number of bytes of the
// character there. A lead byte (0x81..0xFE) takes the next byte with it,
// whatever that is; at the end it stands alone (and reads as "?"). Every
// other byte, 0x80 and 0xFF included, is a character of its own. 0 at the end.
std::size_t Cp936CharLength(std::string_view text, std::size_t i);

// Whether the code unit comes back from code page 936 as itself: it has a
// GBK form of its own (not a best fit, not the default character) that
// reads back as the same unit.
bool Cp936RoundTrips(char16_t unit);

// The unit that code page 936 reads a character as: a byte that is no lead
// byte, or a lead byte and the byte after it (an invalid pair reads as "?").
char16_t Cp936Decode(unsigned char first, unsigned char second = 0);

// The GBK form of one unit as Utf16ToGbk gives it: one byte (below 0x100)
// or a lead byte and a second byte (lead << 8 | second); "?" for a unit
// without one.
unsigned Cp936Encode(char16_t unit);

// The edges of the program (engine, screen, file names) convert through these.
std::u16string GbkToUtf16(std::string_view gbk);
std::string Utf16ToGbk(std::u16string_view utf16);
// The GBK form only when it stands for exactly these characters: nothing
// when a character has none, or only a best fit (a name that would name
// another file).
std::optional<std::string> Utf16ToGbkExact(std::u16string_view utf16);
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
// Utf16ToUtf8(GbkToUtf16(gbk)) in one pass.
std::string GbkToUtf8(std::string_view gbk);
// Utf16ToGbk(Utf8ToUtf16(utf8)) in one pass.
std::string Utf8ToGbkText(std::string_view utf8);
// The same, written over the UTF-8 text itself (a page is not copied).
void ConvertUtf8ToGbk(std::string& text);
// GbkToUtf8, appended to out: a caller that keeps out reuses its room.
void AppendGbkAsUtf8(std::string_view gbk, std::string& out);
// Utf16ToGbk into out, which has room for two bytes a unit: the bytes written.
std::size_t Utf16ToGbkInto(std::u16string_view utf16, char* out);

#ifdef _WIN32
// Texts to and from Windows' own UTF-16 strings (of wchar_t there).
inline std::u16string_view FromWchar(std::wstring_view wide) {
  return {reinterpret_cast<const char16_t*>(wide.data()), wide.size()};
}
inline std::string WideToGbk(std::wstring_view wide) { return Utf16ToGbk(FromWchar(wide)); }
inline std::wstring ToWchar(std::u16string_view units) { return std::wstring(units.begin(), units.end()); }
inline std::wstring GbkToWide(std::string_view gbk) { return ToWchar(GbkToUtf16(gbk)); }
#endif
