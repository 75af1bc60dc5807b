/*
 * Loads the rules folder into a Rules value and answers the lookups Rules declares. load_rules
 * wraps load_rules_throwing, which reads the sorted class files, then the required list files and
 * the equipment catalogue, stopping at the first failure with error set, and then the optional
 * files, whose failures are dropped. with_file is the common path for every file: read_json_file
 * parses strictly, and only when parse_json refuses the text is it parsed a second time through
 * ErrorFinder to get a message. index_spells must run after every spell file is merged, since
 * spells_for prefers its index to a scan.
 */
#include "rules/rules.h"

#include "common/files.h"
#include "common/text.h"
#include "rules/equipment.h"
#include "rules/json_read.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace vaun::client {

namespace fs = std::filesystem;

namespace {

// Finds the parser's message for text that parse_json refused: a SAX pass that
// stops at the first syntax error, or at nesting deeper than kMaxJsonDepth.
class ErrorFinder final : public nlohmann::json_sax<Json> {
 public:
  // Kept when the parse ends without parse_error being called or the depth cap being reached.
  std::string message = "not valid JSON";

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return enter(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return leave(); }
  bool start_array(std::size_t) override { return enter(); }
  bool end_array() override { return leave(); }
  // Returning false ends sax_parse at once, so the message is that of the first error only.
  bool parse_error(std::size_t, const std::string&, const Json::exception& e) override {
    message = e.what();
    return false;
  }

 private:
  int depth_ = 0;
  // Objects and arrays count alike: with a cap of N, the N+1th unclosed bracket stops the parse.
  bool enter() {
    if (++depth_ <= kMaxJsonDepth) return true;
    message = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return false;
  }
  bool leave() {
    --depth_;
    return true;
  }
};

// Called only for text that parse_json already refused; this second pass exists only to recover a
// message.
std::string parse_error_message(const std::string& text) {
  ErrorFinder finder;
  Json::sax_parse(text.begin(), text.end(), &finder);
  return finder.message;
}

// Reads path and hands its value to use. False, with error set, when the file
// cannot be read or parsed, or when use raises the JSON library's error
// ("<path>: <message>").
template <class Use>
bool with_file(const fs::path& path, std::string& error, Use use) {
  // Read and parse failures leave error as read_json_file wrote it, and use is never called.
  std::optional<Json> doc = read_json_file(path, error);
  if (!doc) return false;
  try {
    use(*doc);
    return true;
  } catch (const Json::exception& e) {
    // Only the JSON library's errors are caught here; others, such as a filesystem_error while
    // listing, pass on to load_rules.
    error = path_utf8(path) + ": " + e.what();
    return false;
  }
}

// An optional file: read and used when it can be; any failure is forgotten.
template <class Use>
void with_optional_file(const fs::path& path, Use use) {
  // The message dies with this local; the caller's error string is never touched.
  std::string ignored;
  with_file(path, ignored, use);
}

// A file holding one array of entries and where they go.
struct ListFile {
  const char* file;
  const char* array_key;
  const char* key;  // the element key they are stored under
  // Member pointers let one loop fill different Rules fields from the table rows.
  JsonMap Rules::*map;
  std::vector<std::string> Rules::*order;  // or nullptr
  // Set for monsters and magic items, so "Goblin" and "goblin" land on one key.
  bool lower_keys;
};

constexpr ListFile kRequiredLists[] = {
    {"species.json", "species", "id", &Rules::species, &Rules::species_order, false},
    {"backgrounds.json", "backgrounds", "id", &Rules::backgrounds, &Rules::background_order,
     false},
    {"feats.json", "feats", "id", &Rules::feats, nullptr, false},
    {"spells.json", "spells", "name", &Rules::spells, nullptr, false},
};

constexpr ListFile kOptionalLists[] = {
    {"monsters.json", "monsters", "name", &Rules::monsters, nullptr, true},
    {"magic_items.json", "items", "name", &Rules::magic_items, nullptr, true},
};

// Stores the elements of doc[list.array_key] into map under their key; a later
// element replaces an earlier one of the same key, and order gets every key.
void store_elements(Json& doc, const ListFile& list, JsonMap& map,
                    std::vector<std::string>* order) {
  Json elements = take_member_or_throw(doc, list.array_key);
  for (Json& element : elements) {
    // An element without the key is stored under an empty string; a non-object element or a
    // non-string key raises the JSON library's error, which with_file reports as the file's
    // failure.
    std::string key = element.value(list.key, std::string());
    if (list.lower_keys) key = to_lower(key);
    // Pushed before the insert, so a repeated key appears twice in order while the map keeps only
    // the later element.
    if (order) order->push_back(key);
    map.insert_or_assign(std::move(key), std::move(element));
  }
}

// The folder's entries (not its subfolders) that keep() accepts, in listing
// order. A folder that cannot be opened lists nothing; an error while walking
// raises std::filesystem::filesystem_error.
template <class Keep>
std::vector<fs::path> list_folder(const fs::path& folder, Keep keep) {
  std::vector<fs::path> paths;
  std::error_code ec;
  // With ec, a folder that cannot be opened yields an end iterator; the range-for's increment is
  // the throwing one, so a later walking error raises.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    if (keep(entry.path())) paths.push_back(entry.path());
  }
  return paths;
}

bool load_classes(Rules& rules, const fs::path& folder, std::string& error) {
  auto files = list_folder(folder, [](const fs::path& p) { return p.extension() == ".json"; });
  // Sorted because listing order is unspecified; class_order then follows file names, e.g.
  // bard.json before wizard.json.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    bool ok = with_file(file, error, [&](Json& doc) {
      std::string id = doc.value("id", std::string());
      // Every file adds its id, so two files with one id leave it twice in class_order and the
      // later file's entry in classes; a file without "id" is stored under an empty id.
      rules.class_order.push_back(id);
      rules.classes.insert_or_assign(std::move(id), std::move(doc));
    });
    // The first bad class file ends loading, with error naming it.
    if (!ok) return false;
  }
  return true;
}

// Later spell files: every spells_*.json of the folder, in listing order.
void load_more_spells(Rules& rules, const fs::path& folder) {
  // The file field is empty because store_elements never reads it.
  const ListFile spells{"", "spells", "name", &Rules::spells, nullptr, false};
  auto files = list_folder(folder, [](const fs::path& p) {
    // spells.json itself does not match, since its "spells" is followed by "." rather than "_".
    return p.filename().u8string().starts_with(u8"spells_") && p.extension() == ".json";
  });
  for (const fs::path& file : files) {
    with_optional_file(file, [&](Json& doc) {
      JsonMap more;
      // Storing into a separate map first means a file whose element raises midway adds none of
      // its spells.
      store_elements(doc, spells, more, nullptr);
      // Later files replace spells of the same name, including those from spells.json.
      for (auto& [name, spell] : more) rules.spells.insert_or_assign(name, std::move(spell));
    });
  }
}

std::optional<Rules> load_rules_throwing(const fs::path& folder, std::string& error) {
  Rules rules;
  const fs::path classes_folder = folder / "classes";
  // Classes load first, but their emptiness is checked only at the end, so a missing required file
  // is reported before an empty classes folder.
  if (!load_classes(rules, classes_folder, error)) return std::nullopt;

  for (const ListFile& list : kRequiredLists) {
    bool ok = with_file(folder / list.file, error, [&](Json& doc) {
      store_elements(doc, list, rules.*list.map, list.order ? &(rules.*list.order) : nullptr);
    });
    if (!ok) return std::nullopt;
  }

  bool ok = with_file(folder / "equipment.json", error,
                      [&](Json& doc) { add_equipment_catalogue(rules, std::move(doc)); });
  if (!ok) return std::nullopt;

  with_optional_file(folder / "languages.json",
                     [&](Json& doc) { rules.languages = std::move(doc); });
  load_more_spells(rules, folder);
  // Must follow load_more_spells so that the index holds the spells of every file.
  rules.index_spells();
  for (const ListFile& list : kOptionalLists) {
    with_optional_file(folder / list.file, [&](Json& doc) {
      JsonMap loaded;
      store_elements(doc, list, loaded, nullptr);
      // Assigned only after the whole array is stored, so a failure leaves the field empty rather
      // than half filled.
      rules.*list.map = std::move(loaded);
    });
  }
  with_optional_file(folder / "advancement.json",
                     [&](Json& doc) { rules.advancement = std::move(doc); });
  with_optional_file(folder / "treasure.json", [&](Json& doc) { rules.treasure = std::move(doc); });

  // A successful load always returns with error empty, even when the caller's string already held
  // text.
  error.clear();
  if (rules.classes.empty()) {
    error = "no classes in " + path_utf8(classes_folder);
    return std::nullopt;
  }
  return rules;
}

}  // namespace

// std::less<> lets the map compare the string_view without building a std::string; null_json()
// gives a reference for a miss too.
const Json& find(const JsonMap& map, std::string_view key) noexcept {
  auto it = map.find(key);
  return it == map.end() ? null_json() : it->second;
}

std::optional<Json> read_json_file(const fs::path& path, std::string& error) {
  std::optional<std::string> bytes = read_file(path);
  if (!bytes) {
    error = "cannot read " + path_utf8(path);
    return std::nullopt;
  }
  // parse_json marks a refusal as a discarded value rather than throwing.
  Json value = parse_json(*bytes);
  if (value.is_discarded()) {
    error = path_utf8(path) + ": " + parse_error_message(*bytes);
    return std::nullopt;
  }
  return value;
}

std::optional<Rules> load_rules(const fs::path& folder, std::string& error) {
  try {
    return load_rules_throwing(folder, error);
  } catch (const fs::filesystem_error& e) {
    // Errors raised while walking a folder in list_folder end up here.
    error = e.what();
  }
  return std::nullopt;
}

std::vector<std::string> Rules::feats_in_category(std::string_view category) const {
  std::vector<std::string> ids;
  // Iterating the map yields ids in byte-wise order, so no sort is needed.
  for (const auto& [id, feat] : feats) {
    if (is_text(member(feat, "category"), category)) ids.push_back(id);
  }
  return ids;
}

namespace {

// Whether the spell's "classes" array holds the class id.
bool on_list(const Json& spell, std::string_view class_id) {
  const Json& lists = member(spell, "classes");
  return lists.is_array() && std::any_of(lists.begin(), lists.end(), [&](const Json& c) {
           return is_text(c, class_id);
         });
}

}  // namespace

std::vector<std::string> Rules::spells_for(std::string_view class_id, int level) const {
  // An empty index means index_spells never ran or found no spell naming a class; the scan below
  // then gives the same answer.
  if (!spell_lists.empty()) {
    auto list = spell_lists.find(class_id);
    // A class absent from the index has no spells at any level.
    if (list == spell_lists.end()) return {};
    auto names = list->second.find(level);
    return names == list->second.end() ? std::vector<std::string>{} : names->second;
  }
  std::vector<std::string> names;
  for (const auto& [name, spell] : spells) {
    // Spells without "level" count as level -1, so they match only a request for -1.
    if (int_or(spell, "level", -1) == level && on_list(spell, class_id)) names.push_back(name);
  }
  return names;
}

void Rules::index_spells() {
  spell_lists.clear();
  // Spells come in name order, so each list is built already sorted.
  for (const auto& [name, spell] : spells) {
    const int level = int_or(spell, "level", -1);
    for (const std::string& class_id : texts_of(member(spell, "classes"))) {
      std::vector<std::string>& names = spell_lists[class_id][level];
      // Within one spell the level is fixed, so a class named again, even non-adjacently, finds
      // this name at the back and is skipped.
      if (names.empty() || names.back() != name) names.push_back(name);  // a class named twice
    }
  }
}

int Rules::level_for_xp(int xp) const noexcept {
  int level = 1;
  // Entries may come in any order, since the highest qualifying level is kept.
  for (const Json& entry : member(advancement, "levels")) {
    // Entries without "xp" never qualify below kNeverReachedXp. With levels 1 at 0, 2 at 300 and 3
    // at 900, xp 500 gives 2.
    if (int_or(entry, "xp", kNeverReachedXp) <= xp) {
      level = std::max(level, int_or(entry, "level", 1));
    }
  }
  return level;
}

int Rules::xp_for_level(int level) const noexcept {
  for (const Json& entry : member(advancement, "levels")) {
    // When several entries share the level the first wins; one without "xp" gives 0.
    if (int_or(entry, "level", 0) == level) return int_or(entry, "xp", 0);
  }
  // A level past the table gets kNeverReachedXp, which level_for_xp counts as reached only at that
  // amount or more.
  return level < 2 ? 0 : kNeverReachedXp;
}

}  // namespace vaun::client
