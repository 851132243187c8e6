// Where http.dll puts a document: the program removes the file before a
// fetch and reads it after, so both sides name it by these rules.
#pragma once

#include <string>

// The result file name for address: the part of its path after the last '/',
// without query or fragment. It must be a plain file name on every system
// the downloader runs on: empty when there is no name, when it is "." or
// "..", holds a character Windows does not allow in a name (\ / : * ? " < >
// | or a control character), ends in a dot or a space (Windows would drop
// them), or names a device (CON, PRN, AUX, NUL, COM0-9, LPT0-9, CONIN$,
// CONOUT$, with or without an extension, in any case).
std::string ResultFileName(const std::string& address);

// True when address names an IMAP server: scheme "imap" or "imaps", any case.
bool IsImapAddress(const std::string& address);
// Where the downloader leaves what it got from address: "atom" for an IMAP
// server (the mail feed's document, made from the server's unread count),
// else ResultFileName(address).
std::string DownloadResultFile(const std::string& address);

// The file the downloader writes a document into before it moves it over
// result_file, so that a reader never sees half of it: "<result_file>.part".
// A downloader ended mid-fetch leaves it behind for the program to remove.
std::string PartFileName(const std::string& result_file);
