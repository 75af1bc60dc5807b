// The window as the root of the nodes' fragments. The window's own provider (its
// title, its frame) comes from the system through the host provider; this one adds
// the nodes below it.

#include "a11y/uia_host.h"

#include <utility>

namespace vaun::client {
namespace {

// Half-open test: a point on the right or bottom edge is outside, so with left 10 and width 5, x
// 15 misses.
bool inside(const UiaRect& r, double x, double y) {
  return x >= r.left && y >= r.top && x < r.left + r.width && y < r.top + r.height;
}

// Fragment root for the window. Navigation, hit testing and focus are answered from the host's
// mirror, where node 0 is the window's own node, and each node it returns is a new provider made
// on demand.
class UiaRoot final : public IRawElementProviderSimple,
                      public IRawElementProviderFragment,
                      public IRawElementProviderFragmentRoot {
 public:
  explicit UiaRoot(std::shared_ptr<UiaHost> host) : host_(std::move(host)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // IUnknown answers with the Simple base, so every request for identity gets the same pointer.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IRawElementProviderSimple)) {
      *out = static_cast<IRawElementProviderSimple*>(this);
    } else if (IsEqualIID(iid, IID_IRawElementProviderFragment)) {
      *out = static_cast<IRawElementProviderFragment*>(this);
    } else if (IsEqualIID(iid, IID_IRawElementProviderFragmentRoot)) {
      *out = static_cast<IRawElementProviderFragmentRoot*>(this);
    } else {
      return E_NOINTERFACE;
    }
    // The caller owns the reference handed out.
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return refs_.add(); }
  ULONG STDMETHODCALLTYPE Release() override { return refs_.release(this); }

  // IRawElementProviderSimple
  HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override {
    return server_side_options(options);
  }
  HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID, IUnknown** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // A null provider with S_OK means the root offers no control patterns.
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* out) override {
    if (!out) return E_POINTER;
    VariantInit(out);
    // Every other property stays VT_EMPTY, so this provider reports nothing for it.
    if (property == UIA_NamePropertyId) *out = bstr_variant(host_->app_name);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Without a window, or without the host_from_window entry, no host provider is given.
    if (!host_->window || !uia_api().host_from_window) return S_OK;
    return uia_api().host_from_window(host_->window, out);
  }

  // IRawElementProviderFragment
  HRESULT STDMETHODCALLTYPE Navigate(NavigateDirection direction, IRawElementProviderFragment** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    const MirrorNode* window = host_->node(0);
    const bool down = direction == NavigateDirection_FirstChild || direction == NavigateDirection_LastChild;
    if (!down || !window || window->children.empty()) return S_OK;  // the system's window above answers the rest
    const ui::NodeId id =
        direction == NavigateDirection_FirstChild ? window->children.front() : window->children.back();
    *out = fragment(id);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;  // the window's id comes from its host provider
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_BoundingRectangle(UiaRect* out) override {
    if (!out) return E_POINTER;
    // A density or scale of zero or less falls back to 1, which avoids dividing by zero.
    const float d = host_->place.density > 0.0f ? host_->place.density : 1.0f;
    const float k = host_->scale > 0.0f ? host_->scale : 1.0f;
    // Width becomes pixels times density divided by scale, and uia_screen_rect multiplies by scale
    // again. For example, 800 wide with density 2 and scale 2 gives 800 layout units and 1600 on
    // screen.
    const SDL_FRect whole{0, 0, static_cast<float>(host_->place.width) * d / k,
                          static_cast<float>(host_->place.height) * d / k};
    *out = uia_screen_rect(*host_, whole);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    return S_OK;
  }
  // Returns success without moving focus anywhere.
  HRESULT STDMETHODCALLTYPE SetFocus() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE get_FragmentRoot(IRawElementProviderFragmentRoot** out) override {
    if (!out) return E_POINTER;
    *out = static_cast<IRawElementProviderFragmentRoot*>(this);
    // The root hands out itself, so it takes a reference for the caller.
    AddRef();
    return S_OK;
  }

  // IRawElementProviderFragmentRoot
  HRESULT STDMETHODCALLTYPE ElementProviderFromPoint(double x, double y, IRawElementProviderFragment** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    const ui::NodeId id = topmost_at(0, x, y);
    // Null when the point lies over no node; the root itself is never returned here.
    if (id != 0) *out = fragment(id);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetFocus(IRawElementProviderFragment** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    const ui::NodeId focus = host_->mirror.focus;
    // A focus id missing from the mirror gives null rather than a provider for a stale node.
    if (focus != 0 && host_->node(focus)) *out = fragment(focus);
    return S_OK;
  }

 private:
  IRawElementProviderFragment* fragment(ui::NodeId id) {
    IRawElementProviderSimple* node = new_uia_node(host_, this, id);
    IRawElementProviderFragment* out = nullptr;
    // The reference QueryInterface takes is the one returned; the creation reference is released
    // just after.
    node->QueryInterface(IID_IRawElementProviderFragment, reinterpret_cast<void**>(&out));
    node->Release();
    return out;
  }
  // The deepest node under the point, later ones lying over earlier ones; 0 when none.
  ui::NodeId topmost_at(ui::NodeId parent, double x, double y) const {
    const MirrorNode* node = host_->node(parent);
    if (!node) return 0;
    // Children are walked last to first, so a later sibling drawn over an earlier one wins. Each
    // child's subtree is searched before the child's own rect, so a descendant lying outside its
    // parent's bounds is still found. For example, with children A then B both under the point, B
    // or B's deepest hit is returned.
    for (auto child = node->children.rbegin(); child != node->children.rend(); ++child) {
      const MirrorNode* c = host_->node(*child);
      if (!c) continue;
      const ui::NodeId deeper = topmost_at(c->id, x, y);
      if (deeper != 0) return deeper;
      if (inside(uia_screen_rect(*host_, c->bounds), x, y)) return c->id;
    }
    return 0;
  }

  ComRefs refs_;
  std::shared_ptr<UiaHost> host_;
};

}  // namespace

IRawElementProviderSimple* new_uia_root(std::shared_ptr<UiaHost> host) {
  return static_cast<IRawElementProviderSimple*>(new UiaRoot(std::move(host)));
}

}  // namespace vaun::client
