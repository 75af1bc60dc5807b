#pragma once

#include "common/json.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vaun::server {

using client::Json;

// True for names the store accepts: 1 to 32 of a-z, 0-9, "_" and "-", and not a
// name Windows keeps for a device ("con", "nul", "com1"...). The name becomes a
// file name, so nothing else may pass.
bool valid_account_name(std::string_view name);

// One JSON file per account in the state folder, written atomically after every
// change, so a reconnect or a restart of the server loses nothing. The files and
// their folder are their owner's alone (0600 and 0700 on POSIX).
class AccountStore {
 public:
  explicit AccountStore(std::filesystem::path folder);

  // The saved record, or an empty object for a new account. A file that cannot
  // be parsed is set aside (renamed with ".broken") rather than overwritten.
  Json load(const std::string& name);
  // As load, but nothing when something that cannot be read stands where the
  // record belongs (a folder, a device, a file the server may not read): the game
  // must not start that account afresh and then fail to save it.
  std::optional<Json> read(const std::string& name);
  bool save(const std::string& name, const Json& record);

  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path file_of(const std::string& name) const;
  void make_folders_private();
  std::filesystem::path folder_;
  bool folders_private_ = false;
};

}  // namespace vaun::server
