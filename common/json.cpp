#include "common/json.h"

#include <utility>
#include <vector>

namespace vaun::client {

namespace {

// Builds the value as the parser reads it, counting every value against the budget
// and every open array or object against the depth bound; the first value over
// either stops the parse, so nothing beyond the bounds is ever built.
class BoundedBuilder final : public nlohmann::json_sax<Json> {
 public:
  BoundedBuilder(Json& root, JsonBudget& budget) : root_(root), budget_(budget) {}

  bool null() override { return add(Json(nullptr)); }
  bool boolean(bool value) override { return add(Json(value)); }
  bool number_integer(number_integer_t value) override { return add(Json(value)); }
  bool number_unsigned(number_unsigned_t value) override { return add(Json(value)); }
  bool number_float(number_float_t value, const string_t&) override { return add(Json(value)); }
  bool string(string_t& value) override { return add(Json(std::move(value))); }
  bool binary(binary_t& value) override { return add(Json::binary(std::move(value))); }
  bool start_object(std::size_t) override { return open(Json::object()); }
  bool start_array(std::size_t) override { return open(Json::array()); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }
  bool key(string_t& name) override {
    if (!count()) return false;
    key_ = std::move(name);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const Json::exception&) override {
    budget_.fault = JsonFault::syntax;
    return false;
  }

 private:
  bool count() {
    if (++budget_.values <= budget_.max_values) return true;
    budget_.fault = JsonFault::too_many_values;
    return false;
  }
  // Where the value goes: the root, the end of the open array, or the open object
  // under the last key (a repeated key keeps its last value, as the library does).
  Json* place(Json&& value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Json& parent = *open_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    Json& slot = parent[key_];
    slot = std::move(value);
    return &slot;
  }
  bool add(Json&& value) {
    if (!count()) return false;
    place(std::move(value));
    return true;
  }
  // Only the innermost open container ever grows, so pointers to the ones around
  // it stay valid.
  bool open(Json&& container) {
    if (!count()) return false;
    if (open_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
      budget_.fault = JsonFault::too_deep;
      return false;
    }
    open_.push_back(place(std::move(container)));
    return true;
  }
  bool close() {
    open_.pop_back();
    return true;
  }

  Json& root_;
  JsonBudget& budget_;
  std::vector<Json*> open_;
  std::string key_;
};

}  // namespace

Json parse_json(std::string_view text) {
  JsonBudget budget;
  return parse_json(text, budget);
}

Json parse_json(std::string_view text, JsonBudget& budget) {
  budget.values = 0;
  budget.fault = JsonFault::none;
  Json root;
  BoundedBuilder builder(root, budget);
  if (Json::sax_parse(text.begin(), text.end(), &builder)) return root;
  if (budget.fault == JsonFault::none) budget.fault = JsonFault::syntax;
  return Json(Json::value_t::discarded);
}

std::string json_fault_text(const JsonBudget& budget) {
  switch (budget.fault) {
    case JsonFault::none: return "valid";
    case JsonFault::syntax: return "not valid JSON";
    case JsonFault::too_deep: return "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    case JsonFault::too_many_values: return "more than " + std::to_string(budget.max_values) + " values";
  }
  return "not valid JSON";
}

std::string dump_json(const Json& value, int indent) {
  return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace vaun::client
