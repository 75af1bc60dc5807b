/*
 * Shape-checking readers over nlohmann::json. Every lookup goes through find, which returns a
 * pointer or null rather than throwing when the holder is not an object or lacks the key.
 * find_typed adds a type test that sets `bad`, read_as converts only after that test passes, and
 * read_clamped sends numbers through clamp_number. The public functions are thin wrappers that
 * choose a type test or a fallback.
 */
#include "common/json_read.h"

#include <cmath>
#include <limits>

namespace vaun::client {

namespace {

const Json* find(const Json& holder, std::string_view key) {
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
  // Comparing as doubles makes out-of-range values saturate: 3e9 as int32_t gives 2147483647, and
  // -2.5 as uint32_t gives 0, since d <= 0 holds.
  if (d <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (d >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  // Only values strictly inside the range reach the cast, so truncation toward zero turns -7.9
  // into -7 and 41.99 into 41.
  return static_cast<T>(std::trunc(d));
}

template <typename T>
std::optional<T> read_clamped(const Json& holder, std::string_view key, bool& bad) {
  const Json* v = find(holder, key);
  // An absent key leaves `bad` untouched; only a present value that is not a number sets it.
  if (!v) return std::nullopt;
  auto n = clamp_number<T>(*v);
  if (!n) bad = true;
  return n;
}

// The value under key when `is_type` holds for it; nothing, with `bad` set, when it
// does not.
template <typename IsType>
const Json* find_typed(const Json& holder, std::string_view key, bool& bad, IsType is_type) {
  const Json* v = find(holder, key);
  // An absent key gives nullptr without setting `bad`, so callers tell absent from wrong only
  // through the flag.
  if (v && !is_type(*v)) {
    bad = true;
    return nullptr;
  }
  return v;
}

template <typename T, typename IsType>
std::optional<T> read_as(const Json& holder, std::string_view key, bool& bad, IsType is_type) {
  const Json* v = find_typed(holder, key, bad, is_type);
  // get<T> runs only after is_type accepted the value, so the conversion matches the stored type.
  return v ? std::optional<T>(v->get<T>()) : std::nullopt;
}

}  // namespace

const Json& null_json() noexcept {
  static const Json null_value;
  return null_value;
}

const Json& member(const Json& obj, std::string_view key) noexcept {
  const Json* v = find(obj, key);
  return v ? *v : null_json();
}

bool is_text(const Json& value, std::string_view text) noexcept {
  return value.is_string() && value.get_ref<const std::string&>() == text;
}

int int_or(const Json& obj, std::string_view key, int fallback) noexcept {
  const Json& value = member(obj, key);
  // is_number_integer rejects floats, so 2.0 gives the fallback. The optional always holds a value
  // here, because an integer is a number.
  return value.is_number_integer() ? *clamp_number<int>(value) : fallback;
}

std::string text_or(const Json& obj, std::string_view key, std::string fallback) {
  bool ignored = false;
  // The wrong-type report is dropped; a wrong type and an absent key both give the fallback.
  return text_or(obj, key, std::move(fallback), ignored);
}

std::string text_or(const Json& obj, std::string_view key, std::string fallback, bool& bad) {
  return read_text(obj, key, bad).value_or(std::move(fallback));
}

Json array_or_empty(const Json& obj, std::string_view key) {
  const Json& value = member(obj, key);
  // Returns by value, so a found array is copied into the result.
  return value.is_array() ? value : Json::array();
}

std::vector<std::string> texts_of(const Json& value) {
  std::vector<std::string> texts;
  if (!value.is_array()) return texts;
  for (const Json& element : value) {
    if (element.is_string()) texts.push_back(element.get<std::string>());
  }
  return texts;
}

std::optional<int32_t> as_int32(const Json& value) { return clamp_number<int32_t>(value); }

std::optional<std::string> read_text(const Json& holder, std::string_view key, bool& bad) {
  return read_as<std::string>(holder, key, bad, [](const Json& v) { return v.is_string(); });
}

std::optional<bool> read_bool(const Json& holder, std::string_view key, bool& bad) {
  return read_as<bool>(holder, key, bad, [](const Json& v) { return v.is_boolean(); });
}

std::optional<double> read_number(const Json& holder, std::string_view key, bool& bad) {
  return read_as<double>(holder, key, bad, [](const Json& v) { return v.is_number(); });
}

std::optional<int32_t> read_int32(const Json& holder, std::string_view key, bool& bad) {
  return read_clamped<int32_t>(holder, key, bad);
}

std::optional<uint32_t> read_uint32(const Json& holder, std::string_view key, bool& bad) {
  return read_clamped<uint32_t>(holder, key, bad);
}

std::optional<std::vector<std::string>> read_texts(const Json& holder, std::string_view key, bool& bad) {
  // A present non-array sets `bad` and gives nothing. An array gives its strings, and any
  // non-string element sets `bad` and is left out.
  const Json* v = find_typed(holder, key, bad, [](const Json& j) { return j.is_array(); });
  if (!v) return std::nullopt;
  std::vector<std::string> out;
  for (const Json& e : *v) {
    if (e.is_string()) out.push_back(e.get<std::string>());
    else bad = true;
  }
  return out;
}

const Json* read_list(const Json& holder, std::string_view key, bool& bad) {
  // Iterating a nlohmann object visits its values, so callers can loop over either shape the same
  // way.
  return find_typed(holder, key, bad, [](const Json& j) { return j.is_array() || j.is_object(); });
}

const Json* read_object(const Json& holder, std::string_view key, bool& bad) {
  return find_typed(holder, key, bad, [](const Json& j) { return j.is_object(); });
}

}  // namespace vaun::client
