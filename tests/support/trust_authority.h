// Windows test programs: puts a test certificate authority into the local
// machine's "Root" store (of the Wine prefix), so the system trusts servers
// whose certificates it signed.
#pragma once

#include <windows.h>
#include <wincrypt.h>

#include <string>

#include "support/scratch_dir.h"

// der_path: the authority's certificate in DER form. False when it cannot be
// read or the store refuses it.
inline bool TrustAuthority(const std::string& der_path) {
  const std::string der = ReadFileText(der_path);
  if (der.empty()) return false;
  HCERTSTORE root = ::CertOpenStore(CERT_STORE_PROV_SYSTEM_A, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, "Root");
  if (!root) return false;
  const BOOL added = ::CertAddEncodedCertificateToStore(root, X509_ASN_ENCODING,
                                                        reinterpret_cast<const BYTE*>(der.data()),
                                                        static_cast<DWORD>(der.size()), CERT_STORE_ADD_REPLACE_EXISTING,
                                                        nullptr);
  ::CertCloseStore(root, 0);
  return added != FALSE;
}
