// The answers https_server.py makes by hand under /hostile/CASE/..., each
// with the exit status both downloaders must end with: every answer whose
// end the transport cannot vouch for (a body shorter than its
// Content-Length, a chunk cut short, chunks without the last one, a body
// without length closed without TLS close_notify), whose length is no
// single number or whose status is not 200 leaves no file, though each body
// reads as a good feed; sound framings arrive whole as kHostileDocument.
#pragma once

#include "downloader/exit_codes.h"

struct HostileAnswer {
  const char* answer;
  int status;
};

constexpr HostileAnswer kHostileAnswers[] = {
    {"short-length", kExitTooLargeOrCut},  {"cut-in-chunk", kExitTooLargeOrCut},
    {"no-last-chunk", kExitTooLargeOrCut}, {"close-without-notify", kExitTooLargeOrCut},
    {"status-203", kExitHttpStatus},       {"status-204", kExitHttpStatus},
    {"status-206", kExitHttpStatus},       {"status-302", kExitHttpStatus},
    {"status-304", kExitHttpStatus},       {"chunked", kExitWritten},
    {"close-with-notify", kExitWritten},
    // A Content-Length is one number, or agreeing repeats of it; a chunk
    // size may have leading zeros but must fit.
    {"length-two-numbers", kExitFailed},   {"length-hex", kExitFailed},
    {"length-empty", kExitFailed},         {"lengths-disagree", kExitFailed},
    {"chunk-past-64-bits", kExitTooLargeOrCut},
    {"lengths-agree", kExitWritten},       {"chunk-zero-padded", kExitWritten},
};

constexpr const char* kHostileDocument = "<feed><fullcount>1</fullcount></feed>\n";
