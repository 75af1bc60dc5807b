// Server messages into the game model: a run of messages, each a JSON text from
// the seeds or one the generator builds from the protocol's names.
#include "fuzz_json.h"

#include "common/protocol.h"
#include "session/model.h"

#include <array>

namespace {

using namespace vaun;

constexpr std::array<std::string_view, 11> kServerMessages = {
    wire::msg::welcome, wire::msg::auth_ok,        wire::msg::auth_fail,
    wire::msg::need_character, wire::msg::rolled,  wire::msg::state,
    wire::msg::story,   wire::msg::thinking,       wire::msg::entry,
    wire::msg::error,   wire::msg::state};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  client::Model model;
  float now = 1.0f;
  if (fuzz::looks_like_json(data, size)) {
    model.apply(client::parse_json({reinterpret_cast<const char*>(data), size}), now);
    return 0;
  }
  FuzzedDataProvider in(data, size);
  fuzz::JsonMaker maker{in};
  while (in.remaining_bytes() > 0) {
    now += in.ConsumeFloatingPointInRange(0.0f, 100.0f);
    model.apply(fuzz::make_message(maker, kServerMessages), now);
  }
  return 0;
}
