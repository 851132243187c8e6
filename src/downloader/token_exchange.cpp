// The token mode's frames: zero-separated fields in, space-separated lines out.
#include "downloader/token_exchange.h"

#include <cstdlib>
#include <vector>

namespace {

// Carries token requests and answers between two processes as text, each format with a writer and
// a parser that must change together. TokenRequestFrame joins five fields in a fixed order and
// ParseTokenRequestFrame takes them apart by position; TokenAnswerLine and ParseTokenAnswerLine do
// the same for one answer line. Both parsers fill a local value and copy it out only once the
// whole input has passed, so a refused input leaves *out unchanged.
constexpr const char* kSignIn = "sign-in";
constexpr const char* kRefresh = "refresh";
constexpr const char* kDevice = "device";

const char* GrantWord(TokenRequest::Grant grant) {
  switch (grant) {
    case TokenRequest::Grant::kSignIn:
      return kSignIn;
    case TokenRequest::Grant::kDevice:
      return kDevice;
    case TokenRequest::Grant::kRefresh:
      break;
  }
  return kRefresh;
}

// A positive count of seconds of at most 9 digits, or 0.
long Seconds(const std::string& word) {
  // Nine digits are at most 999999999, which fits a 32-bit long, so strtol cannot overflow.
  if (word.empty() || word.size() > 9) return 0;
  char* end = nullptr;
  const long seconds = std::strtol(word.c_str(), &end, 10);
  // A stop before the end means a stray character: "3600" gives 3600, "36x" gives 0.
  return *end != '\0' || seconds <= 0 ? 0 : seconds;
}

bool OneWord(const std::string& text) { return !text.empty() && text.find_first_of(" \r\n") == std::string::npos; }

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1) {
    parts.push_back(text.substr(start, at - start));
  }
  // The rest after the last separator is a part even when empty, so the result has at least one
  // part and words[0] exists for an empty line too.
  parts.push_back(text.substr(start));
  return parts;
}

}  // namespace

std::string TokenRequestFrame(const TokenRequest& request) {
  const bool refresh = request.grant == TokenRequest::Grant::kRefresh;
  std::string frame;
  for (const std::string& field : {std::string(GrantWord(request.grant)), request.authority, request.client_id,
                                   request.scope, refresh ? request.refresh_token : request.login_hint}) {
    frame += field;
    frame.push_back('\0');
  }
  return frame;
}

bool ParseTokenRequestFrame(const std::string& input, TokenRequest* out) {
  if (input.empty() || input.back() != '\0') return false;
  // The last zero is cut off first, or Split would add a sixth, empty field. An empty login hint
  // still counts: the zero after the scope then leaves an empty fifth field.
  const std::vector<std::string> fields = Split(input.substr(0, input.size() - 1), '\0');
  if (fields.size() != 5) return false;
  for (const std::string& field : fields) {
    if (field.find_first_of("\r\n") != std::string::npos) return false;
  }
  TokenRequest request;
  if (fields[0] == kSignIn) {
    request.grant = TokenRequest::Grant::kSignIn;
  } else if (fields[0] == kDevice) {
    request.grant = TokenRequest::Grant::kDevice;
  } else if (fields[0] != kRefresh) {
    return false;
  }
  const bool refresh = request.grant == TokenRequest::Grant::kRefresh;
  // Scope and login hint may be empty; a refresh without its token is refused.
  if (fields[1].empty() || fields[2].empty() || (refresh && fields[4].empty())) return false;
  request.authority = fields[1];
  request.client_id = fields[2];
  request.scope = fields[3];
  (refresh ? request.refresh_token : request.login_hint) = fields[4];
  *out = request;
  return true;
}

// Writes the values as they are: each must be one word, since a space inside one changes the word
// count and ParseTokenAnswerLine refuses the line.
std::string TokenAnswerLine(const TokenAnswer& answer) {
  switch (answer.kind) {
    case TokenAnswer::Kind::kOpenPage:
      return "open " + answer.page + "\n";
    case TokenAnswer::Kind::kDeviceCode:
      return "device " + answer.page + " " + answer.user_code + " " + std::to_string(answer.expires_in) + "\n";
    case TokenAnswer::Kind::kToken:
      // An empty refresh token goes out as "-", because an empty last word would fail OneWord on
      // the other side.
      return "token " + answer.access_token + " " + std::to_string(answer.expires_in) + " " +
             (answer.refresh_token.empty() ? "-" : answer.refresh_token) + "\n";
    case TokenAnswer::Kind::kRefused:
      break;
  }
  return "refused " + answer.error + "\n";
}

bool ParseTokenAnswerLine(const std::string& line, TokenAnswer* out) {
  const std::vector<std::string> words = Split(line, ' ');
  for (const std::string& word : words) {
    if (!OneWord(word)) return false;
  }
  TokenAnswer answer;
  if (words[0] == "open" && words.size() == 2) {
    answer.kind = TokenAnswer::Kind::kOpenPage;
    answer.page = words[1];
  } else if (words[0] == "device" && words.size() == 4) {
    answer.kind = TokenAnswer::Kind::kDeviceCode;
    answer.page = words[1];
    answer.user_code = words[2];
    answer.expires_in = Seconds(words[3]);
    if (answer.expires_in == 0) return false;
  } else if (words[0] == "token" && words.size() == 4) {
    answer.kind = TokenAnswer::Kind::kToken;
    answer.access_token = words[1];
    answer.expires_in = Seconds(words[2]);
    if (answer.expires_in == 0) return false;
    if (words[3] != "-") answer.refresh_token = words[3];
  } else if (words[0] == "refused" && words.size() == 2) {
    answer.kind = TokenAnswer::Kind::kRefused;
    answer.error = words[1];
  } else {
    return false;
  }
  *out = answer;
  return true;
}
