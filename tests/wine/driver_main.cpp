// Entry of the Wine test driver. It runs inside Wine's virtual desktop as a
// GUI-subsystem program (so no console window appears for the bird to perch
// on) and writes the test report to the file named by --log.
//   driver.exe --program=<windcourier.exe in a fresh dist copy> --out=<folder> --log=<file>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "driver_args.h"

namespace driver {

std::string program_path;
std::string out_dir;

}  // namespace driver

int main(int argc, char** argv) {
  std::string log_path;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strncmp(a, "--log=", 6) == 0) log_path = a + 6;
  }
  if (!log_path.empty()) {
    std::freopen(log_path.c_str(), "w", stdout);
    std::freopen(log_path.c_str(), "a", stderr);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
  }
  ::testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strncmp(a, "--program=", 10) == 0) driver::program_path = a + 10;
    if (std::strncmp(a, "--out=", 6) == 0) driver::out_dir = a + 6;
  }
  if (driver::program_path.empty() || driver::out_dir.empty()) {
    std::printf("usage: driver --program=<exe> --out=<folder> [--log=<file>]\n");
    return 2;
  }
  return RUN_ALL_TESTS();
}
