// Linux test suites: a certificate authority, a second one nobody trusts,
// and a server certificate for 127.0.0.1 from the first, made with openssl
// (WC_OPENSSL, cmake/test_tools.cmake) for one run: test-ca.crt/.key,
// other-ca.crt/.key, server.crt/.key in dir.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

inline bool RunQuietly(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

inline bool MakeTestCertificates(const std::filesystem::path& dir) {
  const std::string d = dir.string();
  const std::string openssl = std::string("'") + WC_OPENSSL + "'";
  const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
  auto make_ca = [&](const std::string& name) {
    return RunQuietly(openssl + " req -x509" + ec + " -keyout " + d + "/" + name + ".key -out " + d + "/" + name +
                      ".crt -days 2 -subj /CN=" + name +
                      " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign");
  };
  std::ofstream(dir / "server.ext") << "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n";
  return make_ca("test-ca") && make_ca("other-ca") &&
         RunQuietly(openssl + " req" + ec + " -keyout " + d + "/server.key -out " + d + "/server.csr -subj /CN=127.0.0.1") &&
         RunQuietly(openssl + " x509 -req -in " + d + "/server.csr -CA " + d + "/test-ca.crt -CAkey " + d +
                    "/test-ca.key -CAcreateserial -days 2 -out " + d + "/server.crt -extfile " + d + "/server.ext");
}
