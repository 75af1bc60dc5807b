#pragma once

// The control patterns a node offers a UI Automation client. The MinGW headers
// declare the provider interfaces but not these, so they are declared here as the
// platform defines them (same layout, same identifiers).

#include <windows.h>
#include <ole2.h>
#include <uiautomationclient.h>  // not <uiautomation.h>: its API header is not valid C++

namespace vaun::client {

inline constexpr IID kIidInvokeProvider = {0x54fcb24b, 0xe18e, 0x47a2, {0xb4, 0xd3, 0xec, 0xcb, 0xe7, 0x75, 0x99, 0xa2}};
inline constexpr IID kIidValueProvider = {0xc7935180, 0x6fb3, 0x4201, {0xb1, 0x74, 0x7d, 0xf7, 0x3a, 0xdb, 0xf6, 0x4a}};
inline constexpr IID kIidToggleProvider = {0x56d00bd0, 0xc4f4, 0x433c, {0xa8, 0x36, 0x1a, 0x52, 0xa5, 0x7e, 0x08, 0x92}};
inline constexpr IID kIidSelectionItemProvider = {
    0x2acad808, 0xb2d4, 0x452d, {0xa4, 0x07, 0x91, 0xff, 0x1a, 0xd1, 0x67, 0xb2}};

enum UiaToggleState { kToggleOff = 0, kToggleOn = 1 };

// COM interfaces are released through Release(), never deleted through the
// interface, and a virtual destructor would break their layout.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

struct IInvokeProvider : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke() = 0;
};

struct IValueProvider : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Value(BSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* read_only) = 0;
};

struct IToggleProvider : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Toggle() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ToggleState(int* state) = 0;
};

struct ISelectionItemProvider : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Select() = 0;
  virtual HRESULT STDMETHODCALLTYPE AddToSelection() = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveFromSelection() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsSelected(BOOL* selected) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_SelectionContainer(IRawElementProviderSimple** container) = 0;
};

#pragma GCC diagnostic pop

// Identifiers the MinGW headers leave out or declare only where C++ cannot read them.
inline constexpr long kRootObjectId = -25;  // WM_GETOBJECT's ask for the window's provider
inline constexpr int kAppendRuntimeId = 3;
inline constexpr HRESULT kElementNotEnabled = static_cast<HRESULT>(0x80040200);
inline constexpr HRESULT kElementNotAvailable = static_cast<HRESULT>(0x80040201);
inline constexpr HRESULT kNotSupported = static_cast<HRESULT>(0x80040204);
inline constexpr HRESULT kInvalidOperation = static_cast<HRESULT>(0x80131509);
inline constexpr EVENTID kFocusChangedEvent = 20005;
inline constexpr int kButtonControl = 50000;
inline constexpr int kEditControl = 50004;
inline constexpr int kHyperlinkControl = 50005;
inline constexpr int kListItemControl = 50007;
inline constexpr int kRadioButtonControl = 50013;
inline constexpr int kTabItemControl = 50019;
inline constexpr int kTextControl = 50020;
inline constexpr int kHeaderControl = 50034;
// A chip that is taken or not: a button with the toggle pattern, as the platform's
// own toggle buttons read.
inline constexpr int kToggleButtonControl = kButtonControl;

}  // namespace vaun::client
