// The token mode's frames: zero-separated fields in, space-separated lines out.
#include "downloader/token_exchange.h"

#include <cstdlib>
#include <vector>

namespace {

constexpr const char* kSignIn = "sign-in";
constexpr const char* kRefresh = "refresh";

bool OneWord(const std::string& text) { return !text.empty() && text.find_first_of(" \r\n") == std::string::npos; }

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1) {
    parts.push_back(text.substr(start, at - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

}  // namespace

std::string TokenRequestFrame(const TokenRequest& request) {
  const bool sign_in = request.grant == TokenRequest::Grant::kSignIn;
  std::string frame;
  for (const std::string& field : {std::string(sign_in ? kSignIn : kRefresh), request.authority, request.client_id,
                                   request.scope, sign_in ? request.login_hint : request.refresh_token}) {
    frame += field;
    frame.push_back('\0');
  }
  return frame;
}

bool ParseTokenRequestFrame(const std::string& input, TokenRequest* out) {
  if (input.empty() || input.back() != '\0') return false;
  const std::vector<std::string> fields = Split(input.substr(0, input.size() - 1), '\0');
  if (fields.size() != 5) return false;
  for (const std::string& field : fields) {
    if (field.find_first_of("\r\n") != std::string::npos) return false;
  }
  if (fields[0] != kSignIn && fields[0] != kRefresh) return false;
  const bool sign_in = fields[0] == kSignIn;
  if (fields[1].empty() || fields[2].empty() || (!sign_in && fields[4].empty())) return false;
  TokenRequest request;
  request.grant = sign_in ? TokenRequest::Grant::kSignIn : TokenRequest::Grant::kRefresh;
  request.authority = fields[1];
  request.client_id = fields[2];
  request.scope = fields[3];
  (sign_in ? request.login_hint : request.refresh_token) = fields[4];
  *out = request;
  return true;
}

std::string TokenAnswerLine(const TokenAnswer& answer) {
  switch (answer.kind) {
    case TokenAnswer::Kind::kOpenPage:
      return "open " + answer.page + "\n";
    case TokenAnswer::Kind::kToken:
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
  } else if (words[0] == "token" && words.size() == 4) {
    char* end = nullptr;
    answer.kind = TokenAnswer::Kind::kToken;
    answer.access_token = words[1];
    answer.expires_in = std::strtol(words[2].c_str(), &end, 10);
    if (*end != '\0' || answer.expires_in <= 0 || words[2].size() > 9) return false;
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
