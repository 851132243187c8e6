// Stands in for the browser in the Wine tests: registered as the program
// that opens http and https addresses, it appends each address to a file.
//   recorder.exe LOGFILE ADDRESS
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  FILE* log = std::fopen(argv[1], "ab");
  if (!log) return 1;
  std::fprintf(log, "%s\n", argv[2]);
  return std::fclose(log) == 0 ? 0 : 1;
}
