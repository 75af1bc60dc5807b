#include "rules/json_read.h"

#include <stdexcept>

namespace vaun::client {

const Json& null_json() noexcept {
  static const Json null_value;
  return null_value;
}

const Json& member(const Json& obj, std::string_view key) noexcept {
  if (!obj.is_object()) return null_json();
  auto it = obj.find(key);
  return it == obj.end() ? null_json() : *it;
}

bool is_text(const Json& value, std::string_view text) noexcept {
  return value.is_string() && value.get_ref<const std::string&>() == text;
}

Json take_member(Json& doc, std::string_view key) {
  if (!doc.is_object()) return doc.value(key, Json::array());
  auto it = doc.find(key);
  return it == doc.end() ? Json::array() : std::move(*it);
}

int int_or(const Json& obj, std::string_view key, int fallback) noexcept {
  const Json& value = member(obj, key);
  return value.is_number_integer() ? value.get<int>() : fallback;
}

std::string text_or(const Json& obj, std::string_view key, std::string fallback) {
  const Json& value = member(obj, key);
  return value.is_null() ? fallback : value.get<std::string>();
}

std::vector<std::string> texts_of(const Json& value) {
  std::vector<std::string> texts;
  if (!value.is_array()) return texts;
  for (const Json& element : value) {
    if (element.is_string()) texts.push_back(element.get<std::string>());
  }
  return texts;
}

int decimal_to_int(const std::string& text) {
  try {
    return std::stoi(text);
  } catch (const std::invalid_argument&) {
    throw std::invalid_argument("invalid stoi argument");
  } catch (const std::out_of_range&) {
    throw std::out_of_range("stoi argument out of range");
  }
}

std::string path_utf8(const std::filesystem::path& path) {
  std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

}  // namespace vaun::client
