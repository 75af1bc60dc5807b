// The window hands its provider to UI Automation when a client asks for it through
// WM_GETOBJECT, and is left as it was when the bridge goes.
#include "a11y/uia_bridge.h"
#include "a11y/uia_patterns.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace vaun::client {
namespace {

// A message-only window of the system's own: under Wine without a display neither
// SDL's nor a shown window can be made, and answering WM_GETOBJECT needs neither.
struct PlainWindow {
  HWND handle = nullptr;
  PlainWindow() {
    WNDCLASSW kind{};
    kind.lpfnWndProc = DefWindowProcW;
    kind.hInstance = GetModuleHandleW(nullptr);
    kind.lpszClassName = L"VaunAccessTest";
    RegisterClassW(&kind);
    handle = CreateWindowExW(0, kind.lpszClassName, L"The Vaun", 0, 0, 0, 320, 240, HWND_MESSAGE,
                             nullptr, kind.hInstance, nullptr);
  }
  ~PlainWindow() {
    if (handle) DestroyWindow(handle);
  }
};

// The system's own client calls, as uiautomationcore.dll exports them (MinGW
// declares none of them).
struct ClientApi {
  HRESULT(WINAPI* node_from_window)(HWND, void**) = nullptr;
  HRESULT(WINAPI* property)(void*, PROPERTYID, VARIANT*) = nullptr;
  BOOL(WINAPI* release)(void*) = nullptr;
};

template <typename F>
void look_up(HMODULE dll, const char* name, F& out) {
  out = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
}

ClientApi client_api() {
  ClientApi api;
  if (HMODULE dll = LoadLibraryW(L"uiautomationcore.dll")) {
    look_up(dll, "UiaNodeFromHandle", api.node_from_window);
    look_up(dll, "UiaGetPropertyValue", api.property);
    look_up(dll, "UiaNodeRelease", api.release);
  }
  return api;
}

// The window's name as a client in another thread reads it through the system,
// while this thread answers the window's messages as the main loop does.
std::wstring name_read_by_a_client(HWND window) {
  const ClientApi api = client_api();
  if (!api.node_from_window || !api.property || !api.release) return L"(no client calls)";
  std::atomic<bool> done{false};
  std::wstring name = L"(nothing read)";
  std::thread client([&] {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    void* node = nullptr;
    if (api.node_from_window(window, &node) == S_OK && node) {
      VARIANT v;
      VariantInit(&v);
      if (api.property(node, UIA_NamePropertyId, &v) == S_OK && v.vt == VT_BSTR) name = v.bstrVal;
      VariantClear(&v);
      api.release(node);
    }
    if (SUCCEEDED(com)) CoUninitialize();
    done = true;
  });
  while (!done) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  client.join();
  return name;
}

TEST(UiAutomationWindow, AClientReachesTheProviderThroughTheWindowWhichIsLeftAsItWasAfter) {
  PlainWindow window;
  ASSERT_NE(window.handle, nullptr);
  const LONG_PTR own_procedure = GetWindowLongPtrW(window.handle, GWLP_WNDPROC);
  {
    std::unique_ptr<UiaBridge> bridge = make_uia_bridge(window.handle, "Vaun's nodes", {});
    bridge->show(ui::NodeFrame{}, WindowPlace{.width = 320, .height = 240});
    // The provider's name over the window's title: the client reached it.
    EXPECT_EQ(name_read_by_a_client(window.handle), L"Vaun's nodes");
  }
  EXPECT_EQ(GetWindowLongPtrW(window.handle, GWLP_WNDPROC), own_procedure);
}

}  // namespace
}  // namespace vaun::client
