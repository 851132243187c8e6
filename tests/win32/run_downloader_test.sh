#!/usr/bin/env bash
# Runs downloader_test.exe under Wine against loopback HTTPS test servers:
#   run_downloader_test.sh TEST_EXE DIST_DIR SERVER_PY WORK_DIR
# Makes a test authority and two server certificates with openssl (one from
# an authority that is never trusted), starts the servers, and hands their
# ports and the authority to the test. Uses the caller's WINEPREFIX, or a
# throw-away one. Every step has a time limit.
set -euo pipefail
test_exe="$1" dist="$2" server="$3" work="$4"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$work"
mkdir -p "$work/trusted/docs" "$work/untrusted/docs"

pids=()
own_prefix=""
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [ -n "$own_prefix" ]; then
    timeout 30 wineserver -k >/dev/null 2>&1 || true
    rm -rf "$own_prefix"
  fi
}
trap cleanup EXIT
if [ -z "${WINEPREFIX:-}" ]; then
  own_prefix="$(mktemp -d /tmp/wc-wine-http.XXXXXX)"
  export WINEPREFIX="$own_prefix"
  timeout 300 wineboot -i >/dev/null 2>&1
fi

cd "$work"
authority() {  # name
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.pem" -days 2 -subj "/CN=Windcourier $1 CA" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
}
server_cert() {  # ca name
  openssl req -newkey rsa:2048 -nodes -keyout "$2.key" -out "$2.csr" -subj "/CN=127.0.0.1" 2>/dev/null
  printf 'subjectAltName=IP:127.0.0.1,DNS:127.0.0.1\nextendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n' > ext.cnf
  openssl x509 -req -in "$2.csr" -CA "$1.pem" -CAkey "$1.key" -CAcreateserial -out "$2.pem" -days 2 \
    -extfile ext.cnf 2>/dev/null
}
authority test-ca
authority other-ca
server_cert test-ca trusted-server
server_cert other-ca untrusted-server
openssl x509 -in test-ca.pem -outform der -out test-ca.der
printf '<feed><title>Inbox</title><fullcount>3</fullcount></feed>\n' > trusted/docs/atom
cp trusted/docs/atom untrusted/docs/atom

start_server() {  # folder cert key
  (cd "$1" && exec timeout 600 python3 "$server" "../$2" "../$3" alice "pw d") &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$1/port" ] && break; sleep 0.1; done
  [ -s "$1/port" ] || { echo "test server in $1 did not start"; exit 1; }
}
start_server trusted trusted-server.pem trusted-server.key
start_server untrusted untrusted-server.pem untrusted-server.key

win() { winepath -w "$1" 2>/dev/null; }
export WC_TEST_PORT="$(cat trusted/port)" WC_TEST_UNTRUSTED_PORT="$(cat untrusted/port)"
export WC_TEST_CA_DER="$(win "$work/test-ca.der")" WC_TEST_ATOM="$(win "$work/trusted/docs/atom")"
export WC_TEST_DIST="$(win "$dist")"
timeout 150 wine "$test_exe"
