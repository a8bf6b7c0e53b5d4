#include "platform/gui/gui_components.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/core/codepage.h"
#include "platform/gui/qt/box_text.h"
#include "platform/gui/qt/gui_drop.h"
#include "platform/gui/qt/gui_form_window.h"
#include "platform/gui/qt/gui_handle.h"
#include "platform/gui/window_thread.h"

namespace gui {
namespace {

QString ToScreen(const Text& text) { return QString::fromStdU16String(GbkToUtf16(text)); }
Text FromScreen(const QString& text) { return Utf16ToGbk(text.toStdU16String()); }

template <typename Widget>
Widget* Live(HWND handle) {
  return qobject_cast<Widget*>(ObjectOf(handle));
}

}  // namespace

bool Window::Exists() const {
  bool exists = false;
  window_thread::Call([&] { exists = Live<QWidget>(m_handle) != nullptr; });
  return exists;
}

void Window::SetCaption(const Text& caption) {
  window_thread::Call([&] {
    if (auto* w = Live<QWidget>(m_handle)) w->setWindowTitle(ToScreen(caption));
  });
}

Text Window::Caption() const {
  Text caption;
  window_thread::Call([&] {
    if (auto* w = Live<QWidget>(m_handle)) caption = FromScreen(w->windowTitle());
  });
  return caption;
}

void Window::Close() {
  window_thread::Call([&] {
    if (auto* w = Live<QWidget>(m_handle)) w->close();
  });
}

void Button::SetCaption(const Text& caption) {
  window_thread::Call([&] {
    if (auto* b = Live<QPushButton>(Handle())) b->setText(ToScreen(caption));
  });
}

Text Button::Caption() const {
  Text caption;
  window_thread::Call([&] {
    if (auto* b = Live<QPushButton>(Handle())) caption = FromScreen(b->text());
  });
  return caption;
}

void EditBox::SetContent(const Text& text) {
  window_thread::Call([&] {
    auto* e = Live<QPlainTextEdit>(Handle());
    if (!e) return;
    e->clear();
    AppendToBox(*e, ToScreen(text));
    e->moveCursor(QTextCursor::Start);
  });
}

void EditBox::Append(const Text& text) {
  window_thread::Call([&] {
    auto* e = Live<QPlainTextEdit>(Handle());
    if (!e) return;
    e->moveCursor(QTextCursor::End);
    e->ensureCursorVisible();
    AppendToBox(*e, ToScreen(text));
    e->moveCursor(QTextCursor::End);
    e->ensureCursorVisible();
  });
}

// Measured offscreen, 10,000 questions from the dialog's close to the last
// line: 64 KiB batches 181-246 ms, 256 KiB 162-168 ms, 1 MiB slower again
// (larger document changes). Taken without holding the worker, a batch is
// the longest the window thread is busy: at 50,000 questions (a large
// document) 256 KiB held it 51-58 ms, 128 KiB 24-44 ms. A batch of empty
// lines costs by its lines: 128 KiB of line ends alone (65,536 lines) held
// it 1.2 s.
EditBox::AppendBatch EditBox::PreferredBatch() {
  return {std::size_t{1} << 17, 4096, std::chrono::milliseconds(15)};
}

Text EditBox::Content() const {
  Text content;
  window_thread::Call([&] {
    auto* e = Live<QPlainTextEdit>(Handle());
    if (!e) return;
    content = FromScreen(BoxText(*e->document()));
  });
  return content;
}

bool DropTarget::RegisterDropTarget(HWND window) {
  bool registered = false;
  window_thread::Call([&] {
    if (m_boundWindow) return;
    m_boundWindow = window;
    auto* sink = dynamic_cast<DropSink*>(ObjectOf(Handle()));
    registered = RegisterDragDrop(window, sink) == S_OK;
  });
  return registered;
}

}  // namespace gui
