#!/usr/bin/env bash
# Runs downloader_test.exe under Wine against loopback HTTPS test servers:
#   run_downloader_test.sh TEST_EXE DIST_DIR SERVER_PY WORK_DIR
# Makes a test authority and two server certificates (one from an authority
# that is never trusted), starts the servers, and hands their ports and the
# authority to the test. The IMAPS peers (a private Dovecot, the scripted
# peer) get certificates from an authority of their own, which the test
# installs only after checking that it is refused while untrusted. A loopback
# plain-HTTP server (plain_http_server.py) answers the plain and proxy cases;
# certificate_server.py serves the certificate-rule cases, whose
# certificates make_chain_certificates.sh makes from the test authority. A
# local authorization server (tests/support/token_issuer.py) and a second
# Dovecot that checks access tokens there serve the XOAUTH2 and token cases;
# the tokens of one sign-in reach the test in files.
set -euo pipefail
source "$(dirname "$0")/../../wine_support.sh"
test_exe="$1" dist="$2" server="$3" work="$4"

rm -rf "$work"
mkdir -p "$work/trusted/docs" "$work/untrusted/docs" "$work/plain"
use_wine_prefix

cd "$work"
make_authority test-ca
make_authority other-ca
make_server_cert test-ca trusted-server
make_server_cert other-ca untrusted-server
"$WC_OPENSSL" x509 -in test-ca.pem -outform der -out test-ca.der
make_authority imap-ca
make_server_cert imap-ca imap-server
"$WC_OPENSSL" x509 -in imap-ca.pem -outform der -out imap-ca.der
printf '<feed><title>Inbox</title><fullcount>3</fullcount></feed>\n' > trusted/docs/atom
cp trusted/docs/atom untrusted/docs/atom
start_https_server "$server" trusted trusted-server.pem trusted-server.key
start_https_server "$server" untrusted untrusted-server.pem untrusted-server.key
(exec timeout 900 "$WC_PYTHON" "$(dirname "$0")/plain_http_server.py" "$work/plain") &
wine_pids+=($!)
for _ in $(seq 100); do [ -s "$work/plain/port" ] && break; sleep 0.1; done
[ -s "$work/plain/port" ] || { echo "the plain-HTTP test server did not start"; exit 1; }
bash "$(dirname "$0")/make_chain_certificates.sh" "$work/test-ca.pem" "$work/test-ca.key" "$work/chains"
mkdir -p "$work/certificates"
(cd "$work/certificates" && exec timeout 900 "$WC_PYTHON" "$(dirname "$server")/certificate_server.py" "$work/chains" \
  rsa-2048 ec-p256 intermediate rsa-1024 ec-p224 sha1-leaf client-only weak-intermediate sha1-intermediate) &
wine_pids+=($!)
for _ in $(seq 100); do [ -s "$work/certificates/ports" ] && break; sleep 0.1; done
[ -s "$work/certificates/ports" ] || { echo "the certificate test server did not start"; exit 1; }
export WC_TEST_CERTIFICATE_PORTS="$(win "$work/certificates/ports")"
start_dovecot "$work/imap-server.pem" "$work/imap-server.key"
start_imap_peer "$work/imap-peer" "$work/imap-server.pem" "$work/imap-server.key"

imap_port="$dovecot_port" imap_maildir="$dovecot_dir/home/alice/Maildir" imap_log="$dovecot_dir/log/dovecot.log"
mkdir -p "$work/issuer"
(cd "$work/issuer" && exec timeout 900 "$WC_PYTHON" "$(dirname "$0")/../../support/token_issuer.py" \
  "$work/imap-server.pem" "$work/imap-server.key") &
wine_pids+=($!)
for _ in $(seq 100); do [ -s "$work/issuer/ports" ] && break; sleep 0.1; done
[ -s "$work/issuer/ports" ] || { echo "the token issuer did not start"; exit 1; }
issuer_http="$(awk '$1 == "http" {print $2}' "$work/issuer/ports")"
start_dovecot "$work/imap-server.pem" "$work/imap-server.key" \
  "http://dovecot:introspect@127.0.0.1:$issuer_http/introspect"
"$WC_PYTHON" -c 'import json, sys, urllib.request
answer = json.load(urllib.request.urlopen(urllib.request.Request(sys.argv[1], data=b""), timeout=10))
open(sys.argv[2] + "/access", "w").write(answer["access_token"])
open(sys.argv[2] + "/refresh", "w").write(answer["refresh_token"])' "http://127.0.0.1:$issuer_http/test/issue" "$work/issuer"
# A device sign-in is approved after its first poll, without its page.
"$WC_PYTHON" -c 'import sys, urllib.request
urllib.request.urlopen(urllib.request.Request(sys.argv[1], data=b""), timeout=10)' \
  "http://127.0.0.1:$issuer_http/test/device?approve=1&hold=1"
export WC_TEST_OAUTH_IMAP_PORT="$dovecot_port" WC_TEST_OAUTH_TOKENS="$(win "$work/issuer")"
export WC_TEST_ISSUER_PORT="$(awk '$1 == "https" {print $2}' "$work/issuer/ports")"

export WC_TEST_IMAP_PORT="$imap_port" WC_TEST_IMAP_CA_DER="$(win "$work/imap-ca.der")"
export WC_TEST_IMAP_MAILDIR="$(win "$imap_maildir")" WC_TEST_IMAP_LOG="$(win "$imap_log")"
export WC_TEST_IMAP_PEERS="$(win "$work/imap-peer/ports")"
export WC_TEST_PORT="$(cat trusted/port)" WC_TEST_UNTRUSTED_PORT="$(cat untrusted/port)"
export WC_TEST_CA_DER="$(win "$work/test-ca.der")" WC_TEST_ATOM="$(win "$work/trusted/docs/atom")"
export WC_TEST_DIST="$(win "$dist")"
export WC_TEST_PLAIN_PORT="$(cat "$work/plain/port")" WC_TEST_PLAIN_LOG="$(win "$work/plain/requests")"
timeout 150 "$WC_WINE" "$test_exe"
