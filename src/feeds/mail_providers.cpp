// The provider table: one row per domain a provider's addresses end in.
#include "feeds/mail_providers.h"

#include <cctype>

namespace {

using Login = MailProvider::Login;

const MailProvider kMicrosoft{"Outlook.com / Microsoft 365", "imaps://outlook.office365.com/", Login::kBrowserSignIn,
                              "", "", "https://outlook.live.com/mail/"};
const MailProvider kGmail{"Gmail", "imaps://imap.gmail.com/", Login::kAppPassword,
                          "Google Account, Security, 2-Step Verification, App passwords", "google.com",
                          "https://mail.google.com/mail/"};
const MailProvider kYahoo{"Yahoo Mail", "imaps://imap.mail.yahoo.com/", Login::kAppPassword,
                          "Yahoo Account Info, Account Security, Generate app password", "",
                          "https://mail.yahoo.com/"};
const MailProvider kICloud{"iCloud Mail", "imaps://imap.mail.me.com/", Login::kAppPassword,
                           "Apple Account, Sign-In and Security, App-Specific Passwords", "",
                           "https://www.icloud.com/mail/"};
const MailProvider kFastmail{"Fastmail", "imaps://imap.fastmail.com/", Login::kAppPassword,
                             "Fastmail Settings, Privacy & Security, Manage app passwords", "",
                             "https://app.fastmail.com/"};

const struct {
  const char* domain;
  const MailProvider* provider;
} kDomains[] = {
    {"outlook.com", &kMicrosoft}, {"hotmail.com", &kMicrosoft},  {"live.com", &kMicrosoft},
    {"msn.com", &kMicrosoft},     {"gmail.com", &kGmail},        {"googlemail.com", &kGmail},
    {"yahoo.com", &kYahoo},       {"icloud.com", &kICloud},      {"me.com", &kICloud},
    {"mac.com", &kICloud},        {"fastmail.com", &kFastmail},  {"fastmail.fm", &kFastmail},
};

std::string Lowered(const std::string& text) {
  std::string lowered;
  for (char c : text) lowered += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lowered;
}

// The host of an address "scheme://host[:port]/...", lowered.
std::string HostOf(const std::string& address) {
  const size_t scheme = address.find("://");
  const size_t from = scheme == std::string::npos ? 0 : scheme + 3;
  const size_t end = address.find_first_of(":/?#", from);
  return Lowered(address.substr(from, end == std::string::npos ? std::string::npos : end - from));
}

bool IsUnder(const std::string& host, const std::string& domain) {
  return !domain.empty() && (host == domain || (host.size() > domain.size() &&
                                                host.compare(host.size() - domain.size() - 1, std::string::npos,
                                                             "." + domain) == 0));
}

}  // namespace

std::vector<const MailProvider*> MailProviders() { return {&kMicrosoft, &kGmail, &kYahoo, &kICloud, &kFastmail}; }

const MailProvider* ProviderOfServer(const std::string& address) {
  const std::string host = HostOf(address);
  if (host.empty()) return nullptr;
  for (const MailProvider* provider : MailProviders()) {
    if (host == HostOf(provider->imap_address) || IsUnder(host, provider->also_under)) return provider;
  }
  return nullptr;
}

bool IsProviderInbox(const std::string& address) {
  for (const MailProvider* provider : MailProviders()) {
    if (address == provider->inbox_address) return true;
  }
  return false;
}

const MailProvider* ProviderOfAddress(const std::string& address) {
  const size_t at = address.rfind('@');
  if (at == std::string::npos) return nullptr;
  const std::string domain = Lowered(address.substr(at + 1));
  for (const auto& row : kDomains) {
    if (domain == row.domain) return row.provider;
  }
  return nullptr;
}
