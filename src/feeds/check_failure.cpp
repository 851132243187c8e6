// The downloader's exit classes as causes, and the causes in words.
#include "feeds/check_failure.h"

#include "downloader/exit_codes.h"
#include "settings/security_data.h"

// Turns a downloader's exit status into a cause with the name it concerns, and the cause into
// words for the user. FailureOfDownloaderExit picks the cause and puts in the host where the words
// name one; CheckFailureText later sets that subject into its sentence. The folder and the feed
// address are not known here, so kFolderNotWritable and kUnusableAddress come back with an empty
// subject for the caller to fill. HostNameOf makes the host for such a subject from a feed
// address.
CheckFailure FailureOfDownloaderExit(int exit_status, const std::string& host) {
  switch (exit_status) {
    case kExitWritten: return {};
    case kExitLoginRefused: return {CheckCause::kLoginRefused, std::string()};
    case kExitUnsendableLogin: return {CheckCause::kUnsendableLogin, std::string()};
    case kExitTlsRefused: return {CheckCause::kCertificateNotTrusted, host};
    case kExitNoConnection: return {CheckCause::kUnreachable, host};
    case kExitDeadline: return {CheckCause::kNoAnswerInTime, host};
    case kExitProxy: return {CheckCause::kProxy, std::string()};
    case kExitNotWritable: return {CheckCause::kFolderNotWritable, std::string()};
    case kExitUsage:
    case kExitBadResultName: return {CheckCause::kUnusableAddress, std::string()};
    default:  // an HTTP status, a cut or oversized answer, a mailbox error, any other
      return {CheckCause::kBadAnswer, host};
  }
}

std::string CheckFailureText(const CheckFailure& failure) {
  // Used unchecked: an empty subject leaves a gap in the sentence.
  const std::string& s = failure.subject;
  switch (failure.cause) {
    case CheckCause::kNone: return std::string();
    case CheckCause::kNoAccount: return "no mail account set";
    case CheckCause::kLoginRefused: return "wrong user name or password";
    case CheckCause::kUnsendableLogin: return "the user name or password holds a line break";
    case CheckCause::kPasswordUnreadable: return "the stored password cannot be read: enter it again";
    case CheckCause::kSignInNeeded: return "the sign-in has run out: sign in again with the browser";
    case CheckCause::kAccountForAnotherHost: return "the account is not confirmed for " + s;
    case CheckCause::kCertificateNotTrusted: return "the certificate of " + s + " is not trusted";
    case CheckCause::kUnreachable: return s + " cannot be reached";
    case CheckCause::kNoAnswerInTime: return "no answer from " + s + " in time";
    case CheckCause::kDownloaderMissing: return "the downloader " + s + " is missing";
    case CheckCause::kProxy: return "a proxy error";
    case CheckCause::kFolderNotWritable: return "the folder " + s + " cannot be written";
    case CheckCause::kUnusableAddress: return "the feed address " + s + " cannot be used";
    case CheckCause::kBadAnswer: return s + " gave no unread count";
  }
  // Reached only by a value outside the enum. The switch has no default, so a compiler that checks
  // enum switches can point out a new cause without words.
  return std::string();
}

std::string HostNameOf(const std::string& address) {
  const std::string server = CredentialHostOf(address);
  if (server.empty()) return address;
  // The last colon is the one to test, as an IPv6 address has colons of its own: "[::1]:993" gives
  // "[::1]", while "[::1]" stays whole.
  const size_t colon = server.rfind(':');
  // The port follows the last ':' unless it is inside an IPv6 address's brackets.
  if (colon == std::string::npos || server.find(']', colon) != std::string::npos) return server;
  return server.substr(0, colon);
}
