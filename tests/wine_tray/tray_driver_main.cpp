// Entry of the tray driver: a GUI-subsystem program inside Wine's virtual
// desktop. Before the tests it trusts the test authority (the machine's root
// store of this throw-away prefix) and registers the recorder as the program
// that opens http and https addresses.
//   tray_driver.exe --program=EXE --out=DIR --log=FILE --docs=DIR --ca=DER
//                   --port=N --untrusted-port=N --recorder=EXE --opened=FILE
//                   --imap-port=N --maildir=DIR
#include <windows.h>
#include <wincrypt.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "support/trust_authority.h"
#include "tray_args.h"

namespace tray {

std::string program_path, dist_dir, out_dir, docs_dir, ca_der, port, untrusted_port, recorder, opened_log, imap_port,
    maildir;

}  // namespace tray

namespace {

bool RegisterRecorder() {
  const std::string command = "\"" + tray::recorder + "\" \"" + tray::opened_log + "\" \"%1\"";
  for (const char* scheme : {"http", "https"}) {
    HKEY key = nullptr;
    const std::string path = std::string(scheme) + "\\shell\\open\\command";
    if (::RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
      return false;
    }
    const LONG set = ::RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                                      static_cast<DWORD>(command.size() + 1));
    ::RegCloseKey(key);
    // Wine's own browser glue would take precedence through ddeexec.
    ::RegDeleteTreeA(HKEY_CLASSES_ROOT, (std::string(scheme) + "\\shell\\open\\ddeexec").c_str());
    if (set != ERROR_SUCCESS) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string log_path;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--log=", 6) == 0) log_path = argv[i] + 6;
  }
  if (!log_path.empty()) {
    std::freopen(log_path.c_str(), "w", stdout);
    std::freopen(log_path.c_str(), "a", stderr);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
  }
  ::testing::InitGoogleTest(&argc, argv);
  const struct {
    const char* flag;
    std::string* value;
  } flags[] = {{"--program=", &tray::program_path},
               {"--out=", &tray::out_dir},
               {"--docs=", &tray::docs_dir},
               {"--ca=", &tray::ca_der},
               {"--port=", &tray::port},
               {"--untrusted-port=", &tray::untrusted_port},
               {"--recorder=", &tray::recorder},
               {"--opened=", &tray::opened_log},
               {"--imap-port=", &tray::imap_port},
               {"--maildir=", &tray::maildir}};
  for (int i = 1; i < argc; ++i) {
    for (const auto& f : flags) {
      const size_t n = std::strlen(f.flag);
      if (std::strncmp(argv[i], f.flag, n) == 0) *f.value = argv[i] + n;
    }
  }
  tray::dist_dir = tray::program_path.substr(0, tray::program_path.find_last_of("\\/"));
  if (tray::program_path.empty() || tray::port.empty() || tray::recorder.empty()) {
    std::printf("usage: tray_driver --program=EXE --out=DIR --docs=DIR --ca=DER --port=N --untrusted-port=N --recorder=EXE --opened=FILE\n");
    return 2;
  }
  if (!TrustAuthority(tray::ca_der) || !RegisterRecorder()) {
    std::printf("[  FAILED  ] setting up the prefix (authority or recorder)\n");
    return 1;
  }
  return RUN_ALL_TESTS();
}
