// Scenario files: the input is a scenario; a second file beside it, made from the
// rest of the input or a shipped scenario, answers a "base" that names it.
#include "fuzz_files.h"
#include "fuzz_json.h"

#include "app/scenario.h"
#include "common/files.h"
#include "session/model.h"

namespace {

using namespace vaun;
namespace fs = std::filesystem;

const fs::path& folder() {
  static const fs::path made = [] {
    const fs::path f = fuzz::scratch_folder() / "scenarios";
    fs::create_directories(f);
    return f;
  }();
  return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (fuzz::looks_like_json(data, size)) {
    fuzz::write_input(folder() / "input.json", data, size);
    static const auto shipped = client::read_file(fuzz::data_folder() / "scenarios" / "play_story_so_far.json");
    const std::string base = shipped.value_or("{}");
    fuzz::write_input(folder() / "base.json", reinterpret_cast<const uint8_t*>(base.data()), base.size());
  } else {
    FuzzedDataProvider in(data, size);
    fuzz::JsonMaker maker{in};
    maker.max_text = 4096;
    // Lists past the model's caps still fit; the generated file is written, read and
    // parsed again, so a larger budget only made each input slower.
    maker.copies_left = 1 << 16;
    for (const char* name : {"input.json", "base.json"}) {
      client::Json scenario = fuzz::make_value(maker);
      if (in.ConsumeBool() && scenario.is_object()) scenario["base"] = in.ConsumeBool() ? "base" : "input";
      const std::string text = client::dump_json(scenario);
      fuzz::write_input(folder() / name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }
  }
  client::Model model;
  client::load_scenario(folder(), "input", model, 30.0f);
  return 0;
}
