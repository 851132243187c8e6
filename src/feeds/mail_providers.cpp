// The provider table: one row per domain a provider's addresses end in.
#include "feeds/mail_providers.h"

#include <cctype>

namespace {

using Login = MailProvider::Login;

const MailProvider kMicrosoft{"Outlook.com / Microsoft 365", "imaps://outlook.office365.com/", Login::kBrowserSignIn,
                              ""};
const MailProvider kGmail{"Gmail", "imaps://imap.gmail.com/", Login::kAppPassword,
                          "Google Account, Security, 2-Step Verification, App passwords"};
const MailProvider kYahoo{"Yahoo Mail", "imaps://imap.mail.yahoo.com/", Login::kAppPassword,
                          "Yahoo Account Info, Account Security, Generate app password"};
const MailProvider kICloud{"iCloud Mail", "imaps://imap.mail.me.com/", Login::kAppPassword,
                           "Apple Account, Sign-In and Security, App-Specific Passwords"};
const MailProvider kFastmail{"Fastmail", "imaps://imap.fastmail.com/", Login::kAppPassword,
                             "Fastmail Settings, Privacy & Security, Manage app passwords"};

const struct {
  const char* domain;
  const MailProvider* provider;
} kDomains[] = {
    {"outlook.com", &kMicrosoft}, {"hotmail.com", &kMicrosoft},  {"live.com", &kMicrosoft},
    {"msn.com", &kMicrosoft},     {"gmail.com", &kGmail},        {"googlemail.com", &kGmail},
    {"yahoo.com", &kYahoo},       {"icloud.com", &kICloud},      {"me.com", &kICloud},
    {"mac.com", &kICloud},        {"fastmail.com", &kFastmail},  {"fastmail.fm", &kFastmail},
};

}  // namespace

const MailProvider* ProviderOfAddress(const std::string& address) {
  const size_t at = address.rfind('@');
  if (at == std::string::npos) return nullptr;
  std::string domain;
  for (char c : address.substr(at + 1)) domain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& row : kDomains) {
    if (domain == row.domain) return row.provider;
  }
  return nullptr;
}
