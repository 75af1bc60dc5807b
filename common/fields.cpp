/*
 * Reads typed values from one key of a JSON object without throwing. Each reader looks the key up
 * with find, which gives null for a non-object holder or a missing key, then checks the value's
 * type: an absent key gives nothing and leaves bad untouched, while a wrong type gives nothing and
 * sets bad. Integer reads, and as_int32, go through clamp_number, which saturates at the target
 * type's limits and truncates toward zero.
 */
#include "common/fields.h"

#include <cmath>
#include <limits>

namespace vaun::client {

namespace {

const Json* find(const Json& holder, const char* key) {
  if (!holder.is_object()) return nullptr;
  auto it = holder.find(key);
  return it == holder.end() ? nullptr : &*it;
}

// A JSON number clamped into the range of T and truncated, so a huge or
// fractional value can never overflow the field it lands in.
template <typename T>
std::optional<T> clamp_number(const Json& v) {
  if (!v.is_number()) return std::nullopt;
  const double d = v.get<double>();
  // The comparisons run in double: for int32_t, 3e10 gives 2147483647 and -2.9 gives -2; for
  // uint32_t, -0.5 gives 0.
  if (d <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (d >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(std::trunc(d));
}

template <typename T>
std::optional<T> read_clamped(const Json& holder, const char* key, bool& bad) {
  const Json* v = find(holder, key);
  if (!v) return std::nullopt;
  auto n = clamp_number<T>(*v);
  // Only a present non-number marks bad; bad is only ever set, never cleared, so one flag gathers
  // faults across many reads.
  if (!n) bad = true;
  return n;
}

}  // namespace

std::optional<int32_t> as_int32(const Json& value) { return clamp_number<int32_t>(value); }

std::optional<std::string> read_text(const Json& holder, const char* key, bool& bad) {
  const Json* v = find(holder, key);
  if (!v) return std::nullopt;
  if (!v->is_string()) {
    bad = true;
    return std::nullopt;
  }
  return v->get<std::string>();
}

std::optional<bool> read_bool(const Json& holder, const char* key, bool& bad) {
  const Json* v = find(holder, key);
  if (!v) return std::nullopt;
  if (!v->is_boolean()) {
    bad = true;
    return std::nullopt;
  }
  return v->get<bool>();
}

std::optional<double> read_number(const Json& holder, const char* key, bool& bad) {
  const Json* v = find(holder, key);
  if (!v) return std::nullopt;
  if (!v->is_number()) {
    bad = true;
    return std::nullopt;
  }
  return v->get<double>();
}

std::optional<int32_t> read_int32(const Json& holder, const char* key, bool& bad) {
  return read_clamped<int32_t>(holder, key, bad);
}

std::optional<uint32_t> read_uint32(const Json& holder, const char* key, bool& bad) {
  return read_clamped<uint32_t>(holder, key, bad);
}

std::optional<std::vector<std::string>> read_texts(const Json& holder, const char* key, bool& bad) {
  const Json* v = find(holder, key);
  if (!v) return std::nullopt;
  if (!v->is_array()) {
    bad = true;
    return std::nullopt;
  }
  std::vector<std::string> out;
  // A wrong element sets bad, yet the other strings are still returned.
  for (const Json& e : *v) {
    if (e.is_string()) out.push_back(e.get<std::string>());
    else bad = true;
  }
  return out;
}

const Json* read_list(const Json& holder, const char* key, bool& bad) {
  const Json* v = find(holder, key);
  if (!v) return nullptr;
  // Either form is returned as is; iterating an object yields its values.
  if (!v->is_array() && !v->is_object()) {
    bad = true;
    return nullptr;
  }
  return v;
}

}  // namespace vaun::client
