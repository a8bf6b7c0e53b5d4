#include "platform/gui/message_box.h"

#include "platform/core/codepage.h"

// The Parts show their notice with the A call and GBK texts; the A call
// would read them in the system's ANSI code page, GBK only under a Chinese
// locale. The W call is given them converted with code page 936 instead.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
  return MessageBoxW(owner, text ? GbkToWide(text).c_str() : nullptr, caption ? GbkToWide(caption).c_str() : nullptr,
                     type);
}
