#!/usr/bin/env python3
"""Loopback HTTPS server for the downloader's tests.

    https_server.py CERT KEY USER PASSWORD

Binds 127.0.0.1 on a free port, writes the port to the file "port" in its
working directory, and serves:
  /mail/feed/atom        "docs/atom", only with basic auth USER:PASSWORD (else 401)
  /chat/rss/site.php     "docs/site.php"
  /hang/...              never answers
  /big/atom              a document of 5 MiB
  anything else          404
"""
import base64
import http.server
import os
import ssl
import sys
import time


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def send_body(self, status, body):
        self.send_response(status)
        self.send_header("Content-Type", "application/xml")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        if self.path.startswith("/hang/"):
            time.sleep(3600)
            return
        if self.path == "/big/atom":
            self.send_body(200, b"<fullcount>1</fullcount>" + b" " * (5 * 1024 * 1024))
            return
        if self.path == "/mail/feed/atom":
            expected = "Basic " + base64.b64encode(self.server.credentials).decode()
            if self.headers.get("Authorization") != expected:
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
    cert, key, user, password = sys.argv[1:5]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.credentials = (user + ":" + password).encode()
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    with open("port.tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.rename("port.tmp", "port")
    server.serve_forever()


if __name__ == "__main__":
    main()
