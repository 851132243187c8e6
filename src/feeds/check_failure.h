// Why a check found no count, told in the user's words by the tray icon's
// tip and by the account dialog's verify.
#pragma once

#include <string>

enum class CheckCause {
  kNone,                   // the check found its count
  kNoAccount,              // no mail account is set: nothing was asked
  kLoginRefused,           // the server refused the user name or password
  kUnsendableLogin,        // the user name or password holds a line break
  kPasswordUnreadable,     // the stored password cannot be unsealed
  kSignInNeeded,           // the browser sign-in was refused (revoked, expired): the user must sign in again
  kAccountForAnotherHost,  // the stored account belongs to another server (subject: the configured one)
  kCertificateNotTrusted,  // subject: the host
  kUnreachable,            // subject: the host
  kNoAnswerInTime,         // subject: the host
  kDownloaderMissing,      // subject: the downloader's path
  kProxy,                  // the proxy could not be reached or refused the request
  kFolderNotWritable,      // subject: the folder the result goes to
  kUnusableAddress,        // subject: the configured address
  kBadAnswer,              // subject: the host; the answer held no count
};

struct CheckFailure {
  CheckCause cause = CheckCause::kNone;
  std::string subject;  // what the cause names, as its comment says
};

// The cause a downloader's exit status (downloader/exit_codes.h) tells, for a
// fetch from host; kNone for a written result.
CheckFailure FailureOfDownloaderExit(int exit_status, const std::string& host);

// The cause in a few words, without a capital or a full stop ("wrong user
// name or password", "the certificate of imap.example.org is not trusted").
std::string CheckFailureText(const CheckFailure& failure);

// The host an address names, without its port ("imap.example.org"); the
// address itself when it names none.
std::string HostNameOf(const std::string& address);
