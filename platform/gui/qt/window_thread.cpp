#include "platform/gui/window_thread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>

#include "platform/gui/window_thread_backend.h"

namespace window_thread {

bool IsWindowThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

namespace backend {

bool HasRuntime() { return QCoreApplication::instance() != nullptr; }

bool Post(std::function<void()> fn) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
  return true;
}

// A local loop until done. The loop also ends when the application is asked
// to quit, which ends every loop.
bool RunHere(const std::function<void(Done)>& start) {
  struct Local {
    bool done = false;
    QPointer<QEventLoop> loop;
  };
  auto local = std::make_shared<Local>();
  try {
    start([local] {
      local->done = true;
      if (local->loop) local->loop->quit();
    });
  } catch (...) {
    return false;
  }
  if (!local->done) {
    QEventLoop loop;
    local->loop = &loop;
    loop.exec();
  }
  return local->done;
}

}  // namespace backend
}  // namespace window_thread
