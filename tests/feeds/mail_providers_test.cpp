// The provider table: which addresses take the browser sign-in, which an app
// password, and which are the user's own server.
#include "feeds/mail_providers.h"

#include <gtest/gtest.h>

#include <string>

TEST(MailProvidersTest, AnAddressFindsItsProviderByItsDomain) {
  using Login = MailProvider::Login;
  const struct Case {
    const char* address;
    const char* imap;  // null: no provider
    Login login;
  } cases[] = {
      {"alice@outlook.com", "imaps://outlook.office365.com/", Login::kBrowserSignIn},
      {"Alice@Hotmail.COM", "imaps://outlook.office365.com/", Login::kBrowserSignIn},
      {"a@live.com", "imaps://outlook.office365.com/", Login::kBrowserSignIn},
      {"a@msn.com", "imaps://outlook.office365.com/", Login::kBrowserSignIn},
      {"a@gmail.com", "imaps://imap.gmail.com/", Login::kAppPassword},
      {"a@googlemail.com", "imaps://imap.gmail.com/", Login::kAppPassword},
      {"a@yahoo.com", "imaps://imap.mail.yahoo.com/", Login::kAppPassword},
      {"a@icloud.com", "imaps://imap.mail.me.com/", Login::kAppPassword},
      {"a@me.com", "imaps://imap.mail.me.com/", Login::kAppPassword},
      {"a@fastmail.com", "imaps://imap.fastmail.com/", Login::kAppPassword},
      // A custom domain (a Microsoft 365 tenant's too), a look-alike, no domain.
      {"a@contoso.com", nullptr, Login::kAppPassword},
      {"a@outlook.com.evil.test", nullptr, Login::kAppPassword},
      {"a@mail.outlook.com", nullptr, Login::kAppPassword},
      {"alice", nullptr, Login::kAppPassword},
      {"", nullptr, Login::kAppPassword},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    const MailProvider* provider = ProviderOfAddress(c.address);
    if (!c.imap) {
      EXPECT_EQ(provider, nullptr);
      continue;
    }
    ASSERT_NE(provider, nullptr);
    EXPECT_STREQ(provider->imap_address, c.imap);
    EXPECT_EQ(provider->login, c.login);
    EXPECT_EQ(*provider->app_password_at == '\0', c.login == Login::kBrowserSignIn);
  }
}
