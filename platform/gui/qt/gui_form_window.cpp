/*
 * Keeps a form window at the outer size and place the form asked for. Until the platform reports
 * frame margins, the whole outer size is client area. Every show, move, resize or native-window
 * change re-reads the margins and shrinks the client area so that frame plus client equals the
 * outer size. Destroy is reached once, directly or through closing the window.
 */
#include "platform/gui/qt/gui_form_window.h"

#include <QCloseEvent>
#include <QTimer>
#include <QWindow>

#include "platform/gui/qt/gui_handle.h"

namespace gui {

FormWindow::FormWindow(QSize outerSize, QPoint outerOrigin, bool resizable)
    : m_outerSize(outerSize), m_outerOrigin(outerOrigin), m_resizable(resizable) {
  // Until a frame exists the whole outer size is client area.
  SetClientSize(outerSize);
  move(outerOrigin);
}

void FormWindow::SetClientSize(QSize size) {
  if (m_resizable) {
    resize(size);
  } else {
    setFixedSize(size);
  }
}

void FormWindow::Destroy() {
  if (m_destroyed) return;
  m_destroyed = true;
  // deleteLater only takes effect at a later pass of the loop, so the timers are stopped now.
  for (QTimer* timer : findChildren<QTimer*>()) timer->stop();
  // From here the handles name nothing, even while the widget still exists.
  ForgetHandles(this);
  hide();
  deleteLater();
  detail::RemoveLoadedWindow(this);
}

void FormWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  Destroy();
}

bool FormWindow::event(QEvent* event) {
  // The base handler runs first, so the fitting sees the new geometry.
  bool handled = QWidget::event(event);
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WinIdChange:
      FitFrame();
      break;
    default:
      break;
  }
  return handled;
}

void FormWindow::FitFrame() {
  if (!isWindow() || m_destroyed) return;
  QWindow* native = windowHandle();
  if (!native) return;
  QMargins margins = native->frameMargins();
  // Resizing and moving raise this event again; unchanged margins end that loop here.
  if (margins == m_fittedMargins) return;
  m_fittedMargins = margins;
  // Outer 400x300 with margins 8, 31, 8, 8 gives a client area of 384x261.
  QSize client(m_outerSize.width() - margins.left() - margins.right(),
               m_outerSize.height() - margins.top() - margins.bottom());
  SetClientSize(client.expandedTo(QSize(1, 1)));
  move(m_outerOrigin);  // a top-level move places the frame
}

FormWindow* FormWindowOf(QObject* object) {
  // The nearest FormWindow among the object and its ancestors is returned.
  for (QObject* o = object; o; o = o->parent()) {
    if (auto* window = dynamic_cast<FormWindow*>(o)) return window;
  }
  return nullptr;
}

bool EventsAllowedFor(QObject* component) {
  FormWindow* window = FormWindowOf(component);
  return window && window->EventsAllowed();
}

}  // namespace gui
