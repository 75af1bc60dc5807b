// The kept sign-in file: whatever it holds, reading gives a token or nothing, and
// storing one keeps the others and reads back as stored, unless the file holds more
// than tokens can fill: then it is left exactly as it was.
#include "fuzz_files.h"

#include "common/files.h"
#include "net/browser_sign_in.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vaun;
  const std::filesystem::path folder = fuzz::scratch_folder() / "prefs";
  const std::filesystem::path file = folder / std::string(client::kSignInFile);
  fuzz::write_input(file, data, size);
  const std::string url = "wss://play.example/ws";
  (void)client::load_refresh_token(folder, url);
  (void)client::load_refresh_token(folder, "");
  client::store_refresh_token(folder, url, "kept-token");
  if (client::load_refresh_token(folder, url) == "kept-token") return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  if (client::read_file(file) != input) __builtin_trap();
  return 0;
}
