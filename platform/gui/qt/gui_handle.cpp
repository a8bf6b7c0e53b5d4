/*
 * Makes window-style handles for Qt objects: a handle is a counted number, stored on the object as
 * a property and in a map from handle to a guarded pointer. Lookups go through the map, so a
 * deleted object resolves to null, and a forgotten handle stays on its object but no longer
 * resolves.
 */
#include "platform/gui/qt/gui_handle.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <unordered_map>

namespace gui {
namespace {

constexpr char kHandleProperty[] = "examtextHandle";

std::unordered_map<HWND, QPointer<QObject>>& Handles() {
  static std::unordered_map<HWND, QPointer<QObject>> handles;
  return handles;
}

}  // namespace

HWND HandleOf(QObject* object) {
  if (!object) return nullptr;
  QVariant stored = object->property(kHandleProperty);
  if (stored.isValid()) return reinterpret_cast<HWND>(stored.value<quintptr>());
  // Handles are never reused, so a stale one cannot name a newer object.
  static std::uintptr_t last = 0x100;
  // The first handle is 0x104, the next 0x108, and so on.
  last += 4;
  HWND handle = reinterpret_cast<HWND>(last);
  object->setProperty(kHandleProperty, QVariant::fromValue<quintptr>(last));
  Handles()[handle] = object;
  return handle;
}

QObject* ObjectOf(HWND handle) {
  auto found = Handles().find(handle);
  if (found == Handles().end()) return nullptr;
  // The guarded pointer became null when its object was deleted; the stale entry is dropped here.
  if (!found->second) {
    Handles().erase(found);
    return nullptr;
  }
  return found->second.data();
}

QWidget* WidgetOf(HWND handle) { return qobject_cast<QWidget*>(ObjectOf(handle)); }

void ForgetHandle(HWND handle) { Handles().erase(handle); }

void ForgetHandles(QObject* root) {
  if (!root) return;
  for (QObject* child : root->findChildren<QObject*>()) {
    // Only children that already have a handle are forgotten, so no new handles are made here.
    if (child->property(kHandleProperty).isValid()) ForgetHandle(HandleOf(child));
  }
  if (root->property(kHandleProperty).isValid()) ForgetHandle(HandleOf(root));
}

}  // namespace gui
