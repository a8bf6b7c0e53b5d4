#pragma once
// A person at the screen, for tests of the real dialogs. The person acts
// from a timer of the window thread, so each action arrives the way input
// does: inside whatever loop the window thread runs at that moment (its
// message loop, a handler's wait, a dialog's own loop).
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "support/qt_waits.h"

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace support {

class Person {
 public:
  using Ms = std::chrono::milliseconds;

  Person() {
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { Act(); });
    m_timer.start(10);
  }
  Person(const Person&) = delete;
  Person& operator=(const Person&) = delete;

  // In the next file dialog, once it has been up for `after`: pastes the
  // path into the name box and presses Enter. Pasted, not typed: keys typed
  // faster than any hand let the dialog move to a folder named by the part
  // typed so far while the rest of the keys still come, and it then answers
  // with another path.
  Person& ChoosesFile(const QString& path, Ms after = Ms(0)) {
    return OnDialog<QFileDialog>(after, [path](QFileDialog& dialog) {
      auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (!name) return;
      name->setFocus();
      Paste(name, path);
      PressEnter(dialog, *name, 3);
    });
  }
  Person& ChoosesFile(const std::string& utf8Path, Ms after = Ms(0)) {
    return ChoosesFile(QString::fromStdString(utf8Path), after);
  }

  // Presses Escape in the next file dialog.
  Person& CancelsFileDialog(Ms after = Ms(0)) {
    return OnDialog<QFileDialog>(after, [](QFileDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
  }

  // Presses Enter in the next message box (its default button, OK).
  Person& ConfirmsMessage(Ms after = Ms(0)) {
    return OnDialog<QMessageBox>(after, [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); });
  }

  // Looks at the next dialog of the kind without acting on it.
  template <class Dialog>
  Person& Sees(std::function<void(Dialog&)> look) {
    return OnDialog<Dialog>(Ms(0), std::move(look), /*consumes=*/false);
  }

  // Any other action (a click on the window), `after` the previous one was
  // done. It runs from a timer of its own, so that a handler that waits
  // inside it does not keep the person from acting on.
  Person& Then(std::function<void()> action, Ms after = Ms(0)) {
    m_steps.push_back({[](QWidget*&) { return true; }, after,
                       [action](QWidget*) { QTimer::singleShot(0, action); }, true});
    return *this;
  }

  // Any other action, once ready() holds (checked from the person's timer).
  // The action runs at once and must not wait: a step may run inside a wait
  // of the window thread's (a tick's wait for a held worker included), which
  // only returns once the steps have let the worker go.
  Person& When(std::function<bool()> ready, std::function<void()> action) {
    m_steps.push_back({[ready](QWidget*&) { return ready(); }, Ms(0),
                       [action](QWidget*) { action(); }, true});
    return *this;
  }

  bool Done() const { return m_steps.empty(); }

  // The name box offers completions as the path is typed, and the dialog may
  // take a typed path as a move to its folder, keeping only the name: as a
  // person would, Enter is pressed again while the dialog stays up.
  static void PressEnter(QFileDialog& dialog, QLineEdit& name, int tries) {
    if (QCompleter* completer = name.completer(); completer && completer->popup()->isVisible()) {
      completer->popup()->hide();
    }
    QTest::keyClick(&name, Qt::Key_Return);
    if (tries <= 1) return;
    QPointer<QLineEdit> box(&name);
    QTimer::singleShot(300, &dialog, [&dialog, box, tries] {
      if (dialog.isVisible() && box) PressEnter(dialog, *box, tries - 1);
    });
  }

  // Replaces what the box holds with the text, as Ctrl+A and Ctrl+V do.
  static void Paste(QWidget* widget, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
  }
  int Acted() const { return m_acted; }

 private:
  struct Step {
    std::function<bool(QWidget*& target)> find;
    Ms after;
    std::function<void(QWidget* target)> act;
    bool consumes;
  };

  // A dialog that a step has acted on is not the next step's, even while it
  // is still closing.
  template <class Dialog>
  Person& OnDialog(Ms after, std::function<void(Dialog&)> act, bool consumes = true) {
    m_steps.push_back({[this](QWidget*& target) { return (target = NextDialog<Dialog>()) != nullptr; }, after,
                       [this, act, consumes](QWidget* target) {
                         if (consumes) m_handled.emplace_back(target);
                         act(*static_cast<Dialog*>(target));
                       },
                       consumes});
    return *this;
  }

  template <class Dialog>
  Dialog* NextDialog() const {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* found = qobject_cast<Dialog*>(widget);
      if (!found || !found->isVisible()) continue;
      bool handled = false;
      for (const QPointer<QWidget>& done : m_handled) handled = handled || done == widget;
      if (!handled) return found;
    }
    return nullptr;
  }

  void Act() {
    if (m_steps.empty()) return;
    Step& step = m_steps.front();
    QWidget* target = nullptr;
    if (!step.find(target)) {
      m_since.invalidate();
      return;
    }
    if (!m_since.isValid()) m_since.start();
    if (m_since.elapsed() < step.after.count()) return;
    Step now = std::move(step);
    m_steps.pop_front();
    m_since.invalidate();
    now.act(target);
    if (now.consumes) ++m_acted;
  }

  std::deque<Step> m_steps;
  QElapsedTimer m_since;
  QTimer m_timer;
  std::vector<QPointer<QWidget>> m_handled;
  int m_acted = 0;
};

}  // namespace support
