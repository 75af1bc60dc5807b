/*
 * Builds a throwaway self-signed certificate and its private key with OpenSSL and returns both as
 * PEM text. Each OpenSSL object is held by a unique_ptr whose Deleter calls the matching free
 * function, so a throw from check partway through still frees everything made so far.
 * make_self_signed_cert fills in and signs the certificate, using add_extension for its
 * extensions, then serializes certificate and key through to_pem.
 */
#include "tests/net/test_cert.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace vaun::test {

namespace {

// Wraps a C free function as a stateless deleter, so each unique_ptr alias releases its object
// with the right OpenSSL call.
template <class T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using Ext = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION, X509_EXTENSION_free>>;

// Any failing OpenSSL step becomes a runtime_error that names the step, which ends certificate
// creation.
void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

// `value` is in OpenSSL's configuration-string form. The certificate is passed as both issuer and
// subject because it signs itself, and -1 appends the extension after any already present.
void add_extension(X509* cert, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  Ext ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str()));
  check(ext && X509_add_ext(cert, ext.get(), -1) == 1, "extension");
}

// One helper serves both the certificate and the key by taking the PEM writer through a void
// pointer. The memory BIO's data is copied into the returned string before the BIO is freed.
std::string to_pem(int (*write)(BIO*, void*), void* object) {
  Bio bio(BIO_new(BIO_s_mem()));
  check(bio && write(bio.get(), object) == 1, "PEM");
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(size));
}

}  // namespace

TestCert make_self_signed_cert(const std::string& subject_alt_names) {
  Key key(EVP_EC_gen("P-256"));
  check(key != nullptr, "key");
  Cert cert(X509_new());
  // The value 2 selects X.509 version 3, the version that allows the extensions added below.
  check(cert && X509_set_version(cert.get(), 2) == 1, "version");
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
  // Valid from an hour ago until a day ahead, so the certificate is already valid when a test uses
  // it.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("vaun test"),
                             -1, -1, 0);
  // Issuer name equals subject name, which makes the certificate self-signed.
  check(X509_set_issuer_name(cert.get(), name) == 1, "issuer");
  check(X509_set_pubkey(cert.get(), key.get()) == 1, "public key");
  // CA:TRUE lets a client that adds this certificate as an extra CA, as the link tests do through
  // extra_ca_pem, accept it as its own trust anchor.
  add_extension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
  add_extension(cert.get(), NID_subject_alt_name, subject_alt_names);
  check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "signature");

  TestCert out;
  out.cert_pem = to_pem([](BIO* b, void* c) { return PEM_write_bio_X509(b, static_cast<X509*>(c)); }, cert.get());
  out.key_pem = to_pem(
      [](BIO* b, void* k) {
        // The null cipher and passphrase arguments write the key unencrypted, so the server can
        // load it without a password.
        return PEM_write_bio_PrivateKey(b, static_cast<EVP_PKEY*>(k), nullptr, nullptr, 0, nullptr, nullptr);
      },
      key.get());
  return out;
}

}  // namespace vaun::test
