/*
 * Copies the encoded bytes of every certificate in the Windows ROOT system store into strings, one
 * per certificate, and returns an empty list when the store cannot be opened.
 */
#include "net/system_roots.h"

#include <windows.h>
#include <wincrypt.h>

namespace vaun::client {

std::vector<std::string> system_root_certificates() {
  std::vector<std::string> out;
  HCERTSTORE store = CertOpenSystemStoreW(0, L"ROOT");
  if (!store) return out;
  for (PCCERT_CONTEXT cert = CertEnumCertificatesInStore(store, nullptr); cert;
       cert = CertEnumCertificatesInStore(store, cert)) {
    // The length is passed explicitly because DER bytes may contain zeros.
    out.emplace_back(reinterpret_cast<const char*>(cert->pbCertEncoded), cert->cbCertEncoded);
  }
  CertCloseStore(store, 0);
  return out;
}

}  // namespace vaun::client
