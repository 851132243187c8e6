// Why something failed: the feeds and the shell report each failure the user
// is not told about in detail (a downloader that is missing or had to be
// ended, a document without its number, a file that could not be removed or
// saved) as one line of text through a sink. By default the sink discards
// them; the program installs one that writes its log file when asked to
// (shell/log_file.h). A report never holds a password, a user name, a feed
// document or a message subject: name what failed, not what it carried.
#pragma once

// Receives one report, without a line end; called from any thread, one call
// at a time.
using DiagnosticSink = void (*)(const char* line);

// Installs sink; null discards every report (the default).
void SetDiagnosticSink(DiagnosticSink sink);

// Reports one event, printf-style, cut to 511 characters. The text starts with
// its context in brackets, e.g. Diagnose("[mail] downloader ended after %u ms", ms).
void Diagnose(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
