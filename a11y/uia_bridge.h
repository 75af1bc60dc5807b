#pragma once

// The bridge on Windows: the frame's nodes as UI Automation fragments below the
// window's provider, which the window hands out when a client asks for it.

#include "a11y/access.h"

#include <windows.h>
#include <ole2.h>
#include <uiautomationclient.h>  // not <uiautomation.h>: its API header is not valid C++

#include <functional>
#include <memory>
#include <string_view>

namespace vaun::client {

class UiaBridge : public AccessBridge {
 public:
  // The window's provider: the root a client reaches the nodes from.
  virtual IRawElementProviderSimple* root() const = 0;
};

// A bridge over `window`, whose messages it answers from then on; with no window
// (tests) the providers still answer, and nothing is raised.
std::unique_ptr<UiaBridge> make_uia_bridge(HWND window, std::string_view app_name, std::function<void()> wake);

}  // namespace vaun::client
