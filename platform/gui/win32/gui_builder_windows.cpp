#include "platform/gui/gui_builder.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/codepage.h"
#include "platform/gui/gui_runtime.h"
#include "platform/gui/screen.h"
#include "platform/gui/win32/dpi_windows.h"
#include "platform/gui/win32/drop_target_windows.h"
#include "platform/gui/win32/runtime_windows.h"
#include "platform/gui/window_thread.h"

namespace gui {

struct ComponentBinder {
  static void Bind(Window& window, HWND handle) { window.m_handle = handle; }
  static void Bind(Component& component, HWND handle) { component.m_handle = handle; }
};

namespace {

constexpr wchar_t kWindowClass[] = L"ExamtextForm";
constexpr UINT_PTR kFirstId = 100;  // control and timer identifiers: kFirstId + index in the form

// Sent when the window moves to a screen of another scaling, or the
// scaling changes (Windows 8.1 on; not in Windows 7's headers).
constexpr UINT kDpiChanged = 0x02E0;

// What a loaded window needs while it runs: its form, a brush for each
// coloured control, and its font at the DPI it is shown at.
struct Loaded {
  const WindowForm* form = nullptr;
  std::map<HWND, HBRUSH> brushes;
  HFONT font = nullptr;
  UINT dpi = 96;
  HWND focused = nullptr;  // the control that had the focus when the window was deactivated
  ~Loaded() {
    for (auto& [control, brush] : brushes) DeleteObject(brush);
    if (font) DeleteObject(font);
  }
};

// Every text the window shows of its own, for the font's glyph check: the
// captions, and the mark that stands in every line of the box.
std::wstring FormTexts(const WindowForm& form) {
  std::wstring texts = GbkToWide(form.caption);
  for (const ComponentForm& c : form.components) texts += GbkToWide(c.caption);
  return texts + L"\u3001";
}

// Places the controls and gives them the font for the DPI: on creation,
// and whenever the window moves to a screen of another scaling.
void Arrange(HWND window, Loaded& loaded, UINT dpi) {
  HFONT font = win32::MakeFormFont(loaded.form->font, dpi, FormTexts(*loaded.form));
  for (std::size_t i = 0; i < loaded.form->components.size(); ++i) {
    const ComponentForm& c = loaded.form->components[i];
    HWND control = GetDlgItem(window, static_cast<int>(kFirstId + i));
    if (!control || (c.kind != ComponentKind::Button && c.kind != ComponentKind::EditBox)) continue;
    SetWindowPos(control, nullptr, win32::Scaled(c.left, dpi), win32::Scaled(c.top, dpi), win32::Scaled(c.width, dpi),
                 win32::Scaled(c.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
  if (loaded.font) DeleteObject(loaded.font);
  loaded.font = font;
  loaded.dpi = dpi;
}

std::map<HWND, std::unique_ptr<Loaded>>& LoadedForms() {
  static std::map<HWND, std::unique_ptr<Loaded>> forms;
  return forms;
}

const ComponentForm* ComponentAt(const Loaded& loaded, UINT_PTR id) {
  const auto& components = loaded.form->components;
  if (id < kFirstId || id - kFirstId >= components.size()) return nullptr;
  return &components[id - kFirstId];
}

// The first focus is where the Qt backend puts it: on the tab stop at the
// bottom of the stacking order (the form's last), for the main window 读入.
void FocusFirstTabStop(HWND window, const WindowForm& form) {
  for (std::size_t k = form.components.size(); k-- > 0;) {
    HWND control = GetDlgItem(window, static_cast<int>(kFirstId + k));
    if (control && IsWindowVisible(control) && (GetWindowLongW(control, GWL_STYLE) & WS_TABSTOP)) {
      SetFocus(control);
      return;
    }
  }
}

LRESULT CALLBACK FormWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto found = LoadedForms().find(window);
  Loaded* loaded = found == LoadedForms().end() ? nullptr : found->second.get();
  const bool handlersRun = loaded && !win32::Building();
  switch (message) {
    case WM_COMMAND:
      if (handlersRun && HIWORD(wParam) == BN_CLICKED) {
        if (const ComponentForm* c = ComponentAt(*loaded, LOWORD(wParam)); c && c->onClick) c->onClick();
        return 0;
      }
      break;
    case WM_TIMER:
      if (handlersRun) {
        if (const ComponentForm* c = ComponentAt(*loaded, wParam); c && c->onTick) c->onTick();
        return 0;
      }
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
      if (loaded) {
        const auto control = reinterpret_cast<HWND>(lParam);
        auto brush = loaded->brushes.find(control);
        const ComponentForm* c = ComponentAt(*loaded, static_cast<UINT_PTR>(GetDlgCtrlID(control)));
        if (brush != loaded->brushes.end() && c) {
          const auto dc = reinterpret_cast<HDC>(wParam);
          SetTextColor(dc, c->textColor);
          SetBkColor(dc, c->backColor);
          return reinterpret_cast<LRESULT>(brush->second);
        }
      }
      break;
    case WM_ACTIVATE:
      // As a dialog does: the focus leaves with the window and comes back to
      // the same control (Windows would give it to the window itself, where
      // Space and Tab do nothing).
      if (loaded && !win32::Building()) {
        if (LOWORD(wParam) == WA_INACTIVE) {
          HWND focus = GetFocus();
          if (focus && IsChild(window, focus)) loaded->focused = focus;
        } else if (loaded->focused && IsWindow(loaded->focused) && IsWindowVisible(loaded->focused)) {
          SetFocus(loaded->focused);
        } else {
          FocusFirstTabStop(window, *loaded->form);
        }
        return 0;
      }
      break;
    case kDpiChanged:
      if (loaded) {
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        Arrange(window, *loaded, HIWORD(wParam));
        return 0;
      }
      break;
    case WM_DESTROY:
      RevokeDragDrop(window);
      if (loaded) {
        for (std::size_t i = 0; i < loaded->form->components.size(); ++i) KillTimer(window, kFirstId + i);
        LoadedForms().erase(window);
        win32::RemoveLoadedWindow(window);
      }
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterFormClass() {
  static const bool registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = FormWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
    // The program's own icon (resource 1), at the sizes the title bar and
    // the task bar want; Windows' generic one when the program has none.
    const HINSTANCE program = GetModuleHandleW(nullptr);
    windowClass.hIcon = static_cast<HICON>(LoadImageW(program, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                                      GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(program, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                        GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                                        LR_DEFAULTCOLOR));
    if (!windowClass.hIcon) windowClass.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));
    windowClass.lpszClassName = kWindowClass;
    return RegisterClassExW(&windowClass) != 0;
  }();
  static_cast<void>(registered);
}

// The read-only box takes no Tab and no Enter of its own: they move the
// focus and press buttons, as in a dialog, instead of staying in the box.
WNDPROC g_editProc = nullptr;

LRESULT CALLBACK ReadOnlyBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CallWindowProcW(g_editProc, box, message, wParam, lParam);
  if (message == WM_GETDLGCODE) return result & ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTTAB);
  return result;
}

// Placed and given its font by Arrange.
HWND MakeControl(HWND parent, const ComponentForm& c, UINT_PTR id) {
  const wchar_t* controlClass = c.kind == ComponentKind::Button ? L"BUTTON" : L"EDIT";
  return CreateWindowExW(c.exStyle, controlClass, GbkToWide(c.caption).c_str(), WS_CHILD | c.style, c.left, c.top,
                         c.width, c.height, parent, reinterpret_cast<HMENU>(id), GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

bool LoadWindow(const WindowForm& form, Window& window, std::initializer_list<Component*> components) {
  if (components.size() != form.components.size() || !win32::CallWindow() || IsQuitting()) return false;
  std::size_t i = 0;
  for (Component* component : components) {
    if (!component || component->Kind() != form.components[i++].kind) return false;
  }
  RegisterFormClass();
  win32::Building() = true;
  // Sizes and places are the form's, at 96 DPI: scaled to the screen's.
  const UINT dpi = win32::SystemDpi();
  const int width = win32::Scaled(form.width, dpi), height = win32::Scaled(form.height, dpi);
  const Origin origin = form.centreOnScreen ? CentredOrigin(width, height)
                                            : Origin{win32::Scaled(form.left, dpi), win32::Scaled(form.top, dpi)};
  HWND handle = CreateWindowExW(form.exStyle, kWindowClass, GbkToWide(form.caption).c_str(), form.style & ~WS_VISIBLE,
                                origin.left, origin.top, width, height, nullptr, nullptr, GetModuleHandleW(nullptr),
                                nullptr);
  if (!handle) {
    win32::Building() = false;
    return false;
  }
  SetClassLongPtrW(handle, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(GetSysColorBrush(form.background)));
  auto loaded = std::make_unique<Loaded>();
  loaded->form = &form;
  Loaded& state = *loaded;
  LoadedForms()[handle] = std::move(loaded);
  win32::AddLoadedWindow(handle);
  ComponentBinder::Bind(window, handle);

  i = 0;
  for (Component* component : components) {
    const ComponentForm& c = form.components[i];
    const UINT_PTR id = kFirstId + i++;
    switch (c.kind) {
      case ComponentKind::Button:
        ComponentBinder::Bind(*component, MakeControl(handle, c, id));
        break;
      case ComponentKind::EditBox: {
        HWND edit = MakeControl(handle, c, id);
        ComponentBinder::Bind(*component, edit);
        if (edit && (c.style & ES_READONLY)) {
          const auto original = reinterpret_cast<WNDPROC>(
              SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ReadOnlyBoxProc)));
          if (!g_editProc) g_editProc = original;
        }
        SendMessageW(edit, EM_LIMITTEXT, static_cast<WPARAM>(c.textLimit), 0);
        state.brushes[edit] = CreateSolidBrush(c.backColor);
        break;
      }
      case ComponentKind::Timer:
        ComponentBinder::Bind(*component, handle);
        SetTimer(handle, id, static_cast<UINT>(c.interval), nullptr);
        break;
      case ComponentKind::DropTarget:
        win32::SetDropHandlers(static_cast<const DropTarget&>(*component), c.onTextDropped, c.onFilesDropped);
        break;
    }
  }
  Arrange(handle, state, win32::DpiOf(handle));
  if (form.onCreated) form.onCreated();
  win32::Building() = false;
  ShowWindow(handle, SW_SHOW);
  UpdateWindow(handle);
  FocusFirstTabStop(handle, form);
  return true;
}

}  // namespace gui
