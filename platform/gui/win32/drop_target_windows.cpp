/*
 * Registers an OLE drop target on a window that accepts file drops and hands the dropped paths, as
 * GBK text, to the component's files handler. SetDropHandlers records the handlers under the
 * component's address. RegisterDropTarget copies them into a new Target, so only handlers recorded
 * before registration reach that window. Target accepts data only when it offers CF_HDROP, showing
 * the copy effect. On Drop it reads the paths through DragQueryFileW, which is loaded from shell32
 * on first use.
 */
#include "platform/gui/win32/drop_target_windows.h"

#include <ole2.h>
#include <shellapi.h>

#include <atomic>
#include <map>
#include <string>

#include "platform/core/codepage.h"
#include "platform/core/system_library.h"

namespace gui::win32 {
namespace {

struct Handlers {
  TextProcedure onText = nullptr;
  TextProcedure onFiles = nullptr;
};

// Keyed by component address; setting handlers again for the same component replaces the earlier
// pair.
std::map<const DropTarget*, Handlers>& AllHandlers() {
  static std::map<const DropTarget*, Handlers> handlers;
  return handlers;
}

// shell32.dll is known to Windows, but what it brings in with it (the
// common controls, and with them uxtheme.dll) is not: it is loaded from the
// system folder when a drop first needs it, after the search is restricted.
UINT QueryDroppedFile(HDROP drop, UINT index, wchar_t* name, UINT size) {
  using Query = UINT(WINAPI*)(HDROP, UINT, wchar_t*, UINT);
  // Loaded on first call and kept; without the function every query answers 0, so a drop yields no
  // paths.
  static SystemLibrary shell32(L"shell32.dll");
  static const auto query = reinterpret_cast<Query>(reinterpret_cast<void*>(shell32.Function("DragQueryFileW")));
  return query ? query(drop, index, name, size) : 0;
}

// The paths of a drop of files: one, or each followed by "\r\n".
Text DroppedFiles(HDROP drop) {
  // Index 0xFFFFFFFF asks for the number of files.
  const UINT count = QueryDroppedFile(drop, 0xFFFFFFFF, nullptr, 0);
  Text text;
  for (UINT i = 0; i < count; ++i) {
    // The length excludes the terminator, hence the +1. Resizing to the copied count drops it
    // again, so a path of 8 characters gets a 9-character buffer, then 8.
    std::wstring name(QueryDroppedFile(drop, i, nullptr, 0) + 1, L'\0');
    name.resize(QueryDroppedFile(drop, i, name.data(), static_cast<UINT>(name.size())));
    text += WideToGbk(name);
    // Two files give "a\r\nb\r\n", and a single file gives "a" with no line end.
    if (count > 1) text += "\r\n";
  }
  return text;
}

class Target final : public IDropTarget {
 public:
  explicit Target(Handlers handlers) : m_handlers(handlers) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IDropTarget) {
      *object = static_cast<IDropTarget*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The count is atomic and starts at 1, which is the creator's reference.
  ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --m_references;
    if (left == 0) delete this;  // COM's own lifetime rule: the last Release ends it
    return left;
  }

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    // Decided once on entry; DragOver reuses the answer for the rest of the drag.
    m_acceptable = HasFiles(data);
    *effect = m_acceptable ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
    *effect = m_acceptable ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    *effect = DROPEFFECT_NONE;
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    // Data without CF_HDROP leaves the effect at none, and the drop still succeeds.
    if (data->GetData(&format, &medium) != S_OK) return S_OK;
    const Text files = DroppedFiles(static_cast<HDROP>(medium.hGlobal));
    // The paths are already copied into files, so the medium is released before the handler runs.
    ReleaseStgMedium(&medium);
    // An empty list or a missing handler leaves the effect at none.
    if (!files.empty() && m_handlers.onFiles) {
      *effect = DROPEFFECT_COPY;
      m_handlers.onFiles(files);
    }
    return S_OK;
  }

 private:
  static bool HasFiles(IDataObject* data) {
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return data && data->QueryGetData(&format) == S_OK;
  }

  std::atomic<ULONG> m_references{1};
  Handlers m_handlers;
  bool m_acceptable = false;
};

}  // namespace

void SetDropHandlers(const DropTarget& component, TextProcedure onTextDropped, TextProcedure onFilesDropped) {
  AllHandlers()[&component] = {onTextDropped, onFilesDropped};
}

HRESULT RegisterDropTarget(HWND window, const DropTarget& component) {
  auto found = AllHandlers().find(&component);
  // A component without recorded handlers gets an empty pair.
  Target* target = new Target(found == AllHandlers().end() ? Handlers{} : found->second);  // COM-counted
  const HRESULT result = RegisterDragDrop(window, target);
  // Gives up the creator's reference; if registration failed, this Release deletes the target.
  target->Release();  // RegisterDragDrop holds its own reference
  return result;
}

}  // namespace gui::win32
