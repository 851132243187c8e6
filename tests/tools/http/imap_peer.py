#!/usr/bin/env python3
"""Scripted IMAPS peer for the downloader's tests: replies a real server
rarely gives.

    imap_peer.py CERT KEY

Listens on 127.0.0.1, one free port per scenario, and writes "NAME PORT"
lines to the file "ports" in its working directory (complete once renamed
there). Every scenario but "bye" and "silent" greets, accepts any LOGIN
(quoted strings or literals) or AUTHENTICATE PLAIN, and answers STATUS with:
  ordered      * STATUS "INBOX" (UIDNEXT 10 unseen 4 MESSAGES 9), sent one
               byte-group per TLS record
  no-unseen    * STATUS INBOX (MESSAGES 5)
  largest      * STATUS INBOX (UNSEEN 2147483647)
  too-large    * STATUS INBOX (UNSEEN 2147483648)
  literal      * STATUS {5}CRLF INBOX (UNSEEN 7): the mailbox as a literal
  long-line    a 70 KiB untagged line, then the right status
  refused      NO to STATUS
  no-sasl      offers no SASL (LOGIN only); UNSEEN is the number of
               commands it did not know, so a split LOGIN shows
  preauth      greets with PREAUTH and answers LOGIN with BAD; UNSEEN 4
  bare-lf      ends its greeting with a bare LF; UNSEEN 4
  huge-literal announces a 2 GB literal after STATUS, then is silent
  bye          BYE instead of the greeting
  silent       accepts the connection and never says a word
"""
import os
import socket
import ssl
import sys
import threading
import time

STATUS = {
    "ordered": [b'* STATUS "INBOX" (UIDNEXT 10 ', b"uns", b"een 4 MESS", b"AGES 9)\r\n"],
    "no-unseen": [b"* STATUS INBOX (MESSAGES 5)\r\n"],
    "largest": [b"* STATUS INBOX (UNSEEN 2147483647)\r\n"],
    "too-large": [b"* STATUS INBOX (UNSEEN 2147483648)\r\n"],
    "literal": [b"* STATUS {5}\r\nINBOX (UNSEEN 7)\r\n"],
    "long-line": [b"* OK " + b"x" * (70 * 1024) + b"\r\n", b"* STATUS INBOX (UNSEEN 1)\r\n"],
    "refused": None,
    "no-sasl": [],  # made from what it was sent
    "preauth": [b"* STATUS INBOX (UNSEEN 4)\r\n"],
    "bare-lf": [b"* STATUS INBOX (UNSEEN 4)\r\n"],
    "huge-literal": [b"* STATUS {2000000000}\r\n"],
}
GREETING = {
    "no-sasl": b"* OK [CAPABILITY IMAP4rev1] scripted peer ready\r\n",
    "preauth": b"* PREAUTH [CAPABILITY IMAP4rev1] logged in already\r\n",
    "bare-lf": b"* OK [CAPABILITY IMAP4rev1 AUTH=PLAIN SASL-IR] scripted peer ready\n",
}
SCENARIOS = list(STATUS) + ["bye", "silent"]


class Connection:
    def __init__(self, tls):
        self.tls = tls
        self.buffer = b""

    def read_line(self):
        while b"\r\n" not in self.buffer:
            chunk = self.tls.recv(4096)
            if not chunk:
                raise EOFError
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\r\n", 1)
        return line

    def read_bytes(self, n):
        while len(self.buffer) < n:
            chunk = self.tls.recv(4096)
            if not chunk:
                raise EOFError
            self.buffer += chunk
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data

    def read_command(self):
        """One command with its literals, each literal acknowledged."""
        line = self.read_line()
        while line.endswith(b"}") and b"{" in line:
            size = line[line.rindex(b"{") + 1:-1].rstrip(b"+")
            if not size.isdigit():
                break
            if not line[line.rindex(b"{"):].endswith(b"+}"):
                self.send(b"+ go ahead\r\n")
            line += b"\r\n" + self.read_bytes(int(size)) + self.read_line()
        return line

    def send(self, data):
        self.tls.sendall(data)


def serve(name, tls):
    conn = Connection(tls)
    if name == "silent":
        time.sleep(60)
        return
    if name == "bye":
        conn.send(b"* BYE not today\r\n")
        return
    greeting = GREETING.get(name, b"* OK [CAPABILITY IMAP4rev1 AUTH=PLAIN SASL-IR] scripted peer ready\r\n")
    conn.send(greeting)
    capabilities = greeting[greeting.index(b"[CAPABILITY ") + 1:greeting.index(b"]")]
    unknown = 0
    while True:
        command = conn.read_command()
        parts = command.split(b" ", 2)
        tag = parts[0]
        verb = parts[1].upper() if len(parts) > 1 else b""
        if verb == b"CAPABILITY":
            conn.send(b"* " + capabilities + b"\r\n" + tag + b" OK done\r\n")
        elif verb == b"AUTHENTICATE" and b"AUTH=PLAIN" in capabilities:
            if len(command.split(b" ")) < 4:
                conn.send(b"+ \r\n")
                conn.read_line()
            conn.send(tag + b" OK logged in\r\n")
        elif verb == b"LOGIN":
            conn.send(tag + (b" BAD logged in already\r\n" if name == "preauth" else b" OK logged in\r\n"))
        elif verb == b"STATUS":
            pieces = STATUS[name]
            if name == "no-sasl":
                pieces = [b"* STATUS INBOX (UNSEEN %d)\r\n" % unknown]
            if pieces is None:
                conn.send(tag + b" NO no such mailbox\r\n")
                continue
            for piece in pieces:
                conn.send(piece)  # one TLS record each
                time.sleep(0.02)
            if name == "huge-literal":
                time.sleep(60)
                return
            conn.send(tag + b" OK status done\r\n")
        elif verb == b"LOGOUT":
            conn.send(b"* BYE bye\r\n" + tag + b" OK logged out\r\n")
            return
        else:
            unknown += 1
            conn.send(tag + b" BAD unknown command\r\n")


def handle(name, context, raw):
    try:
        with context.wrap_socket(raw, server_side=True) as tls:
            serve(name, tls)
    except (OSError, EOFError, ssl.SSLError):
        pass
    finally:
        raw.close()


def listen(name, context, sock):
    while True:
        raw, _ = sock.accept()
        raw.settimeout(120)
        threading.Thread(target=handle, args=(name, context, raw), daemon=True).start()


def main():
    cert, key = sys.argv[1:3]
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    lines = []
    for name in SCENARIOS:
        sock = socket.socket()
        sock.bind(("127.0.0.1", 0))
        sock.listen(8)
        lines.append("%s %d\n" % (name, sock.getsockname()[1]))
        threading.Thread(target=listen, args=(name, context, sock), daemon=True).start()
    with open("ports.tmp", "w") as f:
        f.writelines(lines)
    os.rename("ports.tmp", "ports")
    threading.Event().wait()


if __name__ == "__main__":
    main()
