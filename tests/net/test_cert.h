#pragma once

#include <string>

namespace vaun::test {

struct TestCert {
  std::string cert_pem;
  std::string key_pem;
};

// A fresh self-signed certificate and its key, made at test time so no private key
// is ever committed. `subject_alt_names` in OpenSSL's form, e.g. "IP:127.0.0.1".
TestCert make_self_signed_cert(const std::string& subject_alt_names);

}  // namespace vaun::test
