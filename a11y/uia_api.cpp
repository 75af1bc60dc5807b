/*
 * Loads uiautomationcore.dll on the first call to uia_api and fills in each entry point it finds.
 * A missing library or function leaves that pointer null, and callers check for that before each
 * use.
 */
#include "a11y/uia_host.h"

namespace vaun::client {
namespace {

template <typename F>
void find(HMODULE dll, const char* name, F& out) {
  out = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
}

UiaApi load() {
  UiaApi api;
  HMODULE dll = LoadLibraryW(L"uiautomationcore.dll");
  if (!dll) return api;
  find(dll, "UiaReturnRawElementProvider", api.return_provider);
  find(dll, "UiaHostProviderFromHwnd", api.host_from_window);
  find(dll, "UiaRaiseAutomationEvent", api.raise_event);
  find(dll, "UiaRaiseNotificationEvent", api.raise_notification);
  return api;
}

}  // namespace

const UiaApi& uia_api() {
  static const UiaApi api = load();
  return api;
}

}  // namespace vaun::client
