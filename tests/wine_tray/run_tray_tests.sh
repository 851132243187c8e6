#!/usr/bin/env bash
# Runs the tray driver against a fresh copy of dist/ inside Wine's virtual
# 1600x900 desktop on a private virtual X display, with a loopback HTTPS
# mail server whose certificate comes from a test authority made here, and
# one whose certificate comes from an authority nobody trusts, and a private
# IMAPS server (Dovecot) with a certificate from the same test authority.
#   run_tray_tests.sh DRIVER_EXE DIST_DIR RECORDER_EXE SERVER_PY WORK_DIR
set -euo pipefail
source "$(dirname "$0")/../wine_support.sh"
driver="$1" dist="$2" recorder="$3" server="$4" work="$5"

rm -rf "$work"
mkdir -p "$work/out" "$work/server/docs" "$work/untrusted/docs"
cp -r "$dist" "$work/dist"
cp "$recorder" "$work/recorder.exe"
use_wine_prefix

cd "$work"
make_authority ca
make_server_cert ca server
make_authority other-ca
make_server_cert other-ca other
"$WC_OPENSSL" x509 -in ca.pem -outform der -out ca.der
printf '<feed><fullcount>0</fullcount></feed>\n' > server/docs/atom
cp server/docs/atom untrusted/docs/atom
start_https_server "$server" server server.pem server.key
start_https_server "$server" untrusted other.pem other.key
start_dovecot "$work/server.pem" "$work/server.key"
start_virtual_display "$work"

log="$work/driver.log"
set +e
run_on_desktop 540 "wctray$$" "$log" "$driver" \
  --program="$(win "$work/dist/windcourier.exe")" --out="$(win "$work/out")" --log="$(win "$log")" \
  --docs="$(win "$work/server/docs")" --ca="$(win "$work/ca.der")" --port="$(cat server/port)" \
  --untrusted-port="$(cat untrusted/port)" --imap-port="$dovecot_port" \
  --maildir="$(win "$dovecot_dir/home/alice/Maildir")" \
  --recorder="$(win "$work/recorder.exe")" --opened="$(win "$work/opened.txt")"
status=$?
set -e
finish_driver_report "$status" "$log" "$work/out"
