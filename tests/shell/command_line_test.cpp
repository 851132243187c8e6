// What the command line may ask instead of starting the bird, and what the
// answers say.
#include "shell/command_line.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/program_version.h"

namespace {

// Checks which answer a command line asks for and what the version and help texts contain. Asked
// turns a list of words into the count and pointers that AskedOnCommandLine takes, so a case can
// be written as plain strings. The text tests call VersionText and HelpText directly and look for
// whole lines, newline included.
CommandLineAsk Asked(std::vector<std::string> words) {
  std::vector<char*> args;
  // The pointers lead into this function's own copy of the words, so they are writable and last
  // until the call returns. No null pointer closes the list: the count alone bounds it.
  for (std::string& word : words) args.push_back(word.data());
  return AskedOnCommandLine(static_cast<int>(args.size()), args.data());
}

}  // namespace

TEST(CommandLine, NamesTheAnswerAskedForAndNothingElse) {
  const struct {
    std::vector<std::string> words;
    CommandLineAsk ask;
  } cases[] = {
      {{"windcourier"}, CommandLineAsk::kNone},
      {{"windcourier", "--help"}, CommandLineAsk::kHelp},
      {{"windcourier", "-h"}, CommandLineAsk::kHelp},
      {{"windcourier.exe", "/?"}, CommandLineAsk::kHelp},
      {{"windcourier", "--version"}, CommandLineAsk::kVersion},
      {{"windcourier", "--verbose"}, CommandLineAsk::kNone},
      // The program's own path is no option, whatever it is called.
      {{"--help"}, CommandLineAsk::kNone},
  };
  for (const auto& c : cases) EXPECT_EQ(Asked(c.words), c.ask) << c.words.back();
}

TEST(CommandLine, VersionAndHelpNameTheVersionAndThePlacesGiven) {
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // the text begins with this line.
  EXPECT_EQ(VersionText().rfind(std::string("Windcourier ") + ProgramVersion() + "\n", 0), 0u) << VersionText();
  const std::string help = HelpText({"/opt/wc", "/home/u/.local/share/windcourier", "/nowhere/windcourier.ini", "", {}});
  EXPECT_EQ(help.rfind(VersionText(), 0), 0u) << help;
  EXPECT_NE(help.find("Usage: windcourier"), std::string::npos) << help;
  EXPECT_NE(help.find("/opt/wc\n"), std::string::npos) << help;
  EXPECT_NE(help.find("/home/u/.local/share/windcourier\n"), std::string::npos) << help;
  // A settings path with no file behind it is still printed, marked as absent. With an empty path,
  // as in the next test, help lists the folders searched instead, in the order given.
  EXPECT_NE(help.find("/nowhere/windcourier.ini (none there)\n"), std::string::npos) << help;
}

TEST(CommandLine, HelpNamesALogFolderOfItsOwnAndWhereNoIniWasFound) {
  const std::string help = HelpText({"C:\\Program Files\\Windcourier", "C:\\Users\\u\\AppData\\Roaming\\Windcourier", "",
                                     "C:\\Users\\u\\AppData\\Local\\Windcourier",
                                     {"C:\\Users\\u\\AppData\\Roaming\\Windcourier", "C:\\Program Files\\Windcourier"}});
  EXPECT_NE(help.find("settings, account and downloads:  C:\\Users\\u\\AppData\\Roaming\\Windcourier\n"),
            std::string::npos) << help;
  EXPECT_NE(help.find("log:  C:\\Users\\u\\AppData\\Local\\Windcourier\n"), std::string::npos) << help;
  EXPECT_NE(help.find("none found; looked for in\n    C:\\Users\\u\\AppData\\Roaming\\Windcourier\n"
                      "    C:\\Program Files\\Windcourier\n"),
            std::string::npos) << help;
}
