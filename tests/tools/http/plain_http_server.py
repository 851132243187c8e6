#!/usr/bin/env python3
"""A loopback plain-HTTP server for the downloader's tests, which also
stands in for a proxy.

    plain_http_server.py FOLDER

Binds 127.0.0.1 on a free port, writes the port to FOLDER/port, and appends
the head of each request (its request line and headers) to FOLDER/requests.
It answers every GET with the document DOC below, whatever the address (as
a proxy no origin server is asked: Wine's WinHTTP sends it the path alone,
other clients the whole address), and anything else with 403. Under
/length/CASE/... the document comes with a Content-Length of LENGTHS[CASE].
"""
import os
import socket
import sys
import threading

DOC = b"<rss><site_downloads>7</site_downloads><site_post>8</site_post></rss>\n"
LENGTHS = {
    "empty": [b""],
    "two-numbers": [b"3 9"],
    "hex": [b"0x%x" % len(DOC)],
    "disagreeing": [b"%d" % len(DOC), b"3"],
    "agreeing": [b"%d, %d" % (len(DOC), len(DOC)), b"000%d" % len(DOC)],
}


def serve(client, folder):
    client.settimeout(30)
    head = b""
    try:
        while b"\r\n\r\n" not in head and len(head) < 65536:
            data = client.recv(4096)
            if not data:
                return
            head += data
        text = head.split(b"\r\n\r\n", 1)[0].decode("latin-1")
        line = text.split("\r\n", 1)[0]
        with open(os.path.join(folder, "requests"), "a") as log:
            log.write(text.replace("\r\n", "\n") + "\n\n")
        parts = line.split()
        segments = parts[1].split("/") if len(parts) == 3 else []
        lengths = [b"%d" % len(DOC)]
        if "length" in segments and segments.index("length") + 1 < len(segments):
            lengths = LENGTHS.get(segments[segments.index("length") + 1], lengths)
        if len(parts) == 3 and parts[0] == "GET":
            client.sendall(b"HTTP/1.1 200 OK\r\n" + b"".join(b"Content-Length: %s\r\n" % n for n in lengths) +
                           b"Connection: close\r\n\r\n" + DOC)
        else:
            client.sendall(b"HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
    except OSError:
        pass
    finally:
        client.close()


def main():
    folder = sys.argv[1]
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    with open(os.path.join(folder, "port.tmp"), "w") as f:
        f.write(str(listener.getsockname()[1]))
    os.rename(os.path.join(folder, "port.tmp"), os.path.join(folder, "port"))
    while True:
        client, _ = listener.accept()
        threading.Thread(target=serve, args=(client, folder), daemon=True).start()


if __name__ == "__main__":
    main()
