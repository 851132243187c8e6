// The account dialog's provider choice list: the providers the program
// knows and the server windcourier.ini sets, the words on how each logs in,
// and the chosen provider's server stored for the next check.
#pragma once

#include <string>
#include <vector>

#include "feeds/mail_providers.h"
#include "platform/platform.h"

// The list's items: each provider's name, then the other server ("Other
// (windcourier.ini)", naming its host when the address is no provider's).
std::vector<std::string> ProviderChoiceItems(const std::string& feed_address);
// The item chosen at first: the provider of the configured server; when the
// address is the built-in one, the provider of the login name's domain
// first. The last item (the other server) for any other.
int PreselectedProviderChoice(const std::string& feed_address, bool address_set, const std::string& login_name);
// The provider of item index; null for the other server.
const MailProvider* ProviderOfChoice(int index);
// The words under the list: an app password and where to make one, the
// browser sign-in, or the server of windcourier.ini.
std::string ProviderHintText(const MailProvider* provider);

// Init: fills the list for the configured server and the stored user name,
// chooses as PreselectedProviderChoice says and shows its words.
void ShowProviderChoice(platform::WindowHandle dialog, const char* username);
// The user chose: the words follow, and "sign in" is enabled only for a
// provider of the browser sign-in or the other server, and where
// may_sign_in (no check runs).
void OnProviderChosen(platform::WindowHandle dialog, bool may_sign_in);
// Whether "sign in" applies to the chosen item.
bool ChosenProviderSignsIn(platform::WindowHandle dialog);
// OK and "sign in": writes the chosen provider's server as mail_feed_address
// where it differs from the configured one (the other server changes
// nothing), so the next check goes there, and its web inbox as
// mail_inbox_address unless the user set another. A failure is told in a box over
// the dialog; false then, and nothing else is stored.
bool StoreChosenServer(platform::WindowHandle dialog);
