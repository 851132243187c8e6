// The sign-in's addresses and forms, the token answer's JSON and the redirect.
#include "oauth_flow.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

bool Unreserved(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// application/x-www-form-urlencoded: '+' is a space, "%XX" a byte.
bool PercentDecode(const std::string& text, std::string* out) {
  out->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      *out += ' ';
    } else if (text[i] != '%') {
      *out += text[i];
    } else {
      if (i + 2 >= text.size()) return false;
      const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
      if (high < 0 || low < 0) return false;
      *out += static_cast<char>(high * 16 + low);
      i += 2;
    }
  }
  return true;
}

std::string Form(std::initializer_list<std::pair<const char*, std::string>> fields) {
  std::string form;
  for (const auto& [name, value] : fields) {
    if (!form.empty()) form += '&';
    form += std::string(name) + "=" + PercentEncode(value);
  }
  return form;
}

std::string WithoutTrailingSlash(std::string text) {
  while (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

// The members of a flat JSON object whose values are strings or numbers
// (kept as their text); other values are skipped only when they are
// literals (true, false, null). False for anything that is not such an object.
bool ReadFlatJson(const std::string& text, std::map<std::string, std::string>* members) {
  size_t at = 0;
  auto skip = [&] {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  };
  auto string = [&](std::string* out) {
    if (at >= text.size() || text[at] != '"') return false;
    for (++at; at < text.size() && text[at] != '"'; ++at) {
      if (static_cast<unsigned char>(text[at]) < 0x20) return false;
      if (text[at] != '\\') {
        *out += text[at];
        continue;
      }
      if (++at >= text.size()) return false;
      const char escaped = text[at];
      const char* plain = "\"\\/";
      if (std::strchr(plain, escaped)) {
        *out += escaped;
      } else if (escaped == 'n' || escaped == 't' || escaped == 'r' || escaped == 'b' || escaped == 'f') {
        *out += ' ';  // only descriptions hold these
      } else if (escaped == 'u' && at + 4 < text.size()) {
        at += 4;
        *out += '?';  // only descriptions hold these
      } else {
        return false;
      }
    }
    if (at >= text.size()) return false;
    ++at;
    return true;
  };
  skip();
  if (at >= text.size() || text[at++] != '{') return false;
  skip();
  if (at < text.size() && text[at] == '}') return ++at, true;
  for (;;) {
    std::string name, value;
    skip();
    if (!string(&name)) return false;
    skip();
    if (at >= text.size() || text[at++] != ':') return false;
    skip();
    if (at < text.size() && text[at] == '"') {
      if (!string(&value)) return false;
    } else {
      const size_t start = at;
      while (at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '-' ||
                                  text[at] == '+' || text[at] == '.')) {
        ++at;
      }
      if (at == start) return false;  // an object or array: not a token answer's
      value = text.substr(start, at - start);
    }
    (*members)[name] = value;
    skip();
    if (at < text.size() && text[at] == ',') {
      ++at;
      continue;
    }
    if (at < text.size() && text[at] == '}') break;
    return false;
  }
  ++at;
  skip();
  return at == text.size();
}

bool TokenText(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f) return false;
  }
  return true;
}

// A positive count of seconds of at most 9 digits, or 0.
long Seconds(const std::string& text) {
  if (text.empty() || text.size() > 9) return 0;
  char* end = nullptr;
  const long seconds = std::strtol(text.c_str(), &end, 10);
  return *end != '\0' || seconds <= 0 ? 0 : seconds;
}

std::string Page(const char* status, const char* words) {
  const std::string body = std::string("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Windcourier</title>"
                                       "</head><body><p>") + words + "</p></body></html>\n";
  return std::string("HTTP/1.1 ") + status + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\nCache-Control: no-store\r\n\r\n" + body;
}

}  // namespace

std::string PercentEncode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (Unreserved(c)) {
      out += c;
    } else {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
  return out;
}

std::string Base64Url(const std::string& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
    unsigned long group = 0;
    for (size_t k = 0; k < 3; ++k) group = group << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    for (size_t k = 0; k <= n; ++k) out += kDigits[(group >> (18 - 6 * k)) & 0x3f];
  }
  return out;
}

std::string AuthorizeEndpoint(const TokenRequest& request) {
  return WithoutTrailingSlash(request.authority) + "/oauth2/v2.0/authorize";
}

std::string TokenEndpoint(const TokenRequest& request) {
  return WithoutTrailingSlash(request.authority) + "/oauth2/v2.0/token";
}

std::string DeviceCodeEndpoint(const TokenRequest& request) {
  return WithoutTrailingSlash(request.authority) + "/oauth2/v2.0/devicecode";
}

std::string AuthorizationPage(const TokenRequest& request, const std::string& redirect_uri, const std::string& state,
                              const std::string& challenge) {
  std::string page = AuthorizeEndpoint(request) + "?" +
                     Form({{"response_type", "code"},
                           {"client_id", request.client_id},
                           {"redirect_uri", redirect_uri},
                           {"scope", request.scope},
                           {"state", state},
                           {"code_challenge", challenge},
                           {"code_challenge_method", "S256"}});
  if (!request.login_hint.empty()) page += "&login_hint=" + PercentEncode(request.login_hint);
  return page;
}

std::string CodeForm(const TokenRequest& request, const std::string& code, const std::string& redirect_uri,
                     const std::string& verifier) {
  return Form({{"grant_type", "authorization_code"},
               {"client_id", request.client_id},
               {"code", code},
               {"redirect_uri", redirect_uri},
               {"code_verifier", verifier},
               {"scope", request.scope}});
}

std::string RefreshForm(const TokenRequest& request) {
  return Form({{"grant_type", "refresh_token"},
               {"client_id", request.client_id},
               {"refresh_token", request.refresh_token},
               {"scope", request.scope}});
}

bool ReadTokenResponse(long status, const std::string& body, TokenAnswer* answer) {
  std::map<std::string, std::string> members;
  if (!ReadFlatJson(body, &members)) return false;
  TokenAnswer read;
  if (status == 400 || status == 401) {
    const std::string& error = members["error"];
    if (!TokenText(error)) return false;
    read.kind = TokenAnswer::Kind::kRefused;
    read.error = error;
    *answer = read;
    return true;
  }
  if (status != 200) return false;
  const std::string &type = members["token_type"], &expires = members["expires_in"];
  std::string lower_type;
  for (char c : type) lower_type += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  char* end = nullptr;
  const long seconds = expires.empty() || expires.size() > 9 ? 0 : std::strtol(expires.c_str(), &end, 10);
  if (lower_type != "bearer" || seconds <= 0 || *end != '\0' || !TokenText(members["access_token"])) return false;
  const std::string& refresh = members["refresh_token"];
  if (!refresh.empty() && (!TokenText(refresh) || refresh == "-")) return false;
  read.kind = TokenAnswer::Kind::kToken;
  read.access_token = members["access_token"];
  read.expires_in = seconds;
  read.refresh_token = refresh;
  *answer = read;
  return true;
}

RedirectOutcome ReadRedirect(const std::string& head, const std::string& state, std::string* value) {
  value->clear();
  const size_t line_end = head.find_first_of("\r\n");
  const std::string line = head.substr(0, line_end);
  const size_t space = line.find(' '), last = line.rfind(' ');
  if (line.compare(0, 4, "GET ") != 0 || last == space || line.compare(last, 6, " HTTP/") != 0) {
    return RedirectOutcome::kOther;
  }
  const std::string target = line.substr(space + 1, last - space - 1);
  if (target != "/" && target.compare(0, 2, "/?") != 0) return RedirectOutcome::kOther;
  std::map<std::string, std::string> query;
  const std::string text = target.size() > 2 ? target.substr(2) : "";
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('&', start);
    if (end == std::string::npos) end = text.size();
    const std::string pair = text.substr(start, end - start);
    const size_t equals = pair.find('=');
    std::string name, decoded;
    if (equals != std::string::npos && PercentDecode(pair.substr(0, equals), &name) &&
        PercentDecode(pair.substr(equals + 1), &decoded) && !query.count(name)) {
      query[name] = decoded;
    } else if (!pair.empty()) {
      return RedirectOutcome::kWrongState;  // a malformed or repeated parameter
    }
    start = end + 1;
  }
  if (!query.count("state") || query["state"] != state || state.empty()) return RedirectOutcome::kWrongState;
  if (query.count("error")) {
    *value = TokenText(query["error"]) ? query["error"] : "access_denied";
    return RedirectOutcome::kRefused;
  }
  if (!TokenText(query["code"])) return RedirectOutcome::kWrongState;
  *value = query["code"];
  return RedirectOutcome::kCode;
}

std::string RedirectAnswer(RedirectOutcome outcome) {
  switch (outcome) {
    case RedirectOutcome::kCode:
      return Page("200 OK", "You are signed in to Windcourier. You can close this window.");
    case RedirectOutcome::kRefused:
      return Page("200 OK", "The sign-in was not completed. You can close this window and try again.");
    case RedirectOutcome::kWrongState:
      return Page("400 Bad Request", "This sign-in answer does not belong to the sign-in Windcourier started.");
    case RedirectOutcome::kOther:
      break;
  }
  return Page("404 Not Found", "Not found.");
}

std::string DeviceCodeForm(const TokenRequest& request) {
  return Form({{"client_id", request.client_id}, {"scope", request.scope}});
}

bool ReadDeviceCodeResponse(long status, const std::string& body, DeviceAuthorization* device) {
  std::map<std::string, std::string> members;
  if (status != 200 || !ReadFlatJson(body, &members)) return false;
  DeviceAuthorization read;
  read.device_code = members["device_code"];
  read.user_code = members["user_code"];
  read.verification_uri = members.count("verification_uri") ? members["verification_uri"] : members["verification_url"];
  read.expires_in = Seconds(members["expires_in"]);
  if (members.count("interval")) read.interval = Seconds(members["interval"]);
  if (!TokenText(read.device_code) || !TokenText(read.user_code) || !TokenText(read.verification_uri) ||
      read.verification_uri.compare(0, 8, "https://") != 0 || read.expires_in == 0 || read.interval == 0) {
    return false;
  }
  *device = read;
  return true;
}

std::string DeviceTokenForm(const TokenRequest& request, const std::string& device_code) {
  return Form({{"grant_type", "urn:ietf:params:oauth:grant-type:device_code"},
               {"client_id", request.client_id},
               {"device_code", device_code}});
}

DevicePoll ReadDevicePoll(const TokenAnswer& answer, long* interval_s) {
  if (answer.kind != TokenAnswer::Kind::kRefused) return DevicePoll::kDone;
  if (answer.error == "authorization_pending") return DevicePoll::kWait;
  if (answer.error != "slow_down") return DevicePoll::kDone;
  *interval_s += 5;
  return DevicePoll::kSlowDown;
}
