#pragma once
// How the dialogs find their owner and reach the person: a dialog is opened
// on the window thread and that thread goes back to its loop at once; the
// dialog's end is reported to a callback. No nested loop is started here, so
// the window thread's handlers never end up stacked above a dialog.
#include <QDialog>
#include <QWidget>

#include <functional>
#include <memory>

#include "platform/core/win_types.h"

namespace dialog_owner {

// Whether a QApplication (widgets) runs, which every dialog needs.
bool HasWidgets();

// The live top-level widget behind a window handle, or nullptr for none or a
// handle of a window that no longer exists.
QWidget* FromHandle(HWND window);

// Called once when the dialog has ended: with the dialog and its result
// code, or with nullptr and QDialog::Rejected when the dialog was destroyed
// first (its owner went away, or the runtime shut down).
using Ended = std::function<void(QDialog* dialog, int code)>;

// Shows the dialog with the given modality and returns at once. Qt owns the
// dialog from here on: it is deleted after its end has been reported.
void Open(std::unique_ptr<QDialog> dialog, Qt::WindowModality modality, Ended ended);

// The same for a dialog of a known kind.
template <class Dialog>
void Open(std::unique_ptr<Dialog> dialog, Qt::WindowModality modality,
          std::function<void(Dialog* dialog, int code)> ended) {
  Open(std::unique_ptr<QDialog>(std::move(dialog)), modality,
       [ended = std::move(ended)](QDialog* d, int code) { ended(static_cast<Dialog*>(d), code); });
}

// Ends every dialog still open as cancelled (the runtime is shutting down).
void CancelAll();

}  // namespace dialog_owner
