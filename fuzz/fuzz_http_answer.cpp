// The Windows downloader's HTTP framing on arbitrary answers, and its
// address reader on the same bytes. The first byte picks how the answer
// arrives (how many bytes at a time) and how the stream ends. Whatever the
// bytes, a written document is within the cap and a request line never
// breaks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "http_protocol.h"
#include "scripted_channel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string answer(reinterpret_cast<const char*>(data + 1), size - 1);
  ScriptedChannel channel("", {answer}, 1 + (data[0] >> 2));
  channel.ending = static_cast<ScriptedChannel::Ending>(data[0] % 3);
  std::string body, error;
  const DownloaderExit status = RunHttpGet(&channel, "GET / HTTP/1.1\r\n\r\n", &body, &error);
  if (status == kExitWritten ? body.size() > static_cast<size_t>(kMaxDocumentBytes) : !body.empty()) std::abort();

  HttpServer server;
  if (ParseHttpAddress(answer, &server, &error)) {
    const std::string request = HttpGetRequest(server, Credentials());
    if (request.find("\r\n") != request.find(" HTTP/1.1\r\n") + 9) std::abort();
    for (char c : server.target) {
      if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f) std::abort();
    }
  }
  return 0;
}
