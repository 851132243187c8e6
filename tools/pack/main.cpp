// windcourier-pack: builds, imports, exports, lists, checks and shows texture
// packs. The subcommands are in commands.h.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "commands.h"
#include "resources/database.h"

namespace {

void Usage() {
  std::fputs(
      "usage: windcourier-pack build OUT_BASE [RES_DIR]   draw every image into OUT_BASE.db/.pl\n"
      "                                                  (and the icons and sound into RES_DIR)\n"
      "       windcourier-pack import DIR OUT_BASE        pack DIR/Data/... PNG files\n"
      "       windcourier-pack export PACK DIR            write every image as DIR/<key>\n"
      "       windcourier-pack list PACK                  label, offset and size of each record\n"
      "       windcourier-pack check PACK                 verify that the program can load PACK\n"
      "       windcourier-pack sheet PACK OUT.png [PREFIX [SCALE]]  contact sheet of the images\n"
      "PACK and OUT_BASE are base names without .db/.pl, e.g. dist/Data/textures_pack\n",
      stderr);
}

// Installed in main as the sink for Database's messages; it adds the program name and the line
// end.
void Report(const char* text) { std::fprintf(stderr, "windcourier-pack: %s\n", text); }

}  // namespace

int main(int argc, char** argv) {
  // Set before any command runs, because the commands open their Database themselves.
  Database::SetReportSink(Report);
  const std::string command = argc > 1 ? argv[1] : "";
  // A missing argument becomes an empty string. For build that means no resources are written; for
  // sheet an empty prefix matches every path.
  auto arg = [&](int i) { return std::string(i < argc ? argv[i] : ""); };
  // A known command with the wrong number of arguments matches none of these tests and ends at
  // Usage.
  if (command == "build" && (argc == 3 || argc == 4)) return BuildCommand(arg(2), arg(3));
  if (command == "import" && argc == 4) return ImportCommand(arg(2), arg(3));
  if (command == "export" && argc == 4) return ExportCommand(arg(2), arg(3));
  if (command == "list" && argc == 3) return ListCommand(arg(2));
  if (command == "check" && argc == 3) return CheckCommand(arg(2));
  if (command == "sheet" && argc >= 4 && argc <= 6) {
    // Zero stands for "no scale given", and SheetCommand then fits each picture into a 128-pixel
    // cell. atoi also gives 0 for text that is not a number, so with an explicit SCALE the range
    // test refuses it.
    const int scale = argc == 6 ? std::atoi(argv[5]) : 0;
    if (argc == 6 && (scale < 1 || scale > 8)) {
      std::fputs("windcourier-pack: SCALE must be 1 to 8\n", stderr);
      return 2;
    }
    return SheetCommand(arg(2), arg(3), arg(4), scale);
  }
  // Status 2 marks a bad command line, apart from the 1 that list, check and sheet return on
  // failure.
  Usage();
  return 2;
}
