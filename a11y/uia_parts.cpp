/*
 * Helpers the UI Automation providers share: looking up nodes in the host's mirror, queuing a
 * reader's request and waking the loop, mapping a node's role to a control type, turning node
 * bounds into screen pixels, and building the VARIANTs and runtime id arrays the provider methods
 * return.
 */
#include "a11y/uia_host.h"

namespace vaun::client {

const MirrorNode* UiaHost::node(ui::NodeId id) const {
  auto at = mirror.nodes.find(id);
  // Null for an id not in the mirror, so callers check before using it.
  return at == mirror.nodes.end() ? nullptr : &at->second;
}

void UiaHost::request(const AccessRequest& asked) {
  requests.push_back(asked);
  // The loop may be asleep: a screen reader's press must not wait for the next event.
  if (wake) wake();
}

int uia_control_type(const MirrorNode& node) {
  switch (node.role) {
    case ui::Role::Button: return kButtonControl;
    case ui::Role::Tab: return kTabItemControl;
    // A chip is one of several options: taken or not, or the one chosen of a row.
    case ui::Role::Chip: return node.action == ui::Action::Select ? kRadioButtonControl : kToggleButtonControl;
    // A card is chosen among others and then confirmed.
    case ui::Role::Card: return node.action == ui::Action::Select ? kRadioButtonControl : kButtonControl;
    case ui::Role::TextField: return kEditControl;
    case ui::Role::ListItem: return kListItemControl;
    case ui::Role::Link: return kHyperlinkControl;
    case ui::Role::StoryEntry:
    case ui::Role::StaticText: return kTextControl;
    case ui::Role::Heading: return kHeaderControl;
  }
  // Any role the switch does not return for reads as plain text.
  return kTextControl;
}

UiaRect uia_screen_rect(const UiaHost& host, const SDL_FRect& bounds) {
  POINT origin{host.place.x, host.place.y};
  // With a window, its client area's screen origin replaces the stored place. Bounds are then
  // scaled from layout units to pixels: with origin x 100, scale 1.5 and bounds.x 10, the left
  // edge is 115.
  if (host.window) {
    origin = POINT{0, 0};
    ClientToScreen(host.window, &origin);
  }
  const double k = host.scale;
  return UiaRect{origin.x + bounds.x * k, origin.y + bounds.y * k, bounds.w * k, bounds.h * k};
}

std::wstring wide(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring out(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), length);
  return out;
}

VARIANT bstr_variant(std::string_view text) {
  VARIANT v;
  VariantInit(&v);
  const std::wstring words = wide(text);
  v.vt = VT_BSTR;
  // The caller owns the BSTR and frees it with VariantClear.
  v.bstrVal = SysAllocStringLen(words.data(), static_cast<UINT>(words.size()));
  return v;
}

VARIANT bool_variant(bool on) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BOOL;
  v.boolVal = on ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

VARIANT int_variant(int value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

SAFEARRAY* uia_runtime_id(ui::NodeId id) {
  // The 64-bit id is split into its low and high 32-bit halves, placed after kAppendRuntimeId.
  const int parts[3] = {kAppendRuntimeId, static_cast<int>(id & 0xffffffffu), static_cast<int>(id >> 32)};
  SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, 3);
  if (!array) return nullptr;
  for (LONG i = 0; i < 3; ++i) SafeArrayPutElement(array, &i, const_cast<int*>(&parts[i]));
  return array;
}

}  // namespace vaun::client
