#include "server/accounts.h"

#include "common/files.h"
#include "common/log.h"

#include <system_error>

namespace vaun::server {

using client::dump_json;
using client::Json;
using client::log_line;
using client::parse_json;
using client::path_utf8;
using client::read_file;
using client::write_file_atomic;

namespace fs = std::filesystem;

namespace {

// Windows opens a device for these names whatever the extension, so "con.json"
// is no file there.
bool reserved_on_windows(std::string_view name) {
  for (std::string_view device : {"con", "nul", "prn", "aux"}) {
    if (name == device) return true;
  }
  return name.size() == 4 && (name.starts_with("com") || name.starts_with("lpt")) && name[3] >= '1' &&
         name[3] <= '9';
}

}  // namespace

bool valid_account_name(std::string_view name) {
  if (name.empty() || name.size() > 32) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return !reserved_on_windows(name);
}

AccountStore::AccountStore(fs::path folder) : folder_(std::move(folder)) {}

fs::path AccountStore::file_of(const std::string& name) const {
  return folder_ / "accounts" / (name + ".json");
}

Json AccountStore::load(const std::string& name) { return read(name).value_or(Json::object()); }

std::optional<Json> AccountStore::read(const std::string& name) {
  const fs::path file = file_of(name);
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (status.type() == fs::file_type::not_found) return Json::object();
  std::optional<std::string> bytes;
  if (status.type() == fs::file_type::regular) bytes = read_file(file);
  if (!bytes) {
    log_line("account %s: %s cannot be read", name.c_str(), path_utf8(file).c_str());
    return std::nullopt;
  }
  Json record = parse_json(*bytes);
  if (record.is_object()) return record;
  fs::path aside = file;
  aside += ".broken";
  fs::rename(file, aside, ec);
  log_line("account %s: unreadable record set aside as %s", name.c_str(), path_utf8(aside).c_str());
  return Json::object();
}

// The records hold everything each player typed, so no other user of the machine may
// read them. The accounts folder is always the store's own and is closed to others
// even when an older server made it open; the state folder is made closed, but one
// that already exists (it may be any folder the server was pointed at) keeps its mode.
void AccountStore::make_folders_private() {
  if (folders_private_) return;
  std::error_code ec;
  if (fs::create_directories(folder_, ec)) fs::permissions(folder_, fs::perms::owner_all, ec);
  const fs::path accounts = folder_ / "accounts";
  fs::create_directories(accounts, ec);
  fs::permissions(accounts, fs::perms::owner_all, ec);
  if (ec) {
    log_line("accounts: %s could not be made private: %s", path_utf8(accounts).c_str(), ec.message().c_str());
  }
  folders_private_ = true;
}

bool AccountStore::save(const std::string& name, const Json& record) {
  make_folders_private();
  if (write_file_atomic(file_of(name), dump_json(record, 2), /*owner_only=*/true)) return true;
  log_line("account %s: could not save %s", name.c_str(), path_utf8(file_of(name)).c_str());
  return false;
}

}  // namespace vaun::server
