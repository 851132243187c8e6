#!/usr/bin/env python3
"""Loopback HTTPS server for the downloader's tests.

    https_server.py CERT KEY USER PASSWORD [USER PASSWORD ...]

Binds 127.0.0.1 on a free port, writes the port to the file "port" in its
working directory, and serves:
  /mail/feed/atom        "docs/atom", only with basic auth of one USER:PASSWORD
                         pair, taken as the bytes given (else 401)
  /chat/rss/site.php     "docs/site.php"
  /hang/...              never answers
  /big/atom              a document of 5 MiB
  /hostile/CASE/...      a response made by hand, one of HOSTILE below
  anything else          404
"""
import base64
import http.server
import os
import socket
import ssl
import sys
import time

# A whole document: every cut below looks complete to a reader of the XML.
DOC = b"<feed><fullcount>1</fullcount></feed>\n"
COUNT5 = b"<feed><fullcount>5</fullcount></feed>\n"

# Hand-made responses: (status line and headers, body, how the connection
# ends). "notify" closes TLS with close_notify, so only the HTTP framing can
# tell a cut; "abrupt" drops the connection without it.
HOSTILE = {
    # Framing that lies: each must be refused.
    "short-length": (b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n" % (len(DOC) + 40), DOC, "notify"),
    "cut-in-chunk": (b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n",
                     b"%x\r\n" % (len(DOC) + 40) + DOC, "notify"),
    "no-last-chunk": (b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n", b"%x\r\n" % len(DOC) + DOC + b"\r\n",
                      "notify"),
    "close-without-notify": (b"HTTP/1.0 200 OK\r\n", DOC, "abrupt"),
    # Lengths that are no single number, and one that cannot fit 64 bits.
    "length-two-numbers": (b"HTTP/1.1 200 OK\r\nContent-Length: 3 9\r\n", DOC, "notify"),
    "length-hex": (b"HTTP/1.1 200 OK\r\nContent-Length: 0x%x\r\n" % len(DOC), DOC, "notify"),
    "length-empty": (b"HTTP/1.1 200 OK\r\nContent-Length:\r\n", DOC, "notify"),
    "lengths-disagree": (b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\nContent-Length: 3\r\n" % len(DOC), DOC,
                         "notify"),
    "chunk-past-64-bits": (b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n",
                           b"1%016x\r\n" % len(DOC) + DOC + b"\r\n0\r\n\r\n", "notify"),
    # Statuses other than 200, with a body that would parse.
    "status-203": (b"HTTP/1.1 203 Non-Authoritative Information\r\nContent-Length: %d\r\n" % len(COUNT5), COUNT5,
                   "notify"),
    "status-204": (b"HTTP/1.1 204 No Content\r\n", b"", "notify"),
    "status-206": (b"HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-%d/100\r\nContent-Length: %d\r\n"
                   % (len(COUNT5) - 1, len(COUNT5)), COUNT5, "notify"),
    "status-302": (b"HTTP/1.1 302 Found\r\nLocation: /mail/feed/atom\r\nContent-Length: %d\r\n" % len(COUNT5),
                   COUNT5, "notify"),
    "status-304": (b"HTTP/1.1 304 Not Modified\r\n", b"", "notify"),
    # Sound framing, each accepted.
    "chunked": (b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n",
                b"%x\r\n" % 10 + DOC[:10] + b"\r\n%x\r\n" % (len(DOC) - 10) + DOC[10:] + b"\r\n0\r\n\r\n", "notify"),
    "close-with-notify": (b"HTTP/1.0 200 OK\r\n", DOC, "notify"),
    "lengths-agree": (b"HTTP/1.1 200 OK\r\nContent-Length: %d, %d\r\nContent-Length: 000%d\r\n"
                      % (len(DOC), len(DOC), len(DOC)), DOC, "notify"),
    "chunk-zero-padded": (b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n",
                          b"%010x\r\n" % len(DOC) + DOC + b"\r\n0\r\n\r\n", "notify"),
}


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def send_body(self, status, body):
        self.send_response(status)
        self.send_header("Content-Type", "application/xml")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def send_hostile(self, case):
        head, body, ending = HOSTILE[case]
        self.close_connection = True
        self.wfile.write(head + b"Content-Type: application/xml\r\nConnection: close\r\n\r\n" + body)
        self.wfile.flush()
        if ending == "abrupt":
            self.connection.shutdown(socket.SHUT_RDWR)
            return
        self.connection.settimeout(5)
        try:
            self.connection.unwrap()
        except (OSError, ValueError):
            pass

    def do_GET(self):
        parts = self.path.split("/")
        if len(parts) >= 4 and parts[1] == "hostile" and parts[2] in HOSTILE:
            self.send_hostile(parts[2])
            return
        if self.path.startswith("/hang/"):
            time.sleep(3600)
            return
        if self.path == "/big/atom":
            self.send_body(200, b"<fullcount>1</fullcount>" + b" " * (5 * 1024 * 1024))
            return
        if self.path == "/mail/feed/atom":
            accepted = {"Basic " + base64.b64encode(pair).decode() for pair in self.server.credentials}
            if self.headers.get("Authorization") not in accepted:
                self.send_response(401)
                self.send_header("WWW-Authenticate", 'Basic realm="mail"')
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            self.send_file("docs/atom")
            return
        if self.path == "/chat/rss/site.php":
            self.send_file("docs/site.php")
            return
        self.send_body(404, b"not found")

    def send_file(self, name):
        try:
            with open(name, "rb") as f:
                self.send_body(200, f.read())
        except OSError:
            self.send_body(404, b"not found")


def main():
    cert, key = sys.argv[1:3]
    # The bytes of the command line, whatever the locale says about them.
    words = [os.fsencode(word) for word in sys.argv[3:]]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.credentials = [user + b":" + password for user, password in zip(words[0::2], words[1::2])]
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    with open("port.tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.rename("port.tmp", "port")
    server.serve_forever()


if __name__ == "__main__":
    main()
