/*
 * Implements MessageBoxA with QMessageBox. The call builds a Request from its arguments, and a
 * test answerer installed through Person may answer it directly. Otherwise the request goes
 * through window_thread::Request to OpenBox, which opens a box without blocking and later reports
 * the pressed button as a Win32 ID. The button set comes from the type's low four bits and the
 * icon from the next four. Modality comes from the owner and MB_TASKMODAL. The result is 0 when no
 * widgets exist, when the box goes away unanswered, or when the request yields no value.
 */
#include "platform/gui/message_box.h"
#include "platform/gui/message_box_testing.h"

#include <QMessageBox>
#include <QPushButton>

#include <array>
#include <memory>
#include <optional>
#include <utility>

#include "platform/core/codepage.h"
#include "platform/gui/qt/dialog_owner.h"
#include "platform/gui/window_thread.h"

namespace {

// Windows' caption for a box given none.
constexpr char kDefaultCaption[] = "\xB4\xED\xCE\xF3";  // 错误 in GBK

using message_box::testing::Request;

// NoButton as escape means no escape button is set and closing the box has no answer of its own.
struct ButtonSet {
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton escape;  // also what closing the box answers
};

ButtonSet ButtonsFor(UINT type) {
  // Only the low nibble picks the buttons: MB_YESNO | MB_ICONQUESTION gives Yes and No, and any
  // unlisted value, MB_OK among them, gives OK alone.
  switch (type & 0xF) {
    case MB_OKCANCEL: return {QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel};
    case MB_ABORTRETRYIGNORE:
      // Abort, Retry and Ignore has no cancel answer, so no escape button is set.
      return {QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::NoButton};
    case MB_YESNOCANCEL: return {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel};
    case MB_YESNO: return {QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton};
    case MB_RETRYCANCEL: return {QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Cancel};
    default: return {QMessageBox::Ok, QMessageBox::Ok};
  }
}

QMessageBox::Icon IconFor(UINT type) {
  // Only bits 4 to 7 pick the icon; a value not listed here shows none.
  switch (type & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

// Searches the seven pairs in order; any other standard button yields 0.
int ResultOf(QMessageBox::StandardButton button) {
  static constexpr std::array<std::pair<QMessageBox::StandardButton, int>, 7> kResults{{
      {QMessageBox::Ok, IDOK},
      {QMessageBox::Cancel, IDCANCEL},
      {QMessageBox::Abort, IDABORT},
      {QMessageBox::Retry, IDRETRY},
      {QMessageBox::Ignore, IDIGNORE},
      {QMessageBox::Yes, IDYES},
      {QMessageBox::No, IDNO},
  }};
  for (const auto& [standard, result] : kResults) {
    if (standard == button) return result;
  }
  // Unmatched buttons, NoButton included, answer 0.
  return 0;
}

Qt::WindowModality ModalityFor(QWidget* owner, UINT type, bool callerIsWindowThread) {
  // An owner makes the box modal to that window, whatever the type says.
  if (owner) return Qt::WindowModal;
  // Task-modal blocks the calling thread's windows; only the window thread has any.
  if ((type & MB_TASKMODAL) && callerIsWindowThread) return Qt::ApplicationModal;
  return Qt::NonModal;
}

// Opens the box and returns at once; answered gets the button pressed (0
// when the box could not be shown or went away unanswered).
void OpenBox(const Request& request, bool callerIsWindowThread, std::function<void(int)> answered) {
  // With no widgets the answer is 0 at once and no box is built.
  if (!dialog_owner::HasWidgets()) {
    answered(0);
    return;
  }
  QWidget* owner = dialog_owner::FromHandle(request.owner);
  ButtonSet set = ButtonsFor(request.type);
  auto box = std::make_unique<QMessageBox>(IconFor(request.type),
                                           QString::fromStdU16String(GbkToUtf16(request.caption)),
                                           QString::fromStdU16String(GbkToUtf16(request.text)), set.buttons, owner);
  // Gives Esc and the close button the cancel answer where the set has one.
  if (set.escape != QMessageBox::NoButton) box->setEscapeButton(set.escape);
  dialog_owner::Open<QMessageBox>(std::move(box), ModalityFor(owner, request.type, callerIsWindowThread),
                                  [set, answered = std::move(answered)](QMessageBox* box, int) {
                                    // A null box means it was gone before any button was pressed.
                                    if (!box) {
                                      answered(0);
                                      return;
                                    }
                                    QMessageBox::StandardButton pressed = box->standardButton(box->clickedButton());
                                    // With no standard button clicked, as when the box was closed,
                                    // the escape answer stands in; for Yes and No that is
                                    // NoButton, so 0.
                                    answered(ResultOf(pressed != QMessageBox::NoButton ? pressed : set.escape));
                                  });
}

}  // namespace

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
  Request request;
  request.owner = owner;
  request.text = text ? text : "";
  // A null text becomes empty, and a null caption becomes the default caption.
  request.caption = caption ? caption : kDefaultCaption;
  request.type = type;
  request.thread = std::this_thread::get_id();
  // An installed answerer answers on the caller's thread, and no box is opened.
  if (message_box::testing::Answerer answerer = message_box::testing::Person().Get()) return answerer(request);

  // Taken here, on the caller's thread, and passed to OpenBox to decide task modality.
  bool callerIsWindowThread = window_thread::IsWindowThread();
  std::optional<int> result = window_thread::Request<int>(
      [&](auto answered) { OpenBox(request, callerIsWindowThread, std::move(answered)); });
  // No result from the window thread gives 0.
  return result.value_or(0);
}

namespace message_box::testing {

Overridable<Answerer>& Person() {
  static Overridable<Answerer> person;
  return person;
}

}  // namespace message_box::testing
