#include "platform/gui/gui_components.h"

#include <string>

#include "platform/core/codepage.h"
#include "platform/core/thread.h"
#include "platform/gui/win32/drop_target_windows.h"

namespace gui {
namespace {

Text FromScreen(HWND window) {
  // From another thread this is a sent message: the window thread answers it.
  const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT got = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(got));
  return WideToGbk(text);
}

// A worker stops at a window call while it is suspended.
bool Live(HWND window) {
  thread_layer::SuspensionPoint();
  return window && IsWindow(window);
}

}  // namespace

bool Window::Exists() const { return Live(m_handle); }

void Window::SetCaption(const Text& caption) {
  if (Live(m_handle)) SendMessageW(m_handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(GbkToWide(caption).c_str()));
}

Text Window::Caption() const { return Live(m_handle) ? FromScreen(m_handle) : Text(); }

void Window::Close() {
  if (Live(m_handle)) SendMessageW(m_handle, WM_CLOSE, 0, 0);
}

void Button::SetCaption(const Text& caption) {
  if (Live(Handle())) SendMessageW(Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(GbkToWide(caption).c_str()));
}

Text Button::Caption() const { return Live(Handle()) ? FromScreen(Handle()) : Text(); }

void EditBox::SetContent(const Text& text) {
  if (Live(Handle())) SendMessageW(Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(GbkToWide(text).c_str()));
}

void EditBox::Append(const Text& text) {
  if (!Live(Handle())) return;
  const LRESULT end = SendMessageW(Handle(), WM_GETTEXTLENGTH, 0, 0);
  SendMessageW(Handle(), EM_SETSEL, end, end);
  SendMessageW(Handle(), EM_SCROLLCARET, 0, 0);
  SendMessageW(Handle(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(GbkToWide(text).c_str()));
  SendMessageW(Handle(), EM_SCROLLCARET, 0, 0);
}

// Measured under Wine, 50,000 questions: 64 KiB batches 80 s, 512 KiB
// gathered for up to 250 ms 17 s (the edit control's own floor is near 14 s).
EditBox::AppendBatch EditBox::PreferredBatch() {
  return {std::size_t{1} << 19, std::size_t{1} << 19, std::chrono::milliseconds(250)};
}

Text EditBox::Content() const { return Live(Handle()) ? FromScreen(Handle()) : Text(); }

bool DropTarget::RegisterDropTarget(HWND window) {
  if (m_boundWindow) return false;
  m_boundWindow = window;
  return win32::RegisterDropTarget(window, *this) == S_OK;
}

}  // namespace gui
