// OpenChannel: Winsock, and Schannel for TLS; see win_channel.h.
#define SECURITY_WIN32
#define SCHANNEL_USE_BLACKLISTS
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <wincrypt.h>
#include <subauth.h>
#include <sspi.h>
#include <schannel.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "input_end.h"
#include "win_channel.h"
#include "windows_text.h"

namespace {

using Clock = ChannelClock;

// Pads to eight hex digits, so 5 becomes 0x00000005. The text takes 11 characters with its
// terminator and fits the 16 reserved.
std::string Hex(unsigned long code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lx", code);
  return text;
}

// Milliseconds left before deadline, at least 0.
long Left(Clock::time_point deadline) {
  // The cast drops fractions of a millisecond, so 0.9 ms left already counts as 0, which the
  // callers take as expired.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<long>(left) : 0;
}

// Waits until socket is readable (or writable); false at the deadline.
bool WaitFor(SOCKET socket, bool write, Clock::time_point deadline) {
  // Taken once for the whole wait. An expired deadline returns before select, even if the socket
  // is ready.
  const long left = Left(deadline);
  if (left == 0) return false;
  fd_set set;
  FD_ZERO(&set);
  FD_SET(socket, &set);
  // Winsock reports a failed non-blocking connect in the except set, not the write set. Without
  // this set a refused connection would sit in select until the deadline.
  fd_set failed;
  FD_ZERO(&failed);
  FD_SET(socket, &failed);
  // 2500 ms becomes 2 s and 500000 µs.
  timeval wait{left / 1000, (left % 1000) * 1000};
  return ::select(0, write ? nullptr : &set, write ? &set : nullptr, &failed, &wait) > 0 && !FD_ISSET(socket, &failed);
}

bool ReadableNow(SOCKET socket) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(socket, &set);
  timeval now{0, 0};
  return ::select(0, &set, nullptr, nullptr, &now) > 0;
}

// Waits until socket is readable; false at the deadline, and when end comes
// first, which then is dropped: the waits after it are for the socket alone.
// The socket's readiness is an event here so that it can be waited on
// together with end's.
bool WaitToRead(SOCKET socket, Clock::time_point deadline, InputEnd*& end) {
  if (end && end->Ended()) {
    end = nullptr;
    return false;
  }
  if (!end || !end->Event()) return WaitFor(socket, false, deadline);
  const WSAEVENT ready = ::WSACreateEvent();
  if (ready == WSA_INVALID_EVENT) return WaitFor(socket, false, deadline);
  ::WSAEventSelect(socket, ready, FD_READ | FD_CLOSE);
  DWORD woke = WAIT_OBJECT_0;
  if (!ReadableNow(socket)) {
    const HANDLE both[2] = {ready, end->Event()};
    woke = ::WaitForMultipleObjects(2, both, FALSE, static_cast<DWORD>(Left(deadline)));
  }
  ::WSAEventSelect(socket, nullptr, 0);
  ::WSACloseEvent(ready);
  if (woke == WAIT_OBJECT_0 + 1) end = nullptr;
  return woke == WAIT_OBJECT_0 && WaitFor(socket, false, deadline);
}

// Tries the resolved addresses in order, all against the same deadline, and returns the first
// socket that connects. The caller owns that socket; those that failed are closed here.
SOCKET Connect(const std::string& host, int port, Clock::time_point deadline, std::string* error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) {
    *error = "cannot resolve " + host;
    return INVALID_SOCKET;
  }
  SOCKET connected = INVALID_SOCKET;
  for (addrinfo* a = found; a && connected == INVALID_SOCKET; a = a->ai_next) {
    SOCKET s = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (s == INVALID_SOCKET) continue;
    // Non-blocking mode lets WaitFor bound the connect. The socket keeps it afterwards, which is
    // why SendAll and ReceiveSome handle WSAEWOULDBLOCK.
    u_long nonblocking = 1;
    ::ioctlsocket(s, FIONBIO, &nonblocking);
    const bool started = ::connect(s, a->ai_addr, static_cast<int>(a->ai_addrlen)) == 0 ||
                         ::WSAGetLastError() == WSAEWOULDBLOCK;
    // A finished wait does not prove the connection was made, so SO_ERROR is read as well; 0 there
    // means connected.
    int failure = 0, size = sizeof failure;
    if (started && WaitFor(s, true, deadline) &&
        ::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&failure), &size) == 0 && failure == 0) {
      connected = s;
    } else {
      ::closesocket(s);
    }
  }
  ::freeaddrinfo(found);
  if (connected == INVALID_SOCKET) *error = "cannot connect to " + host + ":" + std::to_string(port);
  return connected;
}

// Loops because send may take part of the data: if it accepts 4000 of 10000 bytes, the next round
// sends the other 6000. On false some bytes may already be out, so the stream can't be resumed. A
// size of 0 succeeds without touching the socket.
bool SendAll(SOCKET socket, const char* data, size_t size, Clock::time_point deadline) {
  while (size > 0) {
    if (!WaitFor(socket, true, deadline)) return false;
    const int n = ::send(socket, data, static_cast<int>(size), 0);
    if (n <= 0) {
      // Readiness can be gone by the time of the call; this goes back to waiting, still under the
      // deadline.
      if (::WSAGetLastError() == WSAEWOULDBLOCK) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Keeping a close apart from a break lets the plain channel tell a complete stream from a cut one.
enum class Got { kData, kClosed, kBroken };

// Appends what the socket has (waiting for it until the deadline): kClosed
// when the peer closed its side (a FIN), kBroken on an error, a reset, the
// deadline, or end coming first.
Got ReceiveSome(SOCKET socket, std::string* into, Clock::time_point deadline, InputEnd*& end) {
  char chunk[16 * 1024];
  for (;;) {
    if (!WaitToRead(socket, deadline, end)) return Got::kBroken;
    const int n = ::recv(socket, chunk, sizeof chunk, 0);
    if (n > 0) {
      into->append(chunk, static_cast<size_t>(n));
      return Got::kData;
    }
    if (n == 0) return Got::kClosed;
    if (::WSAGetLastError() == WSAEWOULDBLOCK) continue;
    return Got::kBroken;
  }
}

// Winsock in use while one of these lives.
struct Winsock {
  // WSAStartup is counted per process, so each successful start is matched by one cleanup and
  // several of these may overlap.
  bool ready;
  Winsock() {
    WSADATA data;
    ready = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  ~Winsock() {
    if (ready) ::WSACleanup();
  }
};

// A plain TCP connection: the server ends the stream in order with its FIN.
class SocketChannel : public ByteChannel {
 public:
  // Takes ownership of a connected socket; the destructor closes it.
  SocketChannel(SOCKET socket, Clock::time_point deadline) : socket_(socket), deadline_(deadline) {}
  ~SocketChannel() override { ::closesocket(socket_); }

  bool Expired() const override { return Left(deadline_) == 0; }
  bool EndedInOrder() const override { return ended_in_order_; }
  void SetDeadline(Clock::time_point deadline) override { deadline_ = deadline; }
  void AlsoEndWaitsOn(InputEnd* end) override { end_ = end; }
  bool Send(const std::string& bytes) override { return SendAll(socket_, bytes.data(), bytes.size(), deadline_); }
  bool Receive(std::string* bytes) override {
    const Got got = ReceiveSome(socket_, bytes, deadline_, end_);
    ended_in_order_ = got == Got::kClosed;
    return got == Got::kData;
  }

 protected:
  Winsock winsock_;
  SOCKET socket_;
  Clock::time_point deadline_;
  bool ended_in_order_ = false;
  InputEnd* end_ = nullptr;
};

// Credentials for a client that checks the server itself: TLS 1.2 and 1.3
// by the newer structure where the system has it, else the older one.
bool AcquireClientCredentials(CredHandle* credentials, std::string* error) {
  TimeStamp expiry;
  // With manual validation Schannel accepts whatever certificate the server shows, so VerifyServer
  // must run before any data is sent. SCH_CRED_NO_DEFAULT_CREDS keeps Schannel from picking a
  // client certificate by itself.
  const DWORD flags = SCH_CRED_MANUAL_CRED_VALIDATION | SCH_CRED_NO_DEFAULT_CREDS | SCH_USE_STRONG_CRYPTO;
  TLS_PARAMETERS tls{};
  // This structure lists the protocols to turn off, while the older one below lists those to turn
  // on.
  tls.grbitDisabledProtocols = SP_PROT_SSL2_CLIENT | SP_PROT_SSL3_CLIENT | SP_PROT_TLS1_0_CLIENT | SP_PROT_TLS1_1_CLIENT;
  SCH_CREDENTIALS modern{};
  modern.dwVersion = SCH_CREDENTIALS_VERSION;
  modern.dwFlags = flags;
  modern.cTlsParameters = 1;
  modern.pTlsParameters = &tls;
  SECURITY_STATUS status =
      ::AcquireCredentialsHandleW(nullptr, const_cast<wchar_t*>(UNISP_NAME_W), SECPKG_CRED_OUTBOUND, nullptr, &modern,
                                  nullptr, nullptr, credentials, &expiry);
  // Fallbacks for when the newer structure is refused: first TLS 1.2 and 1.3 together, then 1.2
  // alone for systems that reject the 1.3 bit. The check at the top of the loop ends it at the
  // first success, and the error text carries the status of the last attempt.
  for (DWORD protocols : {static_cast<DWORD>(SP_PROT_TLS1_2_CLIENT | SP_PROT_TLS1_3_CLIENT),
                          static_cast<DWORD>(SP_PROT_TLS1_2_CLIENT)}) {
    if (status == SEC_E_OK) break;
    SCHANNEL_CRED older{};
    older.dwVersion = SCHANNEL_CRED_VERSION;
    older.grbitEnabledProtocols = protocols;
    older.dwFlags = flags;
    status = ::AcquireCredentialsHandleW(nullptr, const_cast<wchar_t*>(UNISP_NAME_W), SECPKG_CRED_OUTBOUND, nullptr,
                                         &older, nullptr, nullptr, credentials, &expiry);
  }
  if (status != SEC_E_OK) *error = "no TLS credentials (" + Hex(static_cast<unsigned long>(status)) + ")";
  return status == SEC_E_OK;
}

// The DER encodings of the named curves whose EC keys are strong enough:
// P-256, P-384 and P-521.
bool StrongCurve(const CRYPT_OBJID_BLOB& parameters) {
  static const std::vector<BYTE> kCurves[] = {
      {0x06, 0x08, 0x2a, 0x86, 0x48, 0xce, 0x3d, 0x03, 0x01, 0x07},
      {0x06, 0x05, 0x2b, 0x81, 0x04, 0x00, 0x22},
      {0x06, 0x05, 0x2b, 0x81, 0x04, 0x00, 0x23},
  };
  const std::vector<BYTE> curve(parameters.pbData, parameters.pbData + parameters.cbData);
  return std::find(std::begin(kCurves), std::end(kCurves), curve) != std::end(kCurves);
}

// Signature algorithms whose hash (SHA-1, MD5) no longer holds.
bool WeakSignature(const char* algorithm) {
  static const char* const kWeak[] = {
      szOID_RSA_SHA1RSA, szOID_OIWSEC_sha1RSASign, szOID_ECDSA_SHA1, szOID_X957_SHA1DSA, szOID_OIWSEC_dsaSHA1,
      szOID_RSA_MD5RSA,  szOID_RSA_MD2RSA,
  };
  for (const char* weak : kWeak) {
    if (std::strcmp(algorithm, weak) == 0) return true;
  }
  return false;
}

// The rules the system's chain policy leaves out: every key of the chain
// (the root's too) RSA of 2048 bits or more or EC on a strong curve, and no
// certificate below the root signed with a weak hash. False with the reason
// in error.
bool StrongChain(const CERT_SIMPLE_CHAIN& chain, std::string* error) {
  for (DWORD i = 0; i < chain.cElement; ++i) {
    const CERT_INFO& info = *chain.rgpElement[i]->pCertContext->pCertInfo;
    const std::string place = i == 0 ? "the server's certificate" : "certificate " + std::to_string(i) + " of its chain";
    const CERT_PUBLIC_KEY_INFO& key = info.SubjectPublicKeyInfo;
    const bool ec = std::strcmp(key.Algorithm.pszObjId, szOID_ECC_PUBLIC_KEY) == 0;
    const DWORD bits = ec ? 0 : ::CertGetPublicKeyLength(X509_ASN_ENCODING, const_cast<CERT_PUBLIC_KEY_INFO*>(&key));
    if (ec ? !StrongCurve(key.Algorithm.Parameters) : bits < 2048) {
      *error = place + " has a weak key (" + (ec ? "an EC curve under 256 bits" : std::to_string(bits) + " bits") + ")";
      return false;
    }
    if (i + 1 < chain.cElement && WeakSignature(info.SignatureAlgorithm.pszObjId)) {
      *error = place + " is signed with SHA-1 or MD5 (" + info.SignatureAlgorithm.pszObjId + ")";
      return false;
    }
  }
  return true;
}

// The handshake steps and the shutdown pass the same flags. ISC_REQ_ALLOCATE_MEMORY makes Schannel
// allocate the output tokens, so each has to go back through FreeContextBuffer.
constexpr DWORD kContextFlags = ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT | ISC_REQ_CONFIDENTIALITY |
                                ISC_REQ_ALLOCATE_MEMORY | ISC_REQ_STREAM | ISC_REQ_MANUAL_CRED_VALIDATION;

// The TLS connection: the handshake, the server's check, records both ways
// and close_notify at the end.
class SchannelChannel : public SocketChannel {
 public:
  using SocketChannel::SocketChannel;
  ~SchannelChannel() override {
    // Order matters: Shutdown needs the context, the credentials and the open socket. The base
    // destructor closes the socket after this body.
    if (have_context_) {
      Shutdown();
      ::DeleteSecurityContext(&context_);
    }
    if (have_credentials_) ::FreeCredentialsHandle(&credentials_);
  }

  // kExitWritten once the handshake is done and the server checked; else
  // 4 (TLS refused, certificate not trusted), 7 (deadline) or 1.
  DownloaderExit Open(const std::string& host, std::string* error) {
    // Set before the handshake, which passes it as the target name; VerifyServer later checks the
    // certificate against the same name.
    host_ = Widen(host);
    have_credentials_ = AcquireClientCredentials(&credentials_, error);
    if (!have_credentials_) return kExitFailed;
    // A failed handshake counts as a deadline if the time is used up by now, otherwise as refused.
    if (!Handshake(error)) return Expired() ? kExitDeadline : kExitTlsRefused;
    return VerifyServer(error) ? kExitWritten : kExitTlsRefused;
  }

  bool Send(const std::string& bytes) override {
    size_t done = 0;
    while (done < bytes.size()) {
      // Splits the data into records of at most cbMaximumMessage bytes. If that is 16384, 40000
      // bytes go out as 16384, 16384 and 7232. Handshake must have filled sizes_ before: with a
      // maximum of 0 the loop would never advance.
      const size_t piece = std::min<size_t>(bytes.size() - done, sizes_.cbMaximumMessage);
      // Header, data and trailer lie next to each other because EncryptMessage works in place and
      // the sealed record is then sent as one block.
      std::vector<char> record(sizes_.cbHeader + piece + sizes_.cbTrailer);
      std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(done),
                bytes.begin() + static_cast<std::ptrdiff_t>(done + piece), record.begin() + sizes_.cbHeader);
      SecBuffer buffers[4] = {
          {sizes_.cbHeader, SECBUFFER_STREAM_HEADER, record.data()},
          {static_cast<unsigned long>(piece), SECBUFFER_DATA, record.data() + sizes_.cbHeader},
          {sizes_.cbTrailer, SECBUFFER_STREAM_TRAILER, record.data() + sizes_.cbHeader + piece},
          {0, SECBUFFER_EMPTY, nullptr},
      };
      SecBufferDesc message{SECBUFFER_VERSION, 4, buffers};
      const bool sealed = ::EncryptMessage(&context_, 0, &message, 0) == SEC_E_OK;
      // Added up after sealing, since EncryptMessage may set a trailer shorter than the cbTrailer
      // bytes reserved for it.
      const size_t size = buffers[0].cbBuffer + buffers[1].cbBuffer + buffers[2].cbBuffer;
      // The buffer started out holding plaintext, and may still hold it if sealing failed, so it
      // is wiped before either outcome returns.
      const bool sent = sealed && SendAll(socket_, record.data(), size, deadline_);
      ::SecureZeroMemory(record.data(), record.size());
      if (!sent) return false;
      done += piece;
    }
    return true;
  }

  // The server's close_notify ends the stream in order; a TCP close
  // without it, a broken record or an error does not.
  bool Receive(std::string* bytes) override {
    if (ended_in_order_) return false;
    for (;;) {
      if (!incoming_.empty()) {
        // The record's content type: 21 is an alert (visible before TLS 1.3).
        const bool alert = static_cast<unsigned char>(incoming_[0]) == 21;
        SecBuffer buffers[4] = {
            {static_cast<unsigned long>(incoming_.size()), SECBUFFER_DATA, &incoming_[0]},
            {0, SECBUFFER_EMPTY, nullptr},
            {0, SECBUFFER_EMPTY, nullptr},
            {0, SECBUFFER_EMPTY, nullptr},
        };
        SecBufferDesc message{SECBUFFER_VERSION, 4, buffers};
        const SECURITY_STATUS status = ::DecryptMessage(&context_, &message, 0, nullptr);
        if (status == SEC_I_CONTEXT_EXPIRED) {
          ended_in_order_ = true;
          return false;
        }
        if (status == SEC_E_OK || status == SEC_I_RENEGOTIATE) {
          size_t got = 0;
          std::string extra;
          for (const SecBuffer& b : buffers) {
            if (b.BufferType == SECBUFFER_DATA && b.cbBuffer > 0) {
              bytes->append(static_cast<const char*>(b.pvBuffer), b.cbBuffer);
              got += b.cbBuffer;
            } else if (b.BufferType == SECBUFFER_EXTRA && b.cbBuffer > 0) {
              extra.assign(incoming_.data() + incoming_.size() - b.cbBuffer, b.cbBuffer);
            }
          }
          incoming_ = extra;
          // TLS 1.3 sends handshake messages (session tickets) after the
          // handshake; Schannel wants them passed back to the context.
          if (status == SEC_I_RENEGOTIATE && !Renegotiate()) return false;
          if (got > 0) return true;
          // Schannel reports close_notify as SEC_I_CONTEXT_EXPIRED; Wine's
          // as an alert record read without error and without data. Once
          // the handshake is done a server sends an alert only to close or
          // to fail the connection, and a fatal alert fails the record.
          if (status == SEC_E_OK && alert) {
            ended_in_order_ = true;
            return false;
          }
          continue;
        }
        if (status != SEC_E_INCOMPLETE_MESSAGE) return false;  // a broken record
      }
      if (ReceiveSome(socket_, &incoming_, deadline_, end_) != Got::kData) return false;
    }
  }

 private:
  // Sends the token and frees it whether or not the send worked. Having nothing to send counts as
  // success.
  bool SendToken(SecBuffer* token) {
    bool sent = true;
    if (token->cbBuffer > 0 && token->pvBuffer) {
      sent = SendAll(socket_, static_cast<const char*>(token->pvBuffer), token->cbBuffer, deadline_);
    }
    if (token->pvBuffer) ::FreeContextBuffer(token->pvBuffer);
    token->pvBuffer = nullptr;
    token->cbBuffer = 0;
    return sent;
  }

  // One step of the handshake with what has arrived; keeps what Schannel
  // did not use.
  SECURITY_STATUS Step(bool first) {
    // Schannel turns the empty second entry into SECBUFFER_EXTRA when it leaves input unused.
    SecBuffer in[2] = {
        {static_cast<unsigned long>(incoming_.size()), SECBUFFER_TOKEN, incoming_.empty() ? nullptr : &incoming_[0]},
        {0, SECBUFFER_EMPTY, nullptr},
    };
    SecBufferDesc input{SECBUFFER_VERSION, 2, in};
    SecBuffer out[1] = {{0, SECBUFFER_TOKEN, nullptr}};
    SecBufferDesc output{SECBUFFER_VERSION, 1, out};
    unsigned long granted = 0;
    // The first step has no context and no input and fills context_; later steps pass that context
    // back with the server's bytes.
    const SECURITY_STATUS status = ::InitializeSecurityContextW(
        &credentials_, first ? nullptr : &context_, const_cast<wchar_t*>(host_.c_str()), kContextFlags, 0, 0,
        first ? nullptr : &input, 0, first ? &context_ : nullptr, &output, &granted, nullptr);
    // Recorded so that the destructor deletes a context only if one was created.
    if (first && (status == SEC_I_CONTINUE_NEEDED || status == SEC_E_OK)) have_context_ = true;
    // Returns with incoming_ untouched, so the caller can append more bytes and repeat the step
    // with the whole message.
    if (status == SEC_E_INCOMPLETE_MESSAGE) {
      if (out[0].pvBuffer) ::FreeContextBuffer(out[0].pvBuffer);
      return status;
    }
    // If a step that went well can't send its token, it becomes SEC_E_INTERNAL_ERROR, which ends
    // the handshake loop. A failed step keeps its own status for the error text, whatever happens
    // to its alert.
    if (status == SEC_I_CONTINUE_NEEDED || status == SEC_E_OK || (FAILED(status) && out[0].cbBuffer > 0)) {
      // A failing step may still carry an alert for the server.
      if (!SendToken(&out[0]) && !FAILED(status)) return SEC_E_INTERNAL_ERROR;
    } else if (out[0].pvBuffer) {
      ::FreeContextBuffer(out[0].pvBuffer);
    }
    if (!first) {
      // With 900 bytes given and 200 extra, the last 200 stay for the next step or for Receive.
      // Used bytes must go, or the next step would feed them to Schannel twice.
      if (in[1].BufferType == SECBUFFER_EXTRA && in[1].cbBuffer > 0) {
        incoming_ = incoming_.substr(incoming_.size() - in[1].cbBuffer);
      } else if (status != SEC_E_INCOMPLETE_MESSAGE) {
        incoming_.clear();
      }
    }
    return status;
  }

  bool Handshake(std::string* error) {
    SECURITY_STATUS status = Step(true);
    while (status == SEC_I_CONTINUE_NEEDED || status == SEC_E_INCOMPLETE_MESSAGE) {
      if (incoming_.empty() || status == SEC_E_INCOMPLETE_MESSAGE) {
        if (ReceiveSome(socket_, &incoming_, deadline_, end_) != Got::kData) {
          *error = "the TLS handshake did not complete (closed or no answer in time)";
          return false;
        }
      }
      status = Step(false);
    }
    if (status != SEC_E_OK) {
      *error = "TLS handshake failed (" + Hex(static_cast<unsigned long>(status)) + ")";
      return false;
    }
    if (::QueryContextAttributesW(&context_, SECPKG_ATTR_STREAM_SIZES, &sizes_) != SEC_E_OK) {
      *error = "TLS record sizes unknown";
      return false;
    }
    return true;
  }

  // Post-handshake messages only; a real renegotiation is refused.
  bool Renegotiate() {
    SECURITY_STATUS status = Step(false);
    while (status == SEC_E_INCOMPLETE_MESSAGE) {
      if (ReceiveSome(socket_, &incoming_, deadline_, end_) != Got::kData) return false;
      status = Step(false);
    }
    return status == SEC_E_OK;
  }

  bool VerifyServer(std::string* error) {
    PCCERT_CONTEXT certificate = nullptr;
    if (::QueryContextAttributesW(&context_, SECPKG_ATTR_REMOTE_CERT_CONTEXT, &certificate) != SEC_E_OK ||
        !certificate) {
      *error = "the server sent no certificate";
      return false;
    }
    LPSTR server_auth = const_cast<LPSTR>(szOID_PKIX_KP_SERVER_AUTH);
    CERT_CHAIN_PARA chain_para{};
    chain_para.cbSize = sizeof chain_para;
    chain_para.RequestedUsage.dwType = USAGE_MATCH_TYPE_AND;
    chain_para.RequestedUsage.Usage.cUsageIdentifier = 1;
    chain_para.RequestedUsage.Usage.rgpszUsageIdentifier = &server_auth;
    PCCERT_CHAIN_CONTEXT chain = nullptr;
    bool trusted = ::CertGetCertificateChain(nullptr, certificate, nullptr, certificate->hCertStore, &chain_para, 0,
                                             nullptr, &chain) != FALSE;
    if (!trusted) {
      *error = "cannot build the certificate chain (" + Hex(::GetLastError()) + ")";
    } else if (chain->TrustStatus.dwErrorStatus != CERT_TRUST_NO_ERROR) {
      *error = "the server's certificate is not trusted (trust status " + Hex(chain->TrustStatus.dwErrorStatus) + ")";
      trusted = false;
    } else if (!StrongChain(*chain->rgpChain[0], error)) {
      trusted = false;
    } else {
      HTTPSPolicyCallbackData ssl{};
      ssl.cbStruct = sizeof ssl;
      ssl.dwAuthType = AUTHTYPE_SERVER;
      ssl.pwszServerName = const_cast<wchar_t*>(host_.c_str());
      CERT_CHAIN_POLICY_PARA policy{};
      policy.cbSize = sizeof policy;
      policy.pvExtraPolicyPara = &ssl;
      CERT_CHAIN_POLICY_STATUS status{};
      status.cbSize = sizeof status;
      if (!::CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain, &policy, &status) || status.dwError != 0) {
        *error = "the server's certificate does not pass the SSL policy for this host (" + Hex(status.dwError) + ")";
        trusted = false;
      }
    }
    if (chain) ::CertFreeCertificateChain(chain);
    ::CertFreeCertificateContext(certificate);
    return trusted;
  }

  // Sends close_notify, so the server sees an orderly end.
  void Shutdown() {
    // Takes two steps: the control token tells the context to close, then one more
    // InitializeSecurityContextW call produces the close_notify bytes. Sending them is best effort
    // and still bound by the deadline, so a destructor can't hang on it.
    DWORD type = SCHANNEL_SHUTDOWN;
    SecBuffer token{sizeof type, SECBUFFER_TOKEN, &type};
    SecBufferDesc control{SECBUFFER_VERSION, 1, &token};
    if (::ApplyControlToken(&context_, &control) != SEC_E_OK) return;
    SecBuffer out{0, SECBUFFER_TOKEN, nullptr};
    SecBufferDesc output{SECBUFFER_VERSION, 1, &out};
    unsigned long granted = 0;
    const SECURITY_STATUS status =
        ::InitializeSecurityContextW(&credentials_, &context_, const_cast<wchar_t*>(host_.c_str()), kContextFlags, 0, 0,
                                     nullptr, 0, nullptr, &output, &granted, nullptr);
    if (status == SEC_E_OK || status == SEC_I_CONTINUE_NEEDED) {
      SendToken(&out);
    } else if (out.pvBuffer) {
      ::FreeContextBuffer(out.pvBuffer);
    }
  }

  std::wstring host_;
  CredHandle credentials_{};
  CtxtHandle context_{};
  // Show which handles are live, so the destructor can clean up after an Open that stopped at any
  // stage.
  bool have_credentials_ = false, have_context_ = false;
  SecPkgContext_StreamSizes sizes_{};
  std::string incoming_;  // encrypted bytes not yet used
};

}  // namespace

std::unique_ptr<ByteChannel> OpenChannel(const std::string& host, int port, bool tls, ChannelClock::time_point deadline,
                                         DownloaderExit* failure, std::string* error) {
  // Covers resolving and connecting. The channel starts Winsock for itself before this one ends,
  // so the count never drops to zero in between.
  Winsock winsock;
  if (!winsock.ready) {
    *error = "Winsock did not start";
    *failure = kExitFailed;
    return nullptr;
  }
  const SOCKET socket = Connect(host, port, deadline, error);
  if (socket == INVALID_SOCKET) {
    *failure = Left(deadline) == 0 ? kExitDeadline : kExitNoConnection;
    return nullptr;
  }
  // A plain connection leaves *failure unwritten; the returned pointer tells success.
  if (!tls) return std::make_unique<SocketChannel>(socket, deadline);
  // From here the channel owns the socket, so returning null below also closes it, after a
  // close_notify if a context exists.
  auto channel = std::make_unique<SchannelChannel>(socket, deadline);
  *failure = channel->Open(host, error);
  if (*failure != kExitWritten) return nullptr;
  return channel;
}
