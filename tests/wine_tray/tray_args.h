// What the tray driver is told by its script: the program in a fresh copy
// of dist/, where to save pictures, and the loopback test server.
#pragma once

#include <string>

namespace tray {

extern std::string program_path;  // windcourier.exe inside the fresh dist copy
extern std::string dist_dir;      // its folder (settings.bin, data.bin, windcourier.ini)
extern std::string out_dir;       // screenshots
extern std::string docs_dir;      // the test server's documents ("atom")
extern std::string ca_der;        // the test authority to trust
extern std::string port;          // the trusted test server's port
extern std::string untrusted_port;  // a server whose authority is not trusted
extern std::string recorder;      // the program registered for http and https addresses
extern std::string opened_log;    // where the recorder writes each address it was given
extern std::string imap_port;     // the private IMAPS server (certificate from the trusted authority)
extern std::string maildir;       // its login alice@example.test's Maildir, 3 unread of 5

}  // namespace tray
