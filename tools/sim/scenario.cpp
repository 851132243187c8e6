// The scenario text format: one statement per line, words separated by
// blanks, "#" to the end of a line is a comment, "quoted words" may hold
// blanks. Settings and windows describe the start; "at T VERB ..." lines are
// the events, which are checked when they run (see events.cpp).
#include "tools/sim/scenario.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Splits a line into words; a quoted part ("...") of a word may hold blanks
// and "#", and loses its quotes. False on an unterminated quote.
bool SplitWords(const std::string& line, std::vector<std::string>* words) {
  // The caller reuses one vector for all lines, so the words of the previous line must go.
  words->clear();
  size_t i = 0;
  // A carriage return counts as blank because LoadScenario reads in binary, where lines ending in
  // CR LF keep it.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (i < line.size()) {
    if (blank(line[i])) {
      ++i;
      continue;
    }
    if (line[i] == '#') break;
    std::string word;
    // Quoted and plain pieces join into one word: title="A # b" gives title=A # b. Outside quotes
    // a # ends the word and starts a comment even without a blank before it.
    while (i < line.size() && !blank(line[i]) && line[i] != '#') {
      if (line[i] == '"') {
        // There is no escape character, so a quoted part can't itself contain a quote.
        const size_t close = line.find('"', i + 1);
        if (close == std::string::npos) return false;
        word += line.substr(i + 1, close - i - 1);
        i = close + 1;
      } else {
        word += line[i++];
      }
    }
    // A bare "" reaches this point too and is kept as an empty word.
    words->push_back(word);
  }
  return true;
}

// Accepts a word only if all of it is a number within min and max; *out is written on success
// alone.
bool ToInt(const std::string& word, long min, long max, long* out) {
  if (word.empty()) return false;
  char* end = nullptr;
  // strtol sets errno on overflow but doesn't clear it on success, so an old error would otherwise
  // reject a good number.
  errno = 0;
  const long v = std::strtol(word.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < min || v > max) return false;
  *out = v;
  return true;
}

// Bounds coordinates and client offsets on both sides of zero, which keeps a width or height at
// 200000 or less, well inside an int.
constexpr long kCoordMax = 100000;

// Reads four words starting at index "at"; words after them are ignored, so callers that want an
// exact count test it themselves. *r may already be overwritten when the result is false.
bool ToRect(const std::vector<std::string>& w, size_t at, platform::Rect* r) {
  long v[4];
  if (w.size() < at + 4) return false;
  for (int i = 0; i < 4; ++i)
    if (!ToInt(w[at + i], -kCoordMax, kCoordMax, &v[i])) return false;
  *r = {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3])};
  // Empty and reversed rectangles are refused: equal left and right edges fail.
  return r->right > r->left && r->bottom > r->top;
}

// The comma expressions store the value and then return true; any other word, "ON" included,
// leaves *out as it was.
bool ToOnOff(const std::string& word, bool* out) {
  if (word == "on") return *out = true, true;
  if (word == "off") return *out = false, true;
  return false;
}

// "window ID LEFT TOP RIGHT BOTTOM [client=DX,DY] [parent=ID] [hidden] [class=NAME] [title=TEXT]"
bool ParseWindow(const std::vector<std::string>& w, ScenarioWindow* win, std::string* why) {
  long id = 0;
  // Six words are the keyword, the id and the four edges; the options start after them.
  if (w.size() < 6 || !ToInt(w[1], 1, 1000000, &id)) return *why = "window needs an id from 1 and a rectangle", false;
  win->id = static_cast<int>(id);
  if (!ToRect(w, 2, &win->rect)) return *why = "window rectangle must be LEFT TOP RIGHT BOTTOM with right > left, bottom > top", false;
  // Options may come in any order, and a repeated one replaces the earlier value.
  for (size_t i = 6; i < w.size(); ++i) {
    const std::string& opt = w[i];
    long a = 0, b = 0;
    if (opt == "hidden") {
      win->visible = false;
    } else if (opt.rfind("client=", 0) == 0) {
      const std::string v = opt.substr(7);
      // For "client=8,31" the text after the prefix is "8,31", which the comma splits into 8 and
      // 31; a missing number on either side fails in ToInt.
      const size_t comma = v.find(',');
      if (comma == std::string::npos || !ToInt(v.substr(0, comma), -kCoordMax, kCoordMax, &a) ||
          !ToInt(v.substr(comma + 1), -kCoordMax, kCoordMax, &b))
        return *why = "client=DX,DY expected", false;
      win->client = {static_cast<int>(a), static_cast<int>(b)};
    } else if (opt.rfind("parent=", 0) == 0) {
      // 0 is the same as giving no parent. Whether the parent exists is left to ParseScenario, as
      // its line may come later in the text.
      if (!ToInt(opt.substr(7), 0, 1000000, &a)) return *why = "parent=ID expected", false;
      win->parent = static_cast<int>(a);
    } else if (opt.rfind("class=", 0) == 0) {
      win->class_name = opt.substr(6);
    } else if (opt.rfind("title=", 0) == 0) {
      win->title = opt.substr(6);
    } else {
      return *why = "unknown window option \"" + opt + "\"", false;
    }
  }
  return true;
}

// Needs at least one word, which ParseScenario ensures by skipping blank lines. Repeating a
// single-value setting replaces it, while events, monitors, panels and windows add up in their
// lists.
bool ParseStatement(const std::vector<std::string>& w, int line, Scenario* s, std::string* why) {
  const std::string& key = w[0];
  long a = 0, b = 0;
  const size_t n = w.size();
  if (key == "at") {
    // Only the time is checked here; verb and arguments are kept as text for CheckEvents. The
    // limit is 86400000 ms, which fits the 32-bit time.
    if (n < 3 || !ToInt(w[1], 0, 24L * 3600 * 1000, &a)) return *why = "at TIME_MS VERB [ARGS...] expected", false;
    ScenarioEvent e;
    e.t_ms = static_cast<uint32_t>(a);
    e.verb = w[2];
    e.args.assign(w.begin() + 3, w.end());
    // Kept with the event because the later sorting by time loses the position in the text, which
    // CheckEvents needs for its messages.
    e.line = line;
    s->events.push_back(e);
    return true;
  }
  if (key == "screen") {
    if (n != 3 || !ToInt(w[1], 64, 20000, &a) || !ToInt(w[2], 64, 20000, &b))
      return *why = "screen WIDTH HEIGHT expected (64 to 20000 each)", false;
    s->screen_w = static_cast<int>(a);
    s->screen_h = static_cast<int>(b);
    return true;
  }
  if (key == "taskbar") {
    if (n != 5 || !ToRect(w, 1, &s->taskbar)) return *why = "taskbar LEFT TOP RIGHT BOTTOM expected", false;
    s->has_taskbar = true;
    return true;
  }
  if (key == "monitor" || key == "panel") {
    platform::Rect r;
    if (n != 5 || !ToRect(w, 1, &r)) return *why = key + " LEFT TOP RIGHT BOTTOM expected", false;
    (key == "monitor" ? s->monitors : s->panels).push_back(r);
    return true;
  }
  if (key == "window") {
    ScenarioWindow win;
    if (!ParseWindow(w, &win, why)) return false;
    // BuildDesktop keys its map by this id, so a second window with the same one would replace the
    // first one's entry.
    for (const ScenarioWindow& other : s->windows)
      if (other.id == win.id) return *why = "window id " + w[1] + " is used twice", false;
    s->windows.push_back(win);
    return true;
  }
  if (key == "foreground") {
    if (n != 2 || !ToInt(w[1], 0, 1000000, &a)) return *why = "foreground ID expected (0 for none)", false;
    s->foreground = static_cast<int>(a);
    return true;
  }
  if (key == "seed") {
    // The limit is the largest 32-bit unsigned value, so the cast below loses nothing.
    if (n != 2 || !ToInt(w[1], 0, 4294967295L, &a)) return *why = "seed N expected", false;
    s->seed = static_cast<uint32_t>(a);
    return true;
  }
  if (key == "step") {
    if (n != 2 || !ToInt(w[1], 1, 1000, &a)) return *why = "step MS expected (1 to 1000)", false;
    s->step_ms = static_cast<uint32_t>(a);
    return true;
  }
  if (key == "start_tick") {
    if (n != 2 || !ToInt(w[1], 0, 4294967295L, &a)) return *why = "start_tick N expected", false;
    s->start_tick = static_cast<uint32_t>(a);
    return true;
  }
  if (key == "duration") {
    if (n != 2 || !ToInt(w[1], 1, 3600L * 1000, &a)) return *why = "duration MS expected (up to an hour)", false;
    s->duration_ms = static_cast<uint32_t>(a);
    return true;
  }
  if (key == "scale") {
    // Compared as text, so "1" or "0.50" is refused. The three accepted values are exact in a
    // float.
    if (n != 2 || (w[1] != "1.0" && w[1] != "0.75" && w[1] != "0.5")) return *why = "scale 1.0, 0.75 or 0.5 expected", false;
    s->scale = static_cast<float>(std::atof(w[1].c_str()));
    return true;
  }
  if (key == "away") {
    if (n != 2 || !ToOnOff(w[1], &s->away)) return *why = "away on|off expected", false;
    return true;
  }
  if (key == "sounds") {
    if (n != 2 || !ToOnOff(w[1], &s->sounds)) return *why = "sounds on|off expected", false;
    return true;
  }
  return *why = "unknown statement \"" + key + "\"", false;
}

}  // namespace

// Fills a local scenario and copies it out at the end, so *out is unchanged on failure. Checks
// that need all windows wait until the last line has been read, which lets a child stand before
// its parent.
bool ParseScenario(const std::string& text, Scenario* out, std::string* error) {
  Scenario s;
  std::istringstream in(text);
  std::string line;
  std::vector<std::string> words;
  int number = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so the number in a message matches the one an editor
    // shows.
    ++number;
    std::string why;
    if (!SplitWords(line, &words)) why = "unterminated quote";
    else if (!words.empty() && !ParseStatement(words, number, &s, &why) && why.empty()) why = "bad statement";
    if (!why.empty()) {
      *error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
  }
  auto find = [&](int id) -> const ScenarioWindow* {
    for (const ScenarioWindow& o : s.windows)
      if (o.id == id) return &o;
    return nullptr;
  };
  for (const ScenarioWindow& win : s.windows) {
    // Every owner chain must end at a top-level window.
    const ScenarioWindow* at = &win;
    // Without a loop, n windows allow at most n - 1 steps to a parent. If 1 and 2 own each other,
    // hops 0 and 1 go round once and hop 2 reaches the window count, which reports the loop.
    for (size_t hops = 0; at && at->parent != 0; ++hops) {
      const ScenarioWindow* parent = find(at->parent);
      std::string why;
      if (!parent) why = "parent " + std::to_string(at->parent) + " is not a window";
      else if (hops >= s.windows.size()) why = "its owner chain loops";
      if (!why.empty()) {
        *error = "window " + std::to_string(win.id) + ": " + why;
        return false;
      }
      at = parent;
    }
  }
  // The stable sort keeps events with equal times in the order of the text, so a "step" written
  // before a "drag" at the same time stays before it.
  std::stable_sort(s.events.begin(), s.events.end(),
                   [](const ScenarioEvent& a, const ScenarioEvent& b) { return a.t_ms < b.t_ms; });
  *out = s;
  return true;
}

bool LoadScenario(const std::string& path, Scenario* out, std::string* error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    *error = "cannot read " + path;
    return false;
  }
  std::stringstream text;
  text << f.rdbuf();
  if (!ParseScenario(text.str(), out, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}
