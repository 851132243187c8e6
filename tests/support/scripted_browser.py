#!/usr/bin/env python3
"""A scripted browser for the sign-in tests.

    scripted_browser.py CA_FILE [STATE]

Reads the sign-in page's address from standard input (one line, as the
downloader's token mode writes it: "open URL"), then does what a user in a
browser does on the test issuer (tests/support/token_issuer.py): loads the
authorization page, submits its consent form, and follows the redirect to
the loopback listener, STATE (when given) put there instead of the one the
issuer sent back. Prints the status and the page the listener answered.
The issuer is trusted through CA_FILE; the redirect is plain loopback HTTP.
Every request gives up after 10 seconds.
"""
import html
import http.client
import re
import ssl
import sys
import urllib.parse


def main():
    context = ssl.create_default_context(cafile=sys.argv[1])
    line = sys.stdin.readline().strip()
    if not line.startswith("open "):
        sys.exit("no page to open: %r" % line)
    page = urllib.parse.urlsplit(line[5:])
    issuer = http.client.HTTPSConnection(page.hostname, page.port, context=context, timeout=10)
    issuer.request("GET", page.path + "?" + page.query)
    consent = issuer.getresponse()
    form = consent.read().decode()
    if consent.status != 200:
        sys.exit("the authorization page answered %d: %s" % (consent.status, form))
    action = re.search(r'<form method="post" action="([^"]+)"', form).group(1)
    fields = {name: html.unescape(value) for name, value in re.findall(r'name="([^"]+)" value="([^"]*)"', form)}
    issuer.request("POST", action, urllib.parse.urlencode(fields),
                   {"Content-Type": "application/x-www-form-urlencoded"})
    answer = issuer.getresponse()
    answer.read()
    location = answer.getheader("Location") or ""
    if answer.status != 302 or not location:
        sys.exit("the consent answered %d without a redirect" % answer.status)
    redirect = urllib.parse.urlsplit(location)
    query = urllib.parse.parse_qsl(redirect.query)
    if len(sys.argv) > 2:
        query = [(k, sys.argv[2] if k == "state" else v) for k, v in query]
    loopback = http.client.HTTPConnection(redirect.hostname, redirect.port, timeout=10)
    loopback.request("GET", redirect.path + "?" + urllib.parse.urlencode(query))
    done = loopback.getresponse()
    print(done.status)
    print(done.read().decode())


if __name__ == "__main__":
    main()
