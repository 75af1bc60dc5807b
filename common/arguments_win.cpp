/*
 * Reads the arguments again from the wide command line and converts each to UTF-8, falling back to
 * main's argv when the system cannot split it.
 */
#include "common/arguments.h"

#include <windows.h>
#include <shellapi.h>

namespace vaun::client {

namespace {

std::string narrow(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  // The size counts the terminating zero, so 1 means empty text and 0 a failed conversion.
  if (size <= 1) return {};
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  out.pop_back();  // the terminating zero
  return out;
}

}  // namespace

std::vector<std::string> utf8_arguments(int argc, char** argv) {
  std::vector<std::string> words;
  int count = 0;
  if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 0; i < count; ++i) words.push_back(narrow(wide[i]));
    LocalFree(wide);
    return words;
  }
  for (int i = 0; i < argc; ++i) words.emplace_back(argv[i] ? argv[i] : "");
  return words;
}

}  // namespace vaun::client
