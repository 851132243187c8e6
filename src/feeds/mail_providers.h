// The mail providers the account dialog knows by their addresses' domains:
// their IMAP server and how Windcourier logs in there. Outlook.com, Hotmail,
// Live and Microsoft 365 refuse passwords over IMAP and take the browser
// sign-in (XOAUTH2); the others take an app password made on their site.
// An address of another domain (a custom one, also a Microsoft 365 tenant's)
// is the user's own server, set in windcourier.ini.
#pragma once

#include <string>
#include <vector>

struct MailProvider {
  enum class Login { kAppPassword, kBrowserSignIn };
  const char* name;
  const char* imap_address;     // the mail_feed_address for it
  Login login;
  const char* app_password_at;  // kAppPassword: where the user makes one
  const char* also_under;       // another domain whose servers are its own, or ""
  const char* inbox_address;    // its web inbox, the mail_inbox_address for it
};

// Each provider once, in the order the account dialog lists them.
std::vector<const MailProvider*> MailProviders();
// The provider whose server a mail_feed_address names: its IMAP server, or
// a server under its also_under domain (Gmail's web feed); null for another.
const MailProvider* ProviderOfServer(const std::string& address);
// Whether address is one of the providers' web inboxes (the built-in
// mail_inbox_address is Gmail's).
bool IsProviderInbox(const std::string& address);
// The provider of address's domain (case ignored); null for any other.
const MailProvider* ProviderOfAddress(const std::string& address);
