// The certificate rules of the Linux downloader's TLS, for its HTTP and its
// IMAP fetches alike: OpenSSL's security level 2 at least, whatever the
// system's configuration says. That refuses RSA keys under 2048 bits and
// SHA-1 signatures anywhere in the chain below the trusted root; EC keys
// under 256 bits cannot sign in TLS (no signature scheme names such a curve).
#pragma once

#include <openssl/ssl.h>

inline void RequireStrongCertificates(SSL_CTX* context) {
  if (SSL_CTX_get_security_level(context) < 2) SSL_CTX_set_security_level(context, 2);
}
