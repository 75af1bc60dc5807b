#pragma once

// Well-formed JSON shaped by the fuzzer's bytes: objects keyed by the names the
// programs read (and by keys no reader expects: empty, numeric, negative, huge,
// bad UTF-8), holding values of every type, edge numbers and long text. Random
// bytes alone rarely get past the parser; this reaches the readers behind it.
#include "common/json.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <span>
#include <string>
#include <string_view>

namespace vaun::fuzz {

using client::Json;

struct JsonMaker {
  FuzzedDataProvider& in;
  int max_depth = 6;
  size_t max_text = 1 << 16;  // long enough to find a missing cap, short enough to run fast
  size_t copies_left = 1 << 18;  // bytes of repeated list items per input: copies of copies stay bounded
};

std::string make_key(JsonMaker& m);
std::string make_text(JsonMaker& m);
Json make_value(JsonMaker& m, int depth = 0);
// An object of a few fields, "t" first when `types` is not empty.
Json make_message(JsonMaker& m, std::span<const std::string_view> types);

// Inputs that start like JSON are taken as JSON text (the checked-in seeds are
// real files and messages); anything else drives the generator.
bool looks_like_json(const uint8_t* data, size_t size);

}  // namespace vaun::fuzz
