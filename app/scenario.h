#pragma once

#include "common/json.h"
#include "session/model.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace vaun::client {

// How many scenarios deep a "base" chain may go: the sixth read gives up, so a
// scenario that names itself cannot loop.
inline constexpr int kMaxScenarioDepth = 4;

// data/scenarios under the data root.
std::filesystem::path scenarios_folder();

// A scenario name is a plain file name inside the scenarios folder: no separator,
// no drive, no "..", nothing hidden.
bool scenario_name_ok(const std::string& name);

// The scenario `name` from `folder`, with its "base" chain folded in: the derived
// "state" merged into the base's as a JSON Merge Patch, "story_append" appended to
// the base's story, and the other keys replaced. Null (with a log line) when the
// name is refused, a file of the chain is missing or not a JSON object, or the
// chain is deeper than kMaxScenarioDepth.
Json read_scenario(const std::filesystem::path& folder, const std::string& name, int depth);

// How many of the scenario's story entries the model did not keep: a story longer
// than the model keeps loses its oldest entries, so the scenario's entry n is the
// model's entry n minus this.
size_t scenario_entries_left_out(const Json& scenario, const Model& model);

// The cue that moves a session to the screen a scenario names ("play" when none).
Json scenario_cue(const Json& scenario);

// Sets the model up from a scenario for a capture drawn at clock t: entries with
// "appeared_ago" appeared that long before t, and a thinking narrator has been
// thinking for "thinking_for" seconds (2 when not given). False when the scenario
// cannot be read.
bool load_scenario(const std::filesystem::path& folder, const std::string& name, Model& model, float t);

}  // namespace vaun::client
