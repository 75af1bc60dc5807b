/*
 * Windows bridge: it swaps in its own procedure for the SDL window so that WM_GETOBJECT for the
 * root object is answered with the root provider. It mirrors each frame into the UiaHost that the
 * providers share and raises focus and notification events through the UI Automation calls loaded
 * at run time. The main loop collects the requests that providers leave in the host through
 * take_requests. The window procedure reaches the bridge through one global pointer. The
 * destructor restores the old procedure and empties the mirror.
 */
#include "a11y/uia_bridge.h"

#include "a11y/uia_host.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_properties.h>
#include <SDL3/SDL_video.h>

#include <utility>

namespace vaun::client {
namespace {

class WindowsBridge;
// The window whose messages are answered; one bridge per process, on the main thread.
WindowsBridge* g_bridge = nullptr;
// The procedure replaced by attach; every message not answered here is passed on to it.
WNDPROC g_window_proc = nullptr;

LRESULT CALLBACK answer_window(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// What the notification call is told: new story text, after what is being said or over it.
constexpr int kNotificationOther = 4;
constexpr int kProcessingAll = 2;
constexpr int kProcessingImportantMostRecent = 1;

class WindowsBridge final : public UiaBridge {
 public:
  WindowsBridge(HWND window, std::string_view app_name, std::function<void()> wake)
      : host_(std::make_shared<UiaHost>()) {
    host_->window = window;
    host_->app_name = std::string(app_name);
    host_->wake = std::move(wake);
    // The root gets its own share of the host, so it can outlive this bridge while a client holds
    // it.
    root_ = new_uia_root(host_);
    if (window) attach(window);
  }
  ~WindowsBridge() override {
    if (host_->window) detach(host_->window);
    host_->mirror = TreeMirror{};  // a client holding a node now hears that it is gone
    // Drops only the bridge's own reference; a client may still hold the root.
    root_->Release();
  }
  WindowsBridge(const WindowsBridge&) = delete;
  WindowsBridge& operator=(const WindowsBridge&) = delete;

  IRawElementProviderSimple* root() const override { return root_; }

  void show(const ui::NodeFrame& frame, const WindowPlace& place) override {
    host_->place = place;
    host_->scale = frame.scale;
    const TreeChanges changes = mirror_frame(host_->mirror, frame);
    // Only a move onto a node raises an event; focus going back to the window (id 0) is silent.
    if (changes.focus_moved && host_->mirror.focus != 0) raise_focus(host_->mirror.focus);
  }

  void announce(std::string_view text, bool interrupt) override {
    const UiaApi& api = uia_api();
    if (!host_->window || text.empty()) return;
    if (!api.raise_notification) {
      // Logged once per bridge, not once for every line of story.
      if (!told_no_notification_) SDL_Log("this system cannot announce to screen readers; the story is not spoken");
      told_no_notification_ = true;
      return;
    }
    const std::wstring words = wide(text);
    // Sized from the wide string, so the BSTR holds exactly the converted text.
    BSTR said = SysAllocStringLen(words.data(), static_cast<UINT>(words.size()));
    BSTR activity = SysAllocString(L"story");
    const HRESULT hr = api.raise_notification(root_, kNotificationOther,
                                              interrupt ? kProcessingImportantMostRecent : kProcessingAll, said, activity);
    if (FAILED(hr)) SDL_Log("could not announce to screen readers (0x%08lx)", static_cast<unsigned long>(hr));
    // Freed after the call whether or not it succeeded.
    SysFreeString(said);
    SysFreeString(activity);
  }

  // Clients' calls arrive as the window's messages, answered as SDL pumps them.
  void serve() override {}

  // Hands over the requests and empties the list in one step; anything added later waits for the
  // next call.
  std::vector<AccessRequest> take_requests() override { return std::exchange(host_->requests, {}); }

  LRESULT answer(HWND window, WPARAM wparam, LPARAM lparam) {
    return uia_api().return_provider(window, wparam, lparam, root_);
  }

 private:
  void attach(HWND window) {
    // Set before the procedure is swapped, so the first WM_GETOBJECT already finds the bridge.
    g_bridge = this;
    g_window_proc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&answer_window)));
  }
  void detach(HWND window) {
    // Tells the system the providers it was given are no longer ours to answer for.
    uia_api().return_provider(window, 0, 0, nullptr);
    if (g_window_proc) SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_window_proc));
    g_window_proc = nullptr;
    g_bridge = nullptr;
  }
  void raise_focus(ui::NodeId id) {
    if (!host_->window || !uia_api().raise_event) return;
    // A provider stands for an id, not a stored object, so a fresh one is made for the event and
    // released right after.
    IRawElementProviderSimple* node = new_uia_node(host_, root_, id);
    uia_api().raise_event(node, kFocusChangedEvent);
    node->Release();
  }

  std::shared_ptr<UiaHost> host_;
  IRawElementProviderSimple* root_ = nullptr;
  bool told_no_notification_ = false;
};

LRESULT CALLBACK answer_window(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Only the request for the root object is answered here; all other messages go on to SDL's
  // procedure.
  if (message == WM_GETOBJECT && static_cast<long>(lparam) == kRootObjectId && g_bridge) {
    return g_bridge->answer(window, wparam, lparam);
  }
  return CallWindowProcW(g_window_proc, window, message, wparam, lparam);
}

HWND first_window() {
  int count = 0;
  SDL_Window** windows = SDL_GetWindows(&count);
  HWND out = nullptr;
  if (windows && count > 0) {
    out = static_cast<HWND>(
        SDL_GetPointerProperty(SDL_GetWindowProperties(windows[0]), SDL_PROP_WINDOW_WIN32_HWND_POINTER, nullptr));
  }
  SDL_free(windows);
  return out;
}

}  // namespace

std::unique_ptr<UiaBridge> make_uia_bridge(HWND window, std::string_view app_name, std::function<void()> wake) {
  return std::make_unique<WindowsBridge>(window, app_name, std::move(wake));
}

std::unique_ptr<AccessBridge> start_access_bridge(std::string_view app_name, std::function<void()> wake) {
  // Checked before anything else, so a second start leaves the first bridge's window procedure in
  // place.
  if (g_bridge) return nullptr;  // one bridge per process
  if (!uia_api().return_provider) {
    SDL_Log("no UI Automation on this system; screen readers cannot read the window");
    return nullptr;
  }
  const HWND window = first_window();
  if (!window) {
    SDL_Log("no window to answer screen readers from");
    return nullptr;
  }
  return make_uia_bridge(window, app_name, std::move(wake));
}

}  // namespace vaun::client
