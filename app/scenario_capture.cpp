// A scenario's own capture options, under whatever the command line says.
#include "app/scenario_capture.h"

#include "common/json_read.h"
#include "common/log.h"

#include <optional>
#include <string>

namespace vaun::client {

namespace {

void take_from(const Json& capture, Options& o, bool& bad) {
  const std::optional<std::string> size = read_text(capture, "size", bad);
  if (size && !o.size_given) {
    read_size(*size, o);
    bad = bad || !o.size_given;
  }
  const std::optional<int32_t> zoom = read_int32(capture, "zoom", bad);
  if (zoom && !o.zoom_given) {
    o.zoom_steps = *zoom;
    o.zoom_given = true;
  }
  const std::optional<int32_t> select = read_int32(capture, "select", bad);
  if (select && o.select < 0) o.select = *select;
  // The command line can only open these, so the scenario's yes stands beside it.
  o.drawer = read_bool(capture, "drawer", bad).value_or(false) || o.drawer;
  o.keys = read_bool(capture, "keys", bad).value_or(false) || o.keys;
}

}  // namespace

void take_capture_options(const Json& scenario, Options& o) {
  bool bad = false;
  if (const Json* capture = read_object(scenario, "capture", bad)) take_from(*capture, o, bad);
  if (bad) log_line("scenario %s: capture options of the wrong kind were ignored", o.scenario.c_str());
}

}  // namespace vaun::client
