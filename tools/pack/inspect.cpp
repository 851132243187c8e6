// The list and check commands: the records a pack holds, and whether every
// image the bird needs can be loaded from it.
#include <cstdio>

#include "check.h"
#include "commands.h"
#include "keys.h"
#include "pack_io.h"

namespace {

// Opens an existing pack only: Database would create an empty one otherwise.
bool OpenPack(const char* command, const std::string& pack) {
  if (PackExists(pack)) return true;
  std::fprintf(stderr, "windcourier-pack %s: %s.db/.pl: no such pack\n", command, pack.c_str());
  return false;
}

}  // namespace

int ListCommand(const std::string& pack) {
  if (!OpenPack("list", pack)) return 1;
  Database db(pack.c_str());
  for (const Database::Key& record : db.Records())
    std::printf("%s %d %u\n", record.label, int(record.adress), unsigned(record.size));
  return 0;
}

int CheckCommand(const std::string& pack) {
  if (!OpenPack("check", pack)) return 1;
  Database db(pack.c_str());
  const std::vector<std::string> problems = CheckPack(db);
  for (const std::string& problem : problems) std::printf("%s\n", problem.c_str());
  if (!problems.empty()) {
    std::printf("%s: %zu problem(s)\n", pack.c_str(), problems.size());
    return 1;
  }
  std::printf("%s: %zu images in %zu records, all loadable\n", pack.c_str(), PackImages().size(),
              db.Records().size());
  return 0;
}
