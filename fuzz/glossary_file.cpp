// The glossary file, then lookups as tooltips make them.
#include "fuzz_files.h"

#include "ui/glossary.h"

// Writes the input as the glossary file and loads it into the shared glossary. It then looks up
// every pair of fixed categories and terms, including empty ones and a lone 0xff byte.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vaun;
  const std::filesystem::path file = fuzz::scratch_folder() / "glossary.json";
  fuzz::write_input(file, data, size);
  ui::Glossary& glossary = ui::Glossary::get();
  glossary.load(file);
  for (const char* category : {"conditions", "abilities", "terms", ""}) {
    for (const char* term : {"poisoned", "str", "Armor Class", "", "\xff"}) (void)glossary.lookup(category, term);
  }
  return 0;
}
