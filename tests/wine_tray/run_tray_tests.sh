#!/usr/bin/env bash
# Runs the tray driver against a fresh copy of dist/ inside Wine's virtual
# 1600x900 desktop on a private virtual X display, with a loopback HTTPS
# mail server whose certificate comes from a test authority made here, and
# one whose self-made certificate nobody trusts.
#   run_tray_tests.sh DRIVER_EXE DIST_DIR RECORDER_EXE SERVER_PY WORK_DIR
# Uses the caller's WINEPREFIX, or a throw-away one. Every step has a time limit.
set -euo pipefail
driver="$1" dist="$2" recorder="$3" server="$4" work="$5"

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$work"
mkdir -p "$work/out" "$work/server/docs"
cp -r "$dist" "$work/dist"
cp "$recorder" "$work/recorder.exe"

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
  own_prefix="$(mktemp -d /tmp/wc-wine-tray.XXXXXX)"
  export WINEPREFIX="$own_prefix"
  timeout 300 wineboot -i >/dev/null 2>&1
fi

cd "$work"
openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj "/CN=Windcourier test CA" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj "/CN=127.0.0.1" 2>/dev/null
printf 'subjectAltName=IP:127.0.0.1,DNS:127.0.0.1\nextendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n' > ext.cnf
openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 \
  -extfile ext.cnf 2>/dev/null
openssl req -x509 -newkey rsa:2048 -nodes -keyout other.key -out other.pem -days 2 -subj "/CN=127.0.0.1" \
  -addext "subjectAltName=IP:127.0.0.1,DNS:127.0.0.1" 2>/dev/null
openssl x509 -in ca.pem -outform der -out ca.der
mkdir -p untrusted/docs
printf '<feed><fullcount>0</fullcount></feed>\n' > server/docs/atom
cp server/docs/atom untrusted/docs/atom
start_server() {  # folder cert key
  (cd "$1" && exec timeout 900 python3 "$server" "../$2" "../$3" alice "pw d") &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$1/port" ] && break; sleep 0.1; done
  [ -s "$1/port" ] || { echo "test server in $1 did not start"; exit 1; }
}
start_server server server.pem server.key
start_server untrusted other.pem other.key
port="$(cat server/port)"

Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

win() { winepath -w "$1" 2>/dev/null; }
log="$work/driver.log"
set +e
timeout 540 wine explorer "/desktop=wctray$$,1600x900" "$driver" \
  --program="$(win "$work/dist/windcourier.exe")" --out="$(win "$work/out")" --log="$(win "$log")" \
  --docs="$(win "$work/server/docs")" --ca="$(win "$work/ca.der")" --port="$port" \
  --untrusted-port="$(cat untrusted/port)" \
  --recorder="$(win "$work/recorder.exe")" --opened="$(win "$work/opened.txt")" >/dev/null 2>&1
status=$?
set -e

for _ in $(seq 100); do grep -q '^\[==========\] .* ran\.' "$log" 2>/dev/null && break; sleep 0.1; done
cat "$log" 2>/dev/null || echo "no driver report"
if command -v convert >/dev/null; then
  for bmp in "$work"/out/*.bmp; do [ -e "$bmp" ] && convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"; done
fi
echo "screenshots: $work/out"
[ "$status" -eq 124 ] && { echo "driver timed out"; exit 1; }
grep -q '^\[  PASSED  \]' "$log" && ! grep -q '^\[  FAILED  \]' "$log"
