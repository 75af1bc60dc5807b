// ATK's process-wide hooks, which a toolkit supplies: the root object, the
// toolkit's name, and the listeners through which the bridge hears the objects'
// signals and turns them into bus events.

#include "a11y/atk_host.h"

#include <map>
#include <string>
#include <utility>

namespace vaun::client {
namespace {

// Listener ids handed out, with the signal and the emission hook behind each.
std::map<guint, std::pair<guint, gulong>>& listeners() {
  static std::map<guint, std::pair<guint, gulong>> all;
  return all;
}

guint signal_of(const std::string& type_name, const std::string& signal) {
  const GType type = g_type_from_name(type_name.c_str());
  if (type == 0) return 0;
  // A signal is found only once its type's class or interface exists.
  if (G_TYPE_IS_INTERFACE(type)) {
    g_type_default_interface_ref(type);
  } else {
    g_type_class_ref(type);
  }
  return g_signal_lookup(signal.c_str(), type);
}

// Event types read "Toolkit:Type:signal"; others are not ours to answer.
guint add_listener(GSignalEmissionHook listener, const gchar* event_type) {
  const std::string spec = event_type ? event_type : "";
  const size_t first = spec.find(':');
  const size_t second = first == std::string::npos ? first : spec.find(':', first + 1);
  if (second == std::string::npos) return 0;
  const guint signal = signal_of(spec.substr(first + 1, second - first - 1), spec.substr(second + 1));
  if (signal == 0) return 0;
  static guint next_id = 1;
  const gulong hook = g_signal_add_emission_hook(signal, 0, listener, nullptr, nullptr);
  listeners()[next_id] = {signal, hook};
  return next_id++;
}

void remove_listener(guint id) {
  auto at = listeners().find(id);
  if (at == listeners().end()) return;
  g_signal_remove_emission_hook(at->second.first, at->second.second);
  listeners().erase(at);
}

AtkObject* root() { return atk_host().app; }
const gchar* toolkit_name() { return "Vaun"; }
const gchar* toolkit_version() { return "1"; }

}  // namespace

void install_atk_util() {
  auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
  util->add_global_event_listener = add_listener;
  util->remove_global_event_listener = remove_listener;
  util->get_root = root;
  util->get_toolkit_name = toolkit_name;
  util->get_toolkit_version = toolkit_version;
}

}  // namespace vaun::client
