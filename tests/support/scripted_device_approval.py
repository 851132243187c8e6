#!/usr/bin/env python3
"""The user's side of a device-code sign-in, scripted for the tests.

    scripted_device_approval.py CA_FILE yes|no

Reads the downloader's line with the code from standard input ("device URL
CODE SECONDS", as the token mode writes it), then does what a user does on
another device with the test issuer (tests/support/token_issuer.py): loads
the page at URL, enters CODE and accepts (yes) or declines (no). Prints the
status the issuer answered. The issuer is trusted through CA_FILE; every
request gives up after 10 seconds.
"""
import http.client
import ssl
import sys
import urllib.parse


def main():
    context = ssl.create_default_context(cafile=sys.argv[1])
    words = sys.stdin.readline().split()
    if len(words) != 4 or words[0] != "device":
        sys.exit("no code to enter: %r" % words)
    page = urllib.parse.urlsplit(words[1])
    issuer = http.client.HTTPSConnection(page.hostname, page.port, context=context, timeout=10)
    issuer.request("GET", page.path)
    form = issuer.getresponse()
    if form.status != 200 or b'name="user_code"' not in form.read():
        sys.exit("the code page answered %d without a form" % form.status)
    issuer.request("POST", page.path, urllib.parse.urlencode({"user_code": words[2], "consent": sys.argv[2]}),
                   {"Content-Type": "application/x-www-form-urlencoded"})
    done = issuer.getresponse()
    done.read()
    print(done.status)


if __name__ == "__main__":
    main()
