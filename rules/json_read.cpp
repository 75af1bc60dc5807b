/*
 * Throwing JSON readers: take a member out of a document, read an optional text, and parse a
 * decimal integer with fixed error texts.
 */
#include "rules/json_read.h"

#include <stdexcept>

namespace vaun::client {

Json take_member_or_throw(Json& doc, std::string_view key) {
  if (!doc.is_object()) return doc.value(key, Json::array());
  auto it = doc.find(key);
  return it == doc.end() ? Json::array() : std::move(*it);
}

std::string text_or_throw(const Json& obj, std::string_view key, std::string fallback) {
  const Json& value = member(obj, key);
  return value.is_null() ? fallback : value.get<std::string>();
}

int decimal_to_int_or_throw(const std::string& text) {
  try {
    // Like std::stoi, this accepts leading whitespace and stops at the first non-digit, so "12abc"
    // gives 12.
    return std::stoi(text);
  } catch (const std::invalid_argument&) {
    throw std::invalid_argument("invalid stoi argument");
  } catch (const std::out_of_range&) {
    throw std::out_of_range("stoi argument out of range");
  }
}

}  // namespace vaun::client
