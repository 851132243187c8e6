// How http.dll ends: its exit status names the class of a failure, so the
// program that runs it (its output goes nowhere) can say why a fetch gave no
// document. Every build of the downloader exits with these, and the program
// reads them with the same header. The codes are a contract: never renumber.
#pragma once

enum DownloaderExit : int {
  kExitWritten = 0,         // the result file was written
  kExitFailed = 1,          // a failure outside the classes below
  kExitUsage = 2,           // bad command line or standard input, or a request refused as unsafe
  kExitNoConnection = 3,    // name not resolved, nothing listening, connection lost before an answer
  kExitTlsRefused = 4,      // TLS handshake failed or the server's certificate is not trusted
  kExitHttpStatus = 5,      // the server answered with a status other than 200
  kExitTooLargeOrCut = 6,   // the document is over the size cap, or ended before it was whole
  kExitDeadline = 7,        // the downloader's own time budget ran out
  kExitNotWritable = 8,     // the result file could not be written
  kExitBadResultName = 9,   // the address names no plain result file name
  kExitLoginRefused = 10,   // the mail server refused the login
  kExitMailboxError = 11,   // the mail server answered NO or BAD to a mailbox command
  kExitUnsendableLogin = 12,  // the user name or password holds a line break the login cannot carry
  kExitProxy = 13,            // the proxy could not be reached or refused the request
};

// The class of exit_status in a few words ("TLS refused or certificate not
// trusted"); null for 0 and for a status no downloader gives.
inline const char* DownloaderExitText(int exit_status) {
  switch (exit_status) {
    case kExitFailed: return "failed";
    case kExitUsage: return "bad usage or an unsafe request refused";
    case kExitNoConnection: return "no connection";
    case kExitTlsRefused: return "TLS refused or certificate not trusted";
    case kExitHttpStatus: return "HTTP status other than 200";
    case kExitTooLargeOrCut: return "document too large or cut short";
    case kExitDeadline: return "gave up at its own deadline";
    case kExitNotWritable: return "result file not writable";
    case kExitBadResultName: return "the address names no plain result file";
    case kExitLoginRefused: return "login refused";
    case kExitMailboxError: return "the mail server said NO or BAD";
    case kExitUnsendableLogin: return "the user name or password holds a line break the mail login cannot carry";
    case kExitProxy: return "proxy unreachable or refused the request";
    default: return nullptr;
  }
}
