// One node of the frame as a UI Automation fragment. It is tied to the node's id,
// not to the node: after the node leaves the frame it answers that it is gone.

#include "a11y/uia_host.h"

#include <algorithm>
#include <utility>

namespace vaun::client {
namespace {

// Returned by the calls that look up their id and find it gone from the host's mirror.
constexpr HRESULT kGone = kElementNotAvailable;

// Selected and checked are read as one bit: both a selectable item and a toggle report on when
// either is set.
bool chosen(const MirrorNode& node) { return (node.states & (ui::kSelected | ui::kChecked)) != 0; }

// One object implements the fragment and all four patterns; QueryInterface decides which of them a
// client can reach.
class UiaNode final : public IRawElementProviderSimple,
                      public IRawElementProviderFragment,
                      public IInvokeProvider,
                      public IValueProvider,
                      public IToggleProvider,
                      public ISelectionItemProvider {
 public:
  UiaNode(std::shared_ptr<UiaHost> host, IRawElementProviderSimple* root, ui::NodeId id)
      : host_(std::move(host)), root_(root), id_(id) {
    // Each node holds a reference on the root, so get_FragmentRoot and navigation to the window
    // keep working after the bridge releases its own.
    root_->AddRef();
  }
  ~UiaNode() { root_->Release(); }
  UiaNode(const UiaNode&) = delete;
  UiaNode& operator=(const UiaNode&) = delete;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The node is looked up on every query, so the patterns offered follow its current action; a
    // gone node offers only the base interfaces.
    const MirrorNode* node = host_->node(id_);
    const ui::Action action = node ? node->action : ui::Action::None;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IRawElementProviderSimple)) {
      *out = static_cast<IRawElementProviderSimple*>(this);
    } else if (IsEqualIID(iid, IID_IRawElementProviderFragment)) {
      *out = static_cast<IRawElementProviderFragment*>(this);
    } else if (IsEqualIID(iid, kIidInvokeProvider) && action == ui::Action::Press) {
      *out = static_cast<IInvokeProvider*>(this);
    } else if (IsEqualIID(iid, kIidValueProvider) && action == ui::Action::Edit) {
      *out = static_cast<IValueProvider*>(this);
    } else if (IsEqualIID(iid, kIidToggleProvider) && action == ui::Action::Toggle) {
      *out = static_cast<IToggleProvider*>(this);
    } else if (IsEqualIID(iid, kIidSelectionItemProvider) && action == ui::Action::Select) {
      *out = static_cast<ISelectionItemProvider*>(this);
    } else {
      return E_NOINTERFACE;
    }
    // Every interface handed out carries one reference, which the caller must release.
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return refs_.add(); }
  ULONG STDMETHODCALLTYPE Release() override { return refs_.release(this); }

  // IRawElementProviderSimple
  HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override {
    return server_side_options(options);
  }
  HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    const IID* iid = pattern == UIA_InvokePatternId          ? &kIidInvokeProvider
                     : pattern == UIA_ValuePatternId         ? &kIidValueProvider
                     : pattern == UIA_TogglePatternId        ? &kIidToggleProvider
                     : pattern == UIA_SelectionItemPatternId ? &kIidSelectionItemProvider
                                                             : nullptr;
    // Checked after the mapping, so a pattern with no mapping on a live node still succeeds with
    // nothing.
    if (!host_->node(id_)) return kGone;
    // The pattern is handed out only when QueryInterface finds that the node's action allows it;
    // otherwise out stays null.
    if (iid) QueryInterface(*iid, reinterpret_cast<void**>(out));
    return S_OK;  // no such pattern: S_OK with nothing
  }
  HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* out) override;
  HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;  // only the window's fragment has a host
    return S_OK;
  }

  // IRawElementProviderFragment
  HRESULT STDMETHODCALLTYPE Navigate(NavigateDirection direction, IRawElementProviderFragment** out) override;
  HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** out) override {
    if (!out) return E_POINTER;
    *out = uia_runtime_id(id_);
    return *out ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_BoundingRectangle(UiaRect* out) override {
    if (!out) return E_POINTER;
    const MirrorNode* node = host_->node(id_);
    if (!node) return kGone;
    *out = uia_screen_rect(*host_, node->bounds);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    return S_OK;
  }
  // Focus moves only when the main loop takes the request; S_OK here means the request was queued.
  HRESULT STDMETHODCALLTYPE SetFocus() override { return ask(AccessRequest::Kind::Focus); }
  HRESULT STDMETHODCALLTYPE get_FragmentRoot(IRawElementProviderFragmentRoot** out) override {
    if (!out) return E_POINTER;
    // Goes through the root's own QueryInterface, which adds the reference the caller then owns.
    return root_->QueryInterface(IID_IRawElementProviderFragmentRoot, reinterpret_cast<void**>(out));
  }

  // The patterns: each does what a click does, once the main loop turns.
  HRESULT STDMETHODCALLTYPE Invoke() override { return ask(AccessRequest::Kind::Press); }
  // Toggling is a press, the same as a click on the control.
  HRESULT STDMETHODCALLTYPE Toggle() override { return ask(AccessRequest::Kind::Press); }
  HRESULT STDMETHODCALLTYPE Select() override {
    const MirrorNode* node = host_->node(id_);
    if (node && chosen(*node)) return S_OK;  // pressing it again would not choose it more
    return ask(AccessRequest::Kind::Press);
  }
  HRESULT STDMETHODCALLTYPE AddToSelection() override { return kInvalidOperation; }
  HRESULT STDMETHODCALLTYPE RemoveFromSelection() override { return kInvalidOperation; }
  HRESULT STDMETHODCALLTYPE get_IsSelected(BOOL* out) override { return read_chosen(out); }
  HRESULT STDMETHODCALLTYPE get_SelectionContainer(IRawElementProviderSimple** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ToggleState(int* out) override {
    BOOL on = FALSE;
    const HRESULT hr = read_chosen(&on);
    // out is written only on success; for a gone node it is left as it was and kGone is returned.
    if (out && SUCCEEDED(hr)) *out = on ? kToggleOn : kToggleOff;
    return out ? hr : E_POINTER;
  }
  // The player types into the field with the keyboard; a client only reads it.
  HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR) override { return kNotSupported; }
  HRESULT STDMETHODCALLTYPE get_Value(BSTR* out) override {
    if (!out) return E_POINTER;
    const MirrorNode* node = host_->node(id_);
    if (!node) return kGone;
    // Converted to UTF-16 first; the BSTR is sized by length, not by a terminator.
    const std::wstring words = wide(node->value);
    *out = SysAllocStringLen(words.data(), static_cast<UINT>(words.size()));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* out) override {
    if (!out) return E_POINTER;
    *out = FALSE;
    return S_OK;
  }

 private:
  // Invoke, Toggle, Select and SetFocus all end here and differ only in the kind of request.
  HRESULT ask(AccessRequest::Kind kind) {
    const MirrorNode* node = host_->node(id_);
    if (!node) return kGone;
    // A disabled node refuses before anything is queued, so the main loop never sees a request for
    // it.
    if ((node->states & ui::kDisabled) != 0) return kElementNotEnabled;
    // Handed to the host, from which the bridge's take_requests collects it.
    host_->request(AccessRequest{kind, id_});
    return S_OK;
  }
  HRESULT read_chosen(BOOL* out) {
    if (!out) return E_POINTER;
    const MirrorNode* node = host_->node(id_);
    if (!node) return kGone;
    *out = chosen(*node) ? TRUE : FALSE;
    return S_OK;
  }
  IRawElementProviderFragment* fragment_of(ui::NodeId id);

  ComRefs refs_;
  std::shared_ptr<UiaHost> host_;
  IRawElementProviderSimple* root_;
  ui::NodeId id_;
};

HRESULT UiaNode::GetPropertyValue(PROPERTYID property, VARIANT* out) {
  if (!out) return E_POINTER;
  // Cleared first, so an unknown property or a gone node leaves the VARIANT empty.
  VariantInit(out);
  const MirrorNode* node = host_->node(id_);
  if (!node) return kGone;
  const bool disabled = (node->states & ui::kDisabled) != 0;
  switch (property) {
    case UIA_NamePropertyId: *out = bstr_variant(node->name); break;
    case UIA_ControlTypePropertyId: *out = int_variant(uia_control_type(*node)); break;
    case UIA_HelpTextPropertyId: *out = bstr_variant(node->about); break;
    case UIA_IsEnabledPropertyId: *out = bool_variant(!disabled); break;
    // Focusable only when its role is and it is enabled.
    case UIA_IsKeyboardFocusablePropertyId: *out = bool_variant(ui::focusable_role(node->role) && !disabled); break;
    case UIA_HasKeyboardFocusPropertyId: *out = bool_variant((node->states & ui::kFocused) != 0); break;
    default: break;  // left empty: UI Automation answers from its defaults
  }
  return S_OK;
}

IRawElementProviderFragment* UiaNode::fragment_of(ui::NodeId id) {
  IRawElementProviderFragment* out = nullptr;
  // Id 0 is the window, whose fragment is the root itself.
  if (id == 0) {
    root_->QueryInterface(IID_IRawElementProviderFragment, reinterpret_cast<void**>(&out));
    return out;
  }
  // A new provider for each navigation; since it is tied to the id, it answers the same as any
  // other provider for that node.
  IRawElementProviderSimple* node = new_uia_node(host_, root_, id);
  node->QueryInterface(IID_IRawElementProviderFragment, reinterpret_cast<void**>(&out));
  // QueryInterface added the reference being returned, so the one from creation is dropped.
  node->Release();
  return out;
}

HRESULT UiaNode::Navigate(NavigateDirection direction, IRawElementProviderFragment** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  const MirrorNode* node = host_->node(id_);
  if (!node) return kGone;
  if (direction == NavigateDirection_Parent) {
    *out = fragment_of(node->parent);
  } else if (direction == NavigateDirection_FirstChild || direction == NavigateDirection_LastChild) {
    // A node with no children leaves out null with S_OK, which means there is no such element.
    if (!node->children.empty()) {
      *out = fragment_of(direction == NavigateDirection_FirstChild ? node->children.front() : node->children.back());
    }
  } else if (const MirrorNode* parent = host_->node(node->parent)) {
    const auto& kin = parent->children;
    // The node's position in its parent's children gives its siblings; a node missing from that
    // list has none.
    const auto at = std::find(kin.begin(), kin.end(), id_);
    if (direction == NavigateDirection_NextSibling && at != kin.end() && at + 1 != kin.end()) {
      *out = fragment_of(*(at + 1));
    } else if (direction == NavigateDirection_PreviousSibling && at != kin.end() && at != kin.begin()) {
      *out = fragment_of(*(at - 1));
    }
  }
  // Any direction that finds nothing still succeeds and leaves out null.
  return S_OK;
}

}  // namespace

IRawElementProviderSimple* new_uia_node(std::shared_ptr<UiaHost> host, IRawElementProviderSimple* root,
                                        ui::NodeId id) {
  // Starts with one reference, which the caller owns.
  return static_cast<IRawElementProviderSimple*>(new UiaNode(std::move(host), root, id));
}

}  // namespace vaun::client
