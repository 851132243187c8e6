// The certificate rules of the Linux downloader's TLS, for its HTTP and its
// IMAP fetches alike: OpenSSL's security level 2 at least, whatever the
// system's configuration says. That refuses RSA keys under 2048 bits and
// SHA-1 signatures anywhere in the chain below the trusted root; EC keys
// under 256 bits cannot sign in TLS (no signature scheme names such a curve).
// Every curl fetch also trusts the user's extra authorities, added to the
// store that already holds the system's list.
#pragma once

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <cstdlib>
#include <string>

#include "extra_authorities.h"

inline void RequireStrongCertificates(SSL_CTX* context) {
  if (SSL_CTX_get_security_level(context) < 2) SSL_CTX_set_security_level(context, 2);
}

// The rules above and the extra authorities, for CURLOPT_SSL_CTX_FUNCTION.
inline CURLcode PrepareTls(CURL*, void* ssl_ctx, void*) {
  SSL_CTX* context = static_cast<SSL_CTX*>(ssl_ctx);
  const std::string& extra = ExtraAuthorityFile();
  if (!extra.empty() && X509_STORE_load_file(SSL_CTX_get_cert_store(context), extra.c_str()) != 1)
    return CURLE_SSL_CACERT_BADFILE;
  RequireStrongCertificates(context);
  return CURLE_OK;
}

// Every curl transfer's TLS: the peer's chain and host name verified, the
// rules above through prepare, and CURL_CA_BUNDLE as the trust store when
// set (the tests' own authority).
inline void ApplyTlsRules(CURL* curl, curl_ssl_ctx_callback prepare = PrepareTls) {
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, prepare);
  if (const char* bundle = std::getenv("CURL_CA_BUNDLE")) curl_easy_setopt(curl, CURLOPT_CAINFO, bundle);
}
