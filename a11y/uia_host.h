#pragma once

// What the UI Automation providers read and where they leave a screen reader's
// requests. Providers are COM objects a client may hold after the bridge is gone,
// so they share the host rather than point into the bridge.

#include "a11y/access.h"
#include "a11y/tree_mirror.h"
#include "a11y/uia_patterns.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vaun::client {

// The reference count of a provider; its last Release() deletes it.
struct ComRefs {
  std::atomic<ULONG> count{1};
  ULONG add() { return ++count; }
  template <typename Provider>
  ULONG release(Provider* self) {
    const ULONG left = --count;
    if (left == 0) delete self;
    return left;
  }
};

// Both providers are served in this process, on COM's threads.
inline HRESULT server_side_options(ProviderOptions* options) {
  if (!options) return E_POINTER;
  *options = static_cast<ProviderOptions>(ProviderOptions_ServerSideProvider | ProviderOptions_UseComThreading);
  return S_OK;
}

struct UiaHost {
  TreeMirror mirror;
  WindowPlace place;
  float scale = 1.0f;  // the frame's output pixels per logical pixel
  HWND window = nullptr;
  std::string app_name;
  std::vector<AccessRequest> requests;
  std::function<void()> wake;

  const MirrorNode* node(ui::NodeId id) const;
  void request(const AccessRequest& request);
};

// The calls into uiautomationcore.dll, looked up when the bridge starts: MinGW has
// no import library for it, and older systems lack the notification call.
struct UiaApi {
  LRESULT(WINAPI* return_provider)(HWND, WPARAM, LPARAM, IRawElementProviderSimple*) = nullptr;
  HRESULT(WINAPI* host_from_window)(HWND, IRawElementProviderSimple**) = nullptr;
  HRESULT(WINAPI* raise_event)(IRawElementProviderSimple*, EVENTID) = nullptr;
  HRESULT(WINAPI* raise_notification)(IRawElementProviderSimple*, int kind, int processing, BSTR text,
                                      BSTR activity) = nullptr;
};
const UiaApi& uia_api();

// The window's provider, the root of the nodes' fragments; and one node's.
IRawElementProviderSimple* new_uia_root(std::shared_ptr<UiaHost> host);
IRawElementProviderSimple* new_uia_node(std::shared_ptr<UiaHost> host, IRawElementProviderSimple* root,
                                        ui::NodeId id);

// The node's control type, in the terms of the roles screen readers know.
int uia_control_type(const MirrorNode& node);
// Logical bounds as screen pixels.
UiaRect uia_screen_rect(const UiaHost& host, const SDL_FRect& bounds);
std::wstring wide(std::string_view text);
VARIANT bstr_variant(std::string_view text);
VARIANT bool_variant(bool on);
VARIANT int_variant(int value);
// The node's runtime id: unique among the window's nodes and the same while it lives.
SAFEARRAY* uia_runtime_id(ui::NodeId id);

}  // namespace vaun::client
