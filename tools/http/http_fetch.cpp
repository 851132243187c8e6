// libcurl easy transfer into "<result>.part", then rename over result.
#include "http_fetch.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct Sink {
  FILE* file;
  long written;
};

size_t WriteChunk(char* data, size_t size, size_t count, void* user) {
  Sink* sink = static_cast<Sink*>(user);
  const size_t bytes = size * count;
  if (sink->written + static_cast<long>(bytes) > kMaxDocumentBytes) return 0;  // aborts the transfer
  if (std::fwrite(data, 1, bytes, sink->file) != bytes) return 0;
  sink->written += static_cast<long>(bytes);
  return bytes;
}

bool IsHttps(const std::string& address) { return address.compare(0, 8, "https://") == 0; }

}  // namespace

bool FetchToFile(const std::string& address, const std::string& result, const Credentials& credentials,
                 std::string* error) {
  if (credentials.present && !IsHttps(address)) {
    *error = "credentials are sent over HTTPS only";
    return false;
  }
  const std::string partial = result + ".part";
  Sink sink{std::fopen(partial.c_str(), "wb"), 0};
  if (!sink.file) {
    *error = "cannot write " + partial;
    return false;
  }
  CURL* curl = curl_easy_init();
  CURLcode code = CURLE_FAILED_INIT;
  if (curl) {
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE, kMaxDocumentBytes);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteChunk);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    if (const char* bundle = std::getenv("CURL_CA_BUNDLE")) curl_easy_setopt(curl, CURLOPT_CAINFO, bundle);
    if (credentials.present) {
      curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
      curl_easy_setopt(curl, CURLOPT_USERNAME, credentials.username.c_str());
      curl_easy_setopt(curl, CURLOPT_PASSWORD, credentials.password.c_str());
    }
    code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
  }
  const bool closed = std::fclose(sink.file) == 0;
  if (code != CURLE_OK || !closed) {
    *error = code != CURLE_OK ? curl_easy_strerror(code) : "cannot write " + partial;
    std::remove(partial.c_str());
    return false;
  }
  if (std::rename(partial.c_str(), result.c_str()) != 0) {
    *error = "cannot rename " + partial;
    std::remove(partial.c_str());
    return false;
  }
  return true;
}
