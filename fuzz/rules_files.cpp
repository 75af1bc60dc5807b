// The rules folder: each input replaces one file of a small rules folder (the
// first byte picks which), the folder is loaded, and the file is put back.
#include "fuzz_files.h"

#include "common/files.h"
#include "rules/rules.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace vaun;
namespace fs = std::filesystem;

struct Folder {
  fs::path root;
  std::vector<fs::path> files;
  std::map<fs::path, std::string> originals;
};

// The tests' small rules folder keeps a load cheap; copied so inputs may change it.
const Folder& folder() {
  static const Folder made = [] {
    Folder f;
    f.root = fuzz::scratch_folder() / "rules";
    const fs::path source = fuzz::data_folder().parent_path() / "tests" / "rules" / "fixture";
    fs::copy(source, f.root, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    for (const auto& e : fs::recursive_directory_iterator(f.root)) {
      if (e.is_regular_file() && e.path().extension() == ".json") f.files.push_back(e.path());
    }
    std::sort(f.files.begin(), f.files.end());
    for (const fs::path& p : f.files) f.originals[p] = client::read_file(p).value_or("");
    return f;
  }();
  return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Folder& f = folder();
  if (size == 0 || f.files.empty()) return 0;
  const fs::path& target = f.files[data[0] % f.files.size()];
  fuzz::write_input(target, data + 1, size - 1);
  std::string error;
  if (const std::optional<client::Rules> rules = client::load_rules(f.root, error)) {
    (void)rules->xp_for_level(2);
    (void)rules->level_for_xp(300);
  }
  const std::string& original = f.originals.at(target);
  fuzz::write_input(target, reinterpret_cast<const uint8_t*>(original.data()), original.size());
  return 0;
}
