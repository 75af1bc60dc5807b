/*
 * Builds an argv-style vector over the UTF-8 arguments; `words` owns the text and must outlive the
 * program call.
 */
#include "common/arguments.h"

namespace vaun::client {

int run_on_utf8_arguments(int argc, char** argv, int (*program)(int argc, char** argv)) {
  std::vector<std::string> words = utf8_arguments(argc, argv);
  std::vector<char*> pointers;
  for (std::string& w : words) pointers.push_back(w.data());
  // A null end, as main's own argv has.
  pointers.push_back(nullptr);
  return program(static_cast<int>(words.size()), pointers.data());
}

}  // namespace vaun::client
