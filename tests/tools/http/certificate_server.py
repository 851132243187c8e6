#!/usr/bin/env python3
"""Loopback HTTPS server for the certificate-rule cases.

    certificate_server.py DIR CASE...

Serves each CASE with DIR/CASE.pem (its certificate chain) and DIR/CASE.key
on a free port of 127.0.0.1 of its own, and writes "CASE PORT" lines to the
file "ports" in its working directory (complete once renamed there). Every
request gets a whole feed document whose count is 2. Weak keys and SHA-1
signatures are allowed here: refusing them is the client's task.
"""
import os
import socket
import ssl
import sys
import threading

DOC = b"<feed><fullcount>2</fullcount></feed>\n"


def answer(context, raw):
    try:
        with context.wrap_socket(raw, server_side=True) as tls:
            request = b""
            while b"\r\n\r\n" not in request:
                chunk = tls.recv(4096)
                if not chunk:
                    return
                request += chunk
            tls.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\nConnection: close\r\n\r\n" % len(DOC) + DOC)
            tls.unwrap()
    except (OSError, ValueError, ssl.SSLError):
        pass
    finally:
        raw.close()


def listen(context, sock):
    while True:
        raw, _ = sock.accept()
        raw.settimeout(30)
        threading.Thread(target=answer, args=(context, raw), daemon=True).start()


def main():
    folder, cases = sys.argv[1], sys.argv[2:]
    lines = []
    for case in cases:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.set_ciphers("DEFAULT:@SECLEVEL=0")
        context.load_cert_chain(os.path.join(folder, case + ".pem"), os.path.join(folder, case + ".key"))
        sock = socket.socket()
        sock.bind(("127.0.0.1", 0))
        sock.listen(8)
        lines.append("%s %d\n" % (case, sock.getsockname()[1]))
        threading.Thread(target=listen, args=(context, sock), daemon=True).start()
    with open("ports.tmp", "w") as f:
        f.writelines(lines)
    os.rename("ports.tmp", "ports")
    threading.Event().wait()


if __name__ == "__main__":
    main()
