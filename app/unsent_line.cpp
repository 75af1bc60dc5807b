// The unsent line's file, and the App putting it back in the input box at start
// and keeping it when the player leaves.
#include "app/unsent_line.h"

#include "app/app.h"
#include "common/files.h"
#include "common/json.h"
#include "common/json_file.h"
#include "common/json_read.h"
#include "common/log.h"
#include "common/utf8.h"

#include <system_error>

namespace vaun::client {

namespace fs = std::filesystem;

namespace {

// Far beyond one line of the input box (600 bytes, which JSON's escapes can make
// six times longer), far below what would cost the player a wait.
constexpr JsonFileBounds kUnsentBounds{64 * 1024, 16};

}  // namespace

std::string read_unsent_line(const fs::path& folder) {
  const fs::path path = folder / kUnsentFile;
  const JsonFile file = read_json_file(path, kUnsentBounds);
  // A missing file is no line; one too large was already said.
  if (file.state == JsonFileState::missing || file.state == JsonFileState::refused) return {};
  const Json& j = file.value;
  bool bad = false;
  const std::optional<std::string> line = j.is_object() ? read_text(j, "text", bad) : std::nullopt;
  if (!line) {
    log_line("%s is not a kept line of typing; it was left out", path_utf8(path).c_str());
    return {};
  }
  return *line;
}

bool write_unsent_line(const fs::path& folder, std::string_view line) {
  const fs::path path = folder / kUnsentFile;
  if (line.empty()) {
    std::error_code ec;
    fs::remove(path, ec);
    if (!ec) return true;
    log_line("the kept line of typing could not be removed from %s (%s)", path_utf8(path).c_str(),
             ec.message().c_str());
    return false;
  }
  if (write_file_atomic(path, dump_json(Json{{"text", line}}) + "\n", true)) return true;
  log_line("the unsent line was not kept in %s", path_utf8(path).c_str());
  return false;
}

void App::restore_unsent_line() {
  std::string line = read_unsent_line(player_folder());
  if (line.empty()) return;
  // A line longer than the box holds (an edited file) keeps what fits.
  line.resize(utf8_fit(line, play.input.max_bytes));
  play.input.set_text(std::move(line));
}

void App::keep_unsent_line() {
  if (keep_settings_) write_unsent_line(player_folder(), play.input.unsent_words());
}

}  // namespace vaun::client
