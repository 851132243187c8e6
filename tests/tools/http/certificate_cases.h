// The certificate-rule cases both downloaders are run against, each served
// by certificate_server.py with a certificate that make_chain_certificates.sh
// made from the test authority: keys of at least 2048 bits for RSA and 256
// for EC, no SHA-1 signature below the root, a leaf for server use.
#pragma once

#include "downloader/exit_codes.h"

struct CertificateCase {
  const char* name;
  int status;
};

constexpr CertificateCase kCertificateCases[] = {
    {"rsa-2048", kExitWritten},
    {"ec-p256", kExitWritten},
    {"intermediate", kExitWritten},
    {"rsa-1024", kExitTlsRefused},
    {"ec-p224", kExitTlsRefused},
    {"sha1-leaf", kExitTlsRefused},
    {"client-only", kExitTlsRefused},
    {"weak-intermediate", kExitTlsRefused},
    {"sha1-intermediate", kExitTlsRefused},
};

constexpr const char* kCertificateCaseDocument = "<feed><fullcount>2</fullcount></feed>\n";
