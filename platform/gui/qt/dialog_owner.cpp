#include "platform/gui/qt/dialog_owner.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <vector>

#include "platform/gui/qt/gui_handle.h"

namespace dialog_owner {
namespace {

constexpr std::chrono::milliseconds kDestroyDelay{500};

// The dialogs opened here and not yet destroyed.
std::vector<QPointer<QDialog>>& OpenDialogs() {
  static std::vector<QPointer<QDialog>> dialogs;
  return dialogs;
}

}  // namespace

bool HasWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

QWidget* FromHandle(HWND window) {
  if (!window || !HasWidgets()) return nullptr;
  QWidget* widget = gui::WidgetOf(window);
  return widget && widget->isWindow() ? widget : nullptr;
}

void Open(std::unique_ptr<QDialog> owned, Qt::WindowModality modality, Ended ended) {
  // From here the dialog deletes itself once it has ended (or its owner
  // deletes it first); the end is reported exactly once either way.
  QDialog* dialog = owned.release();
  auto reported = std::make_shared<bool>(false);
  auto report = [reported, ended = std::move(ended)](QDialog* d, int code) {
    if (*reported) return;
    *reported = true;
    ended(d, code);
  };
  QObject::connect(dialog, &QDialog::finished, dialog, [dialog, report](int code) {
    report(dialog, code);
    // Taken down a moment later: destroying a file dialog costs the window
    // thread several milliseconds, which what the answer starts (a load
    // filling the box) should not wait behind. CancelAll takes it at once.
    QTimer::singleShot(kDestroyDelay, dialog, &QObject::deleteLater);
  });
  QObject::connect(dialog, &QObject::destroyed, [report] { report(nullptr, QDialog::Rejected); });

  auto& open = OpenDialogs();
  std::erase_if(open, [](const QPointer<QDialog>& d) { return d.isNull(); });
  open.emplace_back(dialog);

  dialog->setWindowModality(modality);
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

void CancelAll() {
  std::vector<QPointer<QDialog>> open;
  open.swap(OpenDialogs());
  for (QPointer<QDialog>& dialog : open) {
    if (!dialog) continue;
    if (dialog->isVisible()) {
      dialog->reject();
    } else {
      dialog->deleteLater();  // ended, waiting to be taken down
    }
  }
}

}  // namespace dialog_owner
