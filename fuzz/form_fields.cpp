// URL-encoded form text, as the sign-in page posts it: the first bytes name the
// field asked for, the rest is the body.
#include "common/form.h"

#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string name = in.ConsumeRandomLengthString(24);
  const std::string body = in.ConsumeRemainingBytesAsString();
  const std::string value = vaun::client::form_field(body, name);
  // Decoding only ever shortens: "%41" becomes one byte, "+" stays one.
  if (value.size() > body.size()) __builtin_trap();
  return 0;
}
