// The sample windcourier.ini shipped in both packages names every key of the
// build settings' table, commented out, with its default value, and no key
// the program does not know.
#include <fstream>
#include <map>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "settings/build_settings.h"

namespace {

std::map<std::string, std::string> TableDefaults() {
#define WC_TEXT_DEFAULT(accessor, key, fallback) {key, std::string(fallback)},
#define WC_INT_DEFAULT(accessor, key, fallback, least) {key, std::to_string(fallback)},
  return {WC_BUILD_SETTINGS(WC_TEXT_DEFAULT, WC_INT_DEFAULT)};
#undef WC_TEXT_DEFAULT
#undef WC_INT_DEFAULT
}

}  // namespace

TEST(SampleIni, ShowsEveryKeyCommentedWithItsDefaultAndNoOther) {
  std::ifstream sample(WC_SAMPLE_INI);
  ASSERT_TRUE(sample) << WC_SAMPLE_INI;
  const std::map<std::string, std::string> defaults = TableDefaults();
  const std::regex commented_key(R"(^# ([a-z_]+) =(?: (.*))?$)");
  std::map<std::string, std::string> shown;
  std::string line;
  while (std::getline(sample, line)) {
    ASSERT_TRUE(line.empty() || line[0] == '#') << "a setting in effect: " << line;
    std::smatch match;
    if (!std::regex_match(line, match, commented_key)) continue;
    const std::string key = match[1];
    ASSERT_TRUE(defaults.count(key)) << "an unknown key: " << line;
    EXPECT_FALSE(shown.count(key)) << "shown twice: " << key;
    shown[key] = match[2];
  }
  for (const auto& [key, fallback] : defaults) {
    ASSERT_TRUE(shown.count(key)) << "the sample lacks " << key;
    EXPECT_EQ(shown[key], fallback) << key;
  }
}
