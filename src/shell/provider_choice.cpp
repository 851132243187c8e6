// The provider choice list's rules.
#include "shell/provider_choice.h"

#include <filesystem>
#include <system_error>

#include "feeds/check_failure.h"
#include "feeds/fetch.h"
#include "settings/build_settings.h"
#include "shell/account_dialog.h"

namespace {

constexpr const char* kFeedAddressKey = "mail_feed_address";
constexpr const char* kInboxAddressKey = "mail_inbox_address";

std::string ChosenServerFailedText(SettingStore failure, const std::string& file) {
  if (failure == SettingStore::kUnwritable) return StoreFailedText(file);
  std::error_code error;
  const std::filesystem::path path = std::filesystem::absolute(file, error);
  return "Unable to store the account.\nThe file \"" + (error ? file : path.string()) + "\" could not be read.";
}

}  // namespace

std::vector<std::string> ProviderChoiceItems(const std::string& feed_address) {
  std::vector<std::string> items;
  for (const MailProvider* provider : MailProviders()) items.push_back(provider->name);
  const std::string host = HostNameOf(feed_address);
  items.push_back(ProviderOfServer(feed_address) || host.empty() ? "Other (windcourier.ini)"
                                                                 : "Other: " + host + " (windcourier.ini)");
  return items;
}

int PreselectedProviderChoice(const std::string& feed_address, bool address_set, const std::string& login_name) {
  const MailProvider* provider = address_set ? nullptr : ProviderOfAddress(login_name);
  if (!provider) provider = ProviderOfServer(feed_address);
  const std::vector<const MailProvider*> providers = MailProviders();
  for (size_t i = 0; i < providers.size(); ++i) {
    if (providers[i] == provider) return static_cast<int>(i);
  }
  return static_cast<int>(providers.size());
}

const MailProvider* ProviderOfChoice(int index) {
  const std::vector<const MailProvider*> providers = MailProviders();
  return index >= 0 && index < static_cast<int>(providers.size()) ? providers[static_cast<size_t>(index)] : nullptr;
}

std::string ProviderHintText(const MailProvider* provider) {
  if (!provider) return "The server windcourier.ini sets (mail_feed_address): type its user name and password.";
  if (provider->login == MailProvider::Login::kBrowserSignIn) {
    return std::string(provider->name) + " takes the browser sign-in, not a password: type the address and press \"" +
           kSignInButtonText + "\".";
  }
  return std::string(provider->name) + " takes an app password: make one at " + provider->app_password_at +
         " and type it as the password.";
}

void ShowProviderChoice(platform::WindowHandle dialog, const char* username) {
  const std::string address = MailFeedAddress();
  platform::SetDialogChoiceItems(dialog, kIdProvider, ProviderChoiceItems(address));
  platform::SetDialogChoice(
      dialog, kIdProvider,
      PreselectedProviderChoice(address, IsBuildSettingSet(kFeedAddressKey), MailLoginName(username, address)));
  OnProviderChosen(dialog, true);
}

bool ChosenProviderSignsIn(platform::WindowHandle dialog) {
  const MailProvider* provider = ProviderOfChoice(platform::DialogChoice(dialog, kIdProvider));
  return !provider || provider->login == MailProvider::Login::kBrowserSignIn;
}

void OnProviderChosen(platform::WindowHandle dialog, bool may_sign_in) {
  platform::SetDialogItemText(dialog, kIdProviderHint,
                              ProviderHintText(ProviderOfChoice(platform::DialogChoice(dialog, kIdProvider))).c_str());
  platform::EnableDialogItem(dialog, kIdSignIn, may_sign_in && ChosenProviderSignsIn(dialog));
}

bool StoreChosenServer(platform::WindowHandle dialog) {
  const MailProvider* provider = ProviderOfChoice(platform::DialogChoice(dialog, kIdProvider));
  if (!provider || ProviderOfServer(MailFeedAddress()) == provider) return true;
  SettingLines lines{{kFeedAddressKey, provider->imap_address}};
  // A click on the notification opens the provider's web inbox, unless the
  // user set an inbox of their own.
  const std::string inbox = MailInboxAddress();
  if (inbox != provider->inbox_address && IsProviderInbox(inbox)) lines.emplace_back(kInboxAddressKey, provider->inbox_address);
  std::string failed_file;
  const SettingStore stored = StoreBuildSettings(lines, &failed_file);
  if (stored == SettingStore::kStored) return true;
  platform::ShowMessageBox(dialog, ChosenServerFailedText(stored, failed_file).c_str(), "Windcourier [Error]",
                           platform::MessageIcon::kError);
  return false;
}
