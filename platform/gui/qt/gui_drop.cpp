/*
 * Lets a form window take drops of local files: RegisterDragDrop installs a DropSink as an event
 * filter on the window's widget, and the sink then answers every drag and drop that reaches that
 * widget. While a drag passes over, the sink accepts it as a copy only when the data reduces to a
 * non-empty list of file paths. On the drop it hands that list to the files callback, but only
 * while the window takes events.
 */
#include "platform/gui/qt/gui_drop.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "platform/core/codepage.h"
#include "platform/gui/qt/gui_form_window.h"
#include "platform/gui/qt/gui_handle.h"

namespace gui {
namespace {

constexpr char kSinkProperty[] = "examtextDropSink";

}  // namespace

DropSink::DropSink(QObject* parent, TextProcedure onTextDropped, TextProcedure onFilesDropped)
    : QObject(parent), m_onTextDropped(onTextDropped), m_onFilesDropped(onFilesDropped) {}

Text DroppedFilesText(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  const QList<QUrl> urls = data->urls();
  Text text;
  for (const QUrl& url : urls) {
    // One entry that is not a local file rejects the whole drop, not only that entry.
    if (!url.isLocalFile()) return {};  // a web address is not a file
    Text path = Utf16ToGbk(url.toLocalFile().toStdU16String());
    if (path.empty()) return {};
    text += path;
    // With two files "a" and "b" the result is "a\r\nb\r\n"; a single file gets no line end.
    if (urls.size() > 1) text += "\r\n";
  }
  return text;
}

bool DropSink::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // A drag-enter event is a drag-move event in Qt, so one cast serves both.
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (DroppedFilesText(drag->mimeData()).empty()) {
        drag->ignore();
      } else {
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
      }
      // Returning true keeps the widget itself from handling the drag.
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      Text files = DroppedFilesText(drop->mimeData());
      if (files.empty()) {
        drop->ignore();
        return true;
      }
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      // The drop is still accepted when the window is not ready or is already destroyed; only the
      // callback is skipped.
      if (m_onFilesDropped && EventsAllowedFor(this)) m_onFilesDropped(files);
      return true;
    }
    default:
      return false;
  }
}

HRESULT RegisterDragDrop(HWND window, DropSink* sink) {
  if (!IsOleInitialized()) return E_OUTOFMEMORY;
  QWidget* widget = WidgetOf(window);
  if (!widget || !sink) return DRAGDROP_E_INVALIDHWND;
  // The property marks the widget for good, so a second registration is refused.
  if (widget->property(kSinkProperty).isValid()) return DRAGDROP_E_ALREADYREGISTERED;
  widget->setProperty(kSinkProperty, true);
  widget->setAcceptDrops(true);
  widget->installEventFilter(sink);
  return S_OK;
}

}  // namespace gui
