// The class (downloader/exit_codes.h) of a failed libcurl transfer, shared
// by the downloader's HTTP and IMAP fetches on Linux; defined in
// http_fetch.cpp.
#pragma once

#include <curl/curl.h>

#include "downloader/exit_codes.h"

// status is the HTTP answer's, 0 before one (and for IMAP).
DownloaderExit CurlFailureClass(CURLcode code, long status);
